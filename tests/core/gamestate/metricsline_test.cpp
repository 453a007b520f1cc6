// The statistics file's line format and its quoting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamestate/metricsline.h"
#include "support/csvrecords.h"

namespace {

struct QuoteCase {
  std::string text;
  std::string value;  // as a value
  std::string name;   // as a block name
};

// A value stays bare when it starts with a digit and holds no comma, quote, CR or LF, so "7" and
// "0.5 kB" pass unquoted while "-3" and the empty text are enclosed. A block name is enclosed just
// for those four characters. Inside quotes, a quote is doubled: a"b becomes "a""b".
TEST(MetricsLine, FieldsAreEnclosedWhenTheyCouldNotBeToldApart) {
  const std::vector<QuoteCase> cases = {
      {"12,5", "\"12,5\"", "\"12,5\""},
      {"7", "7", "7"},
      {"x", "\"x\"", "x"},
      {"", "\"\"", ""},
      {"a\"b", "\"a\"\"b\"", "\"a\"\"b\""},
      {"7\"x", "\"7\"\"x\"", "\"7\"\"x\""},
      {"7\r\n8", "\"7\r\n8\"", "\"7\r\n8\""},
      {"7\n", "\"7\n\"", "\"7\n\""},
      {"9\r", "\"9\r\"", "\"9\r\""},
      {"-3", "\"-3\"", "-3"},
      {"0.5 kB", "0.5 kB", "0.5 kB"},
      {"Progress-15", "\"Progress-15\"", "Progress-15"},
      {"\"", "\"\"\"\"", "\"\"\"\""},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(QuoteMetricsValue(c.text), c.value) << c.text;
    EXPECT_EQ(QuoteBlockName(c.text), c.name) << c.text;
  }
}

TEST(MetricsLine, ALineHoldsNameDateTimeTotalAndValuesEndedByCrLf) {
  std::tm local{};
  local.tm_mday = 5;
  // std::tm counts months from 0 and years from 1900, so 2 and 124 must print as 03 and 2024.
  local.tm_mon = 2;
  local.tm_year = 124;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  EXPECT_EQ(FormatMetricsLine("SessionData", local, 905, {"1.0", "x", ""}),
            "SessionData,05.03.2024,07:08:09,905,1.0,\"x\",\"\"\r\n");
  EXPECT_EQ(FormatMetricsLine("Empty", local, 4294967, {}), "Empty,05.03.2024,07:08:09,4294967\r\n");

  // The CR LF and commas inside quotes must neither end the record nor split a field, so parsing
  // the line gives back one record with the six original texts.
  const std::string line = FormatMetricsLine("a,\"b\"\r\n", local, 0, {"1\r\n2", "say \"hi\", twice"});
  std::vector<CsvRecord> records;
  ASSERT_TRUE(SplitCsvRecords(line, records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields,
            (std::vector<std::string>{"a,\"b\"\r\n", "05.03.2024", "07:08:09", "0", "1\r\n2", "say \"hi\", twice"}));
}

}  // namespace
