/*
 * Reads label and text pairs from spreadsheet XML and expands the stored text on request. File
 * bytes go through AddRows, which unpacks a ZXML body, to ParseRows, which decodes two cells of a
 * row into the map that lookups read. Files loaded one after another share that map, and a later
 * row replaces an earlier one with the same label. Lookup walks a stored text once and hands its
 * escapes to Resolve, which appends the replacement without scanning it again, so labels that
 * refer to each other cannot loop.
 */
#include "core/strings/stringtable.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/byteorder.h"
#include "core/base/log.h"
#include "core/files/file.h"
#include "core/settings/settings.h"

namespace {

uint32_t Read32(const char* p) { return ReadLittleEndian32(reinterpret_cast<const uint8_t*>(p)); }

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The text of the cell whose "<Data" is found at or after from in a row: from
// just after the next ">" to the next "<" or the row's end. npos when there
// is none.
size_t FindCell(std::string_view row, size_t from, std::string_view& cell) {
  const size_t data = row.find("<Data", from);
  if (data == std::string_view::npos) return std::string_view::npos;
  const size_t open = row.find('>', data);
  if (open == std::string_view::npos) return std::string_view::npos;
  // The returned position is that of the closing "<", where the search for the next cell can
  // start. In <Data>Hi</Data> the cell is "Hi", and searching on from there skips "</Data", which
  // does not match "<Data".
  size_t close = row.find('<', open + 1);
  if (close == std::string_view::npos) close = row.size();
  cell = row.substr(open + 1, close - open - 1);
  return close;
}

}  // namespace

// Decodes in a single pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;" and
// not "<".
std::string DecodeXmlEntities(std::string_view text) {
  static constexpr struct {
    const char* name;
    char c;
  } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    bool done = false;
    for (const auto& e : kEntities) {
      if (text.substr(i, std::strlen(e.name)) == e.name) {
        out += e.c;
        i += std::strlen(e.name);
        done = true;
        break;
      }
    }
    if (!done && text.substr(i, 2) == "&#") {
      const bool hex = text.substr(i, 3) == "&#x" || text.substr(i, 3) == "&#X";
      size_t p = i + (hex ? 3 : 2);
      uint32_t code = 0;
      size_t digits = 0;
      // Eight digits at most keep the code within 32 bits, even as FFFFFFFF in hex. With a ninth
      // digit the next character is not ";", so the reference stays as plain text.
      while (p < text.size() && digits < 8) {
        const char c = text[p];
        int v = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) break;
        code = code * (hex ? 16 : 10) + uint32_t(v);
        ++p;
        ++digits;
      }
      char utf8[4];
      int length = 0;
      // A missing semicolon, a zero code or one that EncodeUtf8 turns down leaves the reference
      // undecoded. "&#65;" passes and appends "A", and i moves past the semicolon.
      if (digits > 0 && p < text.size() && text[p] == ';' && code != 0 && (length = EncodeUtf8(code, utf8)) > 0) {
        out.append(utf8, size_t(length));
        i = p + 1;
        done = true;
      }
    }
    if (!done) out += text[i++];
  }
  return out;
}

bool TStringTable::Load(const TString& fileName) {
  // The table is emptied before the file is read, so a failed read leaves it empty rather than
  // with its old rows.
  mTable.clear();
  return LoadFile(fileName);
}

bool TStringTable::LoadFile(const TString& fileName) {
  std::string bytes;
  if (!ReadFileText(fileName, kMaxFileBytes, bytes)) return false;
  // Errors in a compressed body are only logged by AddRows, so the result is still true although
  // no rows were added.
  AddRows(bytes, fileName);
  return true;
}

void TStringTable::AddRows(std::string_view bytes, const TString& name) {
  if (bytes.size() < 4 || bytes.substr(0, 4) != "ZXML") {
    ParseRows(bytes);
    return;
  }
  if (bytes.size() < 12) {
    WriteLog("ERROR: String table %s: the compressed header is cut short", name);
    return;
  }
  // The header is the four-byte tag, the packed length at offset 4 and the unpacked length at
  // offset 8, both little endian. The zlib stream starts at offset 12.
  const uint32_t packed = Read32(bytes.data() + 4), unpacked = Read32(bytes.data() + 8);
  // The size is known to be at least 12 here, so the subtraction cannot wrap around.
  if (packed > bytes.size() - 12 || unpacked > kMaxTextBytes) {
    WriteLog("ERROR: String table %s: compressed lengths %u and %u do not fit the file", name, packed, unpacked);
    return;
  }
  std::string text(size_t(unpacked) + 1, '\0');
  // Goes in as the room available and comes back as the bytes written. A stream that holds more
  // than the header promised fails, and a shorter one is trimmed by the resize below.
  uLongf length = unpacked;
  int result = uncompress(reinterpret_cast<Bytef*>(text.data()), &length,
                          reinterpret_cast<const Bytef*>(bytes.data() + 12), packed);
  if (result != Z_OK) {
    WriteLog("ERROR: String table %s could not be decompressed (zlib error %d)", name, result);
    return;
  }
  text.resize(length);
  ParseRows(text);
}

void TStringTable::ParseRows(std::string_view text) {
  size_t row = text.find("<Row");
  while (row != std::string_view::npos) {
    const size_t next = text.find("<Row", row + 4);
    // A row's cells are looked for in the row alone: a search on to the end of
    // the text from every row makes a sheet of empty rows quadratic.
    const std::string_view cells =
        text.substr(row + 4, (next == std::string_view::npos ? text.size() : next) - row - 4);
    std::string_view label, value;
    const size_t after = FindCell(cells, 0, label);
    // A row without a data cell is skipped, while one with only a label is stored with an empty
    // text, so Has still finds it.
    if (after != std::string_view::npos) {
      if (FindCell(cells, after, value) == std::string_view::npos) value = std::string_view();
      mTable[TString(DecodeXmlEntities(label))] = TString(DecodeXmlEntities(value));
    }
    row = next;
  }
}

TString TStringTable::GetRaw(const TString& label) const {
  auto found = mTable.find(label);
  return found == mTable.end() ? TString() : found->second;
}

TString TStringTable::GetString(const TString& label, const TString& a1, const TString& a2, const TString& a3,
                                const TString& a4, const TString& a5) {
  const TString arguments[5] = {a1, a2, a3, a4, a5};
  // The count is 5 whatever the caller passed, so an escape for an omitted argument fills in
  // nothing instead of failing the lookup.
  return Lookup(label, 5, arguments);
}

bool TStringTable::Resolve(std::string_view escape, int count, const TString* arguments, std::string& out) const {
  if (AllDigits(escape)) {
    // Nine digits always fit an int, so std::stoi cannot throw on a longer number.
    if (escape.size() > 9) return false;
    const int n = std::stoi(std::string(escape));
    if (n < 1 || n > count) return false;
    std::string_view argument = arguments[n - 1].View();
    // An argument that starts with a percent sign is an escape itself. "%ITEM%" gives the text of
    // the row ITEM and "%%" a percent sign, while other forms such as "%5" fail the lookup.
    if (argument.empty() || argument[0] != '%') {
      out += argument;
      return true;
    }
    if (argument == "%%") {
      out += '%';
      return true;
    }
    if (argument.size() >= 2 && argument.back() == '%') {
      auto found = mTable.find(TString(argument.substr(1, argument.size() - 2)));
      if (found == mTable.end()) return false;
      out += found->second.View();
      return true;
    }
    return false;
  }
  auto found = mTable.find(TString(escape));
  if (found == mTable.end()) return false;
  out += found->second.View();
  return true;
}

TString TStringTable::Lookup(const TString& label, int count, const TString* arguments) {
  auto found = mTable.find(label);
  bool failed = found == mTable.end();
  bool tooLong = false;
  std::string result;
  size_t limit = kMaxExpansionBytes;
  if (!failed) {
    std::string_view text = found->second.View();
    limit += text.size();
    for (int n = 0; n < count; ++n) limit += arguments[n].View().size();
    for (size_t i = 0; i < text.size() && !failed;) {
      // Checked at every step: a step adds at most one row or argument.
      if (result.size() > limit) {
        tooLong = true;
        break;
      }
      if (text[i] != '%') {
        result += text[i++];
        continue;
      }
      if (i + 1 == text.size()) {
        result += '%';
        break;
      }
      // An escape runs from one percent sign to the next. In "%1% of 100%%" the first escape is
      // "1", and the closing pair is an empty escape that gives one "%".
      size_t close = text.find('%', i + 1);
      if (close == std::string_view::npos) {
        WriteLog("Non-matched percent (%%) escape found in string %s, '%s'", label, found->second);
        std::string_view rest = text.substr(i + 1);
        failed = !Resolve(rest, count, arguments, result);
        if (!failed) result += rest;
        break;
      }
      std::string_view escape = text.substr(i + 1, close - i - 1);
      if (escape.empty())
        result += '%';
      else
        failed = !Resolve(escape, count, arguments, result);
      i = close + 1;
    }
  }
  // The check in the loop runs before a step, so the size is tested once more for what the last
  // step added.
  if (!failed && (tooLong || result.size() > limit)) {
    WriteLog("ERROR: String %s expands past %d bytes; it is refused", label, static_cast<int64_t>(limit));
    return TString(kMissingString);
  }
  if (failed) {
    WriteLog(" ##### : Missing string for label '%s'", label);
    return TString(kMissingString);
  }
  if (IsEnabled("stringtest")) {
    std::string masked;
    // Puts one x for each step of NextUtf8 and keeps the spaces, so "Hi you" shows as "xx xxx".
    // Missing strings have returned above and stay readable as "#####".
    for (const char* p = result.c_str(); *p; p = NextUtf8(p)) masked += *p == ' ' ? ' ' : 'x';
    return TString(masked);
  }
  return TString(result);
}

void TStringTable::GetFlashStrings(std::vector<TString>& labels) const {
  // The caller's vector may already hold labels, so its starting size tells whether the first pass
  // added anything. The second pass runs only when it did not.
  size_t before = labels.size();
  for (const auto& [label, text] : mTable)
    if (label.View().substr(0, 6) == "FLASH_") labels.push_back(label);
  if (labels.size() != before) return;
  for (const auto& [label, text] : mTable) {
    int a = 0, b = 0;
    // One converted number is enough and %2d also takes a single digit, so "flash7" matches as
    // well as "flash07_12".
    if (std::sscanf(label.CStr(), "flash%2d_%2d", &a, &b) >= 1) labels.push_back(label);
  }
}
