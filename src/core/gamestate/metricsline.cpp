/*
 * Turns a block's name, time and values into one record of text, without touching a file. The name
 * is tested for separators alone, while a value must also start with a digit to stay bare.
 */
#include "core/gamestate/metricsline.h"

namespace {

bool HoldsSeparator(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

std::string Enclose(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string QuoteMetricsValue(std::string_view value) {
  // The empty test comes first because value[0] is read next. For example 12.5 stays bare, while
  // -3 is enclosed since its first character is no digit.
  const bool bare = !value.empty() && value[0] >= '0' && value[0] <= '9' && !HoldsSeparator(value);
  return bare ? std::string(value) : Enclose(value);
}

std::string QuoteBlockName(std::string_view name) {
  return HoldsSeparator(name) ? Enclose(name) : std::string(name);
}

std::string FormatMetricsLine(const TString& blockName, const std::tm& localTime, uint32_t totalSeconds,
                              const std::vector<TString>& values) {
  std::string line = QuoteBlockName(blockName.View());
  line += ',';
  line += TString::Format("%02d.%02d.%04d,%02d:%02d:%02d,%d", localTime.tm_mday, localTime.tm_mon + 1,
                          localTime.tm_year + 1900, localTime.tm_hour, localTime.tm_min, localTime.tm_sec,
                          static_cast<int>(totalSeconds))
              .View();
  for (const TString& value : values) {
    line += ',';
    line += QuoteMetricsValue(value.View());
  }
  line += "\r\n";
  return line;
}
