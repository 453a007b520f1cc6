/*
 * Checks that a string table read from spreadsheet XML, plain or zlib-packed, returns the right
 * text for each label. Row and Sheet build the XML and Compress wraps it in the packed format; the
 * tests pass the result straight to AddRows, or write it to disk and load it by name. The fixture
 * writes one shared sheet, indexes it and loads it into a fresh table for each test, in that
 * order. Lookups are compared as stored (GetRaw) and as filled in (GetString, Lookup), and
 * refusals are also checked in the log.
 */
#include "core/strings/stringtable.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>

#include "core/files/assetindex.h"
#include "core/files/filelayerfixture.h"
#include "core/settings/settings.h"
#include "support/cpuwatchdog.h"

namespace {

// The label and text go in unescaped, so a caller that wants an & or < in the result must write
// the entity itself.
std::string Row(const std::string& label, const std::string& text) {
  return "<Row ss:Height=\"12\"><Cell><Data ss:Type=\"String\">" + label +
         "</Data></Cell><Cell><Data ss:Type=\"String\">" + text + "</Data></Cell></Row>\n";
}

std::string Sheet(const std::string& rows) {
  return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows + "</Table></Worksheet></Workbook>\n";
}

// A negative declared size means the true one is written. Passing another value makes a header
// that disagrees with the data behind it, which the failure cases rely on.
std::string Compress(const std::string& text, int declaredPacked = -1, int declaredText = -1) {
  // compressBound gives the worst-case length for the buffer; compress then overwrites size with
  // the length it used, and the resize below cuts off the rest.
  uLongf size = compressBound(uLong(text.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
  packed.resize(size);
  std::string out = "ZXML";
  // The header is 12 bytes: the four-letter mark, the packed size, then the text size, both with
  // the low byte first. A text of 300 bytes is declared as 2C 01 00 00.
  for (uint32_t v : {uint32_t(declaredPacked < 0 ? packed.size() : size_t(declaredPacked)),
                     uint32_t(declaredText < 0 ? text.size() : size_t(declaredText))})
    for (int i = 0; i < 4; ++i) out += char(v >> (8 * i));
  return out + packed;
}

class StringTableTest : public FileLayerTest {
 protected:
  // The base class must be set up before the file is written, and the index built before Load
  // looks the name up. The sheet gives 12 entries: eleven from Row, plus "solo"; the last row has
  // no data.
  void SetUp() override {
    FileLayerTest::SetUp();
    Write("assets/strings.xml", Sheet(Row("hello", "Hello, %1%!") + Row("name", "Vel &amp; Row &#x263A; &#65;&lt;") +
                               Row("percent", "100%% sure") + Row("ref", "See %name%.") + Row("args", "%1%-%2%-%5%") +
                               Row("argref", "[%1%]") + Row("nested", "%ref%") + Row("tail", "ends in %") +
                               Row("open", "50% off") + Row("opennum", "take %1") + Row("two", "abcde fghij") +
                               "<Row><Cell><Data ss:Type=\"String\">solo</Data></Cell></Row>\n" +
                               "<Row><Cell></Cell></Row>\n"));
    BuildAssetIndex(false, false);
    ASSERT_TRUE(table.Load("strings.xml"));
  }
  void TearDown() override {
    // Stops a setting made by one test, such as stringtest, from masking the texts of the next.
    ClearConfig();
    FileLayerTest::TearDown();
  }
  TStringTable table;
};

TEST_F(StringTableTest, ReadsRowsAndDecodesTheirEntities) {
  EXPECT_EQ(table.GetCount(), 12u);
  // &#x263A; is hexadecimal and becomes the three UTF-8 bytes E2 98 BA; &#65; is decimal and
  // becomes A.
  EXPECT_EQ(table.GetRaw("name"), "Vel & Row \xE2\x98\xBA A<");
  // A row with one cell has an empty text; a row without a cell adds nothing.
  EXPECT_TRUE(table.Has("solo"));
  EXPECT_EQ(table.GetRaw("solo"), "");
  // An unknown name, a reference without digits, bad hex digits and code zero all stay exactly as
  // written, while the valid entities after them are still decoded.
  EXPECT_EQ(DecodeXmlEntities("a &bogus; &#; &#xZZ; &#0; &quot;&apos;"), "a &bogus; &#; &#xZZ; &#0; \"'");
}

// An argument is treated differently from a label's text: "%name%" passed as an argument is looked
// up in turn, whereas the text that %ref% brings in keeps its own %name%. A failure inside an
// argument turns the whole result into #####.
TEST_F(StringTableTest, FillsArgumentsLabelsAndPercentSigns) {
  struct Case {
    const char* label;
    std::vector<TString> args;
    const char* expected;
  } cases[] = {
      {"hello", {"120"}, "Hello, 120!"},
      {"percent", {}, "100% sure"},
      {"ref", {}, "See Vel & Row \xE2\x98\xBA A<."},
      {"nested", {}, "See %name%."},  // inserted text is not filled again
      {"args", {"a", "b", "", "", "e"}, "a-b-e"},
      {"argref", {"%name%"}, "[Vel & Row \xE2\x98\xBA A<]"},
      {"argref", {"%%"}, "[%]"},
      {"argref", {"%nolabel%"}, "#####"},
      {"argref", {"%odd"}, "#####"},
      {"tail", {}, "ends in %"},
      {"open", {}, "#####"},            // "% off" names no label
      {"opennum", {"x"}, "take x1"},  // the unclosed escape, filled, then copied
      {"missing", {}, "#####"},
  };
  for (const Case& c : cases) {
    // Arguments that a case does not give stay empty strings, so GetString can be called with all
    // five each time.
    TString args[5];
    for (size_t i = 0; i < c.args.size(); ++i) args[i] = c.args[i];
    EXPECT_EQ(table.GetString(c.label, args[0], args[1], args[2], args[3], args[4]), c.expected) << c.label;
  }
  // Argument 6 does not exist.
  const TString one[1] = {"x"};
  EXPECT_EQ(table.Lookup("hello", 1, one), "Hello, x!");
  TStringTable other;
  other.AddRows(Sheet(Row("six", "%6%")), "six");
  EXPECT_EQ(other.GetString("six"), "#####");
  const std::string log = LogText();
  EXPECT_NE(log.find(" ##### : Missing string for label 'missing'"), std::string::npos);
  EXPECT_NE(log.find("Non-matched percent (%) escape found in string open, '50% off'"), std::string::npos);
}

TEST_F(StringTableTest, StringTestModeMasksEveryCharacterButBlanks) {
  SetConfig("stringtest", "1");
  EXPECT_EQ(table.GetString("two"), "xxxxx xxxxx");
  // The three-byte sign counts as one character and gives one x. The mask also covers the decoded
  // & and <, so it is applied to the finished text.
  EXPECT_EQ(table.GetString("name"), "xxx x xxx x xx");
}

TEST_F(StringTableTest, LaterFilesWinAndLoadEmptiesFirst) {
  Write("user/strings2.xml", Sheet(Row("hello", "Hi") + Row("extra", "More")));
  EXPECT_TRUE(table.LoadFile("user:strings2.xml"));
  // A label that already exists has its text replaced, so only "extra" raises the count, from 12
  // to 13. The failed LoadFile below leaves those 13 alone, while a failed Load still empties the
  // table.
  EXPECT_EQ(table.GetRaw("hello"), "Hi");
  EXPECT_EQ(table.GetRaw("percent"), "100%% sure");
  EXPECT_FALSE(table.LoadFile("nothere.xml"));
  EXPECT_EQ(table.GetCount(), 13u);
  EXPECT_FALSE(table.Load("nothere.xml"));
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST_F(StringTableTest, CompressedFilesLoadTheSameRowsAsPlainOnes) {
  const std::string plain = Sheet(Row("a", "one &amp; two") + Row("b", "%1% and %a%"));
  Write("assets/plain.xml", plain);
  Write("assets/packed.xml", Compress(plain));
  // The index from SetUp was built before these two files existed, so it is built again before
  // they are loaded by name.
  BuildAssetIndex(false, false);
  TStringTable fromPlain, fromPacked;
  ASSERT_TRUE(fromPlain.Load("plain.xml"));
  ASSERT_TRUE(fromPacked.Load("packed.xml"));
  EXPECT_EQ(fromPacked.GetRows(), fromPlain.GetRows());
  // Without this count, two empty tables would pass the comparison above.
  EXPECT_EQ(fromPacked.GetCount(), 2u);
}

TEST_F(StringTableTest, BadCompressedFilesGiveAnEmptyTableAndALogLine) {
  const std::string plain = Sheet(Row("a", "one"));
  std::string corrupt = Compress(plain);
  // Byte 14 lies past the 12-byte header and zlib's own two-byte header, so the change hits the
  // start of the first deflate block and leaves both declared sizes correct.
  corrupt[14] = char(corrupt[14] ^ 0x55);
  struct Case {
    const char* name;
    std::string bytes;
    const char* log;
  } cases[] = {
      {"short.xml", "ZXML\x01\x00", "the compressed header is cut short"},
      {"long.xml", Compress(plain, 100000), "do not fit the file"},
      {"huge.xml", Compress(plain, -1, 0x7FFFFFFF), "do not fit the file"},
      {"corrupt.xml", corrupt, "could not be decompressed"},
      {"small.xml", Compress(plain, -1, 10), "could not be decompressed"},
  };
  for (const Case& c : cases) {
    Write(std::string("assets/") + c.name, c.bytes);
    BuildAssetIndex(false, false);
    TStringTable t;
    // Load returns true because the file was found and read; bad contents show only as zero
    // entries and an error line. A missing file makes it return false.
    EXPECT_TRUE(t.Load(c.name)) << c.name;
    EXPECT_EQ(t.GetCount(), 0u) << c.name;
    EXPECT_NE(LogText().find(std::string("ERROR: String table ") + c.name), std::string::npos) << c.name;
    EXPECT_NE(LogText().find(c.log), std::string::npos) << c.name;
  }
}

// A short compressed table can name a long row many times over: what the
// references add is bounded, past it the lookup is refused; a text that is
// long by itself, or names a long row or argument a few times, is not.
TEST_F(StringTableTest, ReferencesAddAtMostTheExpansionBound) {
  const std::string big(200000, 'x');
  std::string flood, few = "%big%%big%%big%", arguments;
  // 10,000 references of five bytes make a 50,000-byte text that would grow to 2,000,000,000
  // bytes. The row "few" asks for three copies, 600,000 bytes, and is allowed.
  for (int i = 0; i < 10000; ++i) flood += "%big%";
  for (int i = 0; i < 10; ++i) arguments += "%1%";
  TStringTable t;
  t.AddRows(Compress(Sheet(Row("big", big) + Row("flood", flood) + Row("few", few) + Row("args", arguments) +
                           Row("long", std::string(3 << 20, 'y')))),
            "flood");
  EXPECT_EQ(t.GetString("flood"), "#####");
  EXPECT_EQ(t.GetString("few").ByteLength(), 600000);
  EXPECT_EQ(t.GetString("long").ByteLength(), 3 << 20);
  const TString twoMegabytes(std::string(2 << 20, 'z'));
  // Ten copies of a 2 MiB argument would add 20 MiB, which is refused. The row "big" names no
  // argument, so the same argument adds nothing there.
  EXPECT_EQ(t.GetString("args", twoMegabytes), "#####");
  EXPECT_EQ(t.GetString("big", twoMegabytes), TString(big));
  const TString once[1] = {twoMegabytes};
  TStringTable single;
  single.AddRows(Sheet(Row("one", "[%1%]")), "one");
  // The two extra bytes are the brackets around the argument.
  EXPECT_EQ(single.Lookup("one", 1, once).ByteLength(), (2 << 20) + 2);
  const std::string log = LogText();
  // The limit in the message is the text's own length plus the bound, so a long text does not use
  // up the allowance for what its references add.
  EXPECT_NE(log.find("ERROR: String flood expands past " +
                     std::to_string(flood.size() + TStringTable::kMaxExpansionBytes) + " bytes; it is refused"),
            std::string::npos);
  EXPECT_NE(log.find("ERROR: String args expands past "), std::string::npos);
  // A refused text returns the same ##### as a missing label, so the log has to tell the two
  // apart.
  EXPECT_EQ(log.find("Missing string for label 'flood'"), std::string::npos);
}

TEST_F(StringTableTest, FlashLabelsAreListed) {
  TStringTable t;
  t.AddRows(Sheet(Row("flash01_02", "x") + Row("flash1_x", "x") + Row("flash07", "x") + Row("other", "x")), "f");
  std::vector<TString> labels;
  t.GetFlashStrings(labels);
  // The labels come back in sorted order, not row order: "flash07" was added after "flash1_x" but
  // is listed before it.
  EXPECT_EQ(labels, (std::vector<TString>{"flash01_02", "flash07", "flash1_x"}));
  t.AddRows(Sheet(Row("FLASH_title", "x")), "f");
  labels.clear();
  t.GetFlashStrings(labels);
  // Once a label starting with FLASH_ is added, it is the only one listed.
  EXPECT_EQ(labels, (std::vector<TString>{"FLASH_title"}));
}

// Long runs of rows without a whole cell, as a sheet saved with blank rows
// has, then rows with text: each row is read on its own, so the time grows
// with the text, not with its square. The bound only stops a hang: a search
// on to the end of the text from every blank row takes minutes here.
TEST(StringTableSize, HundredThousandRowsLoadQuickly) {
  // The time check further down runs only after a load has finished; the watchdog covers one that
  // does not.
  CpuWatchdog watchdog(std::chrono::seconds(10), "the string table's load");
  constexpr int kBlank = 60000, kFilled = 40000;
  struct Case {
    const char* name;
    std::string blank;
  } cases[] = {
      {"blank rows", "<Row ss:AutoFitHeight=\"0\"/>\n"},
      {"cells never closed", "<Row <Data ss:Type=\"String\"\n"},
  };
  for (const Case& c : cases) {
    std::string rows;
    rows.reserve(size_t(kBlank) * c.blank.size() + size_t(kFilled) * 120);
    for (int i = 0; i < kBlank; ++i) rows += c.blank;
    for (int i = 0; i < kFilled; ++i) rows += Row("label" + std::to_string(i), "text " + std::to_string(i));
    const std::string sheet = Sheet(rows), packed = Compress(sheet);
    // CPU time of this thread is measured, so other work on the machine does not count against the
    // limit.
    const auto start = ThreadCpuTime();
    TStringTable table;
    table.AddRows(sheet, "big");
    table.AddRows(packed, "big packed");
    const double seconds = std::chrono::duration<double>(ThreadCpuTime() - start).count();
    EXPECT_LT(seconds, 5.0) << c.name;
    // The packed copy carries the same labels as the plain one, so loading both still leaves
    // 40,000 entries.
    EXPECT_EQ(table.GetCount(), size_t(kFilled)) << c.name;
    // label0 directly follows the last blank or broken row, so it shows that such a row does not
    // swallow its neighbour.
    EXPECT_EQ(table.GetRaw("label0"), "text 0") << c.name;
    EXPECT_EQ(table.GetRaw("label39999"), "text 39999") << c.name;
  }
}

}  // namespace
