/*
 * Reads one inline tag from decoded text, reduces it to a normalised list of characters, and turns
 * that into changes of parser state and requests to the layout. ApplyTag drives the path: ReadTag
 * finds the tag's end, TagIs picks its name by prefix, GetAttribute pulls out quoted values, and
 * the matching case updates mState or the alignment stack. Styles and alignments sit in fixed
 * arrays whose entry 0 is the base, so SetBaseStyle belongs after Reset and before the first tag.
 * The colour reader and the escaping function use no parser state.
 */
#include "core/text/markupparser.h"

#include "core/base/clampcast.h"
#include "core/base/log.h"

namespace {

// A name's position here is its case number in ApplyTag, so the two must change together. TagIs
// compares only a prefix and the first match wins, so a longer name must come before a shorter one
// it starts with: with "b" ahead of "br", a br tag would turn bold on.
constexpr const char* kTagNames[] = {"br",     "/p",    "a",       "/a",   "b",     "/b",      "i",        "/i",
                                     "u",      "/u",    "cursor",  "center", "/center", "left", "/left", "right",
                                     "/right", "font",  "/font",   "outline", "/outline", "tab"};

bool IsBlank(uint32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

uint32_t Lower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The position of the ASCII word in the tag, or npos.
size_t FindWord(const std::vector<uint32_t>& tag, const char* word, size_t from = 0) {
  const size_t n = std::char_traits<char>::length(word);
  for (size_t i = from; i + n <= tag.size(); ++i) {
    size_t k = 0;
    while (k < n && tag[i + k] == uint32_t(uint8_t(word[k]))) ++k;
    if (k == n) return i;
  }
  return std::string::npos;
}

int ParseInt(const TString& value) { return value.ToInt(); }

int HexDigit(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

}  // namespace

// Reads the leading hex digits and ignores what follows them; without a digit the colour is left
// untouched. "#FF800040" gives red 255, green 128, blue 0 and alpha 64 when alpha is allowed, and
// the same colour with alpha 255 when it is not.
bool ParseMarkupColor(const TString& value, bool allowAlpha, TColor& color) {
  std::string_view v = value.View();
  if (!v.empty() && v[0] == '#') v.remove_prefix(1);
  size_t digits = 0;
  while (digits < v.size() && HexDigit(uint8_t(v[digits])) >= 0) ++digits;
  if (digits == 0) return false;
  const bool withAlpha = allowAlpha && digits >= 8;
  uint32_t n = 0;
  for (size_t i = 0; i < (withAlpha ? 8 : std::min<size_t>(digits, 6)); ++i) n = n * 16 + uint32_t(HexDigit(uint8_t(v[i])));
  if (withAlpha)
    color.SetBytes(int(n >> 24), int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
  else
    color.SetBytes(int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF), 255);
  return true;
}

TString EscapeMarkup(const TString& text) {
  TString out;
  // Copies a whole UTF-8 character at a time; both escaped characters are ASCII, so testing the
  // first byte is enough.
  for (const char* p = text.CStr(); *p;) {
    const char* next = NextUtf8(p);
    if (*p == '<' || *p == '\\') out.Append("\\", 1);
    out.Append(p, int(next - p));
    p = next;
  }
  return out;
}

void TMarkupParser::Reset() {
  for (TTextStyle& s : mStyles) s = TTextStyle();
  for (int32_t& a : mAlignments) a = -1;
  mAlignDepth = 0;
  mState = State();
}

void TMarkupParser::SetBaseStyle(const TString& face, int32_t size, const TColor& color) {
  mStyles[0].face = face;
  mStyles[0].size = size;
  mStyles[0].color = color;
  mState.linkColor = color;
}

// Drops blanks outside quotes and lowers letters, except between a "=" and the next blank, so
// names match in either case while values such as file paths keep theirs: FONT Size="Ab" is stored
// as fontsize="Ab". A found tag returns at least 1, which leaves 0 free to mean none.
size_t TMarkupParser::ReadTag(const std::vector<uint32_t>& text, size_t index, std::vector<uint32_t>& tag) {
  tag.clear();
  if (index >= text.size() || text[index] != '<') return 0;
  bool quoted = false, keepCase = false;
  for (size_t i = index; i < text.size(); ++i) {
    const uint32_t c = text[i];
    if (IsBlank(c)) keepCase = false;
    // The flag only decides whether blanks are kept; a ">" ends the tag even inside quotes.
    if (c == '"' || c == '\'') quoted = !quoted;
    if (!IsBlank(c) || quoted) tag.push_back(keepCase ? c : Lower(c));
    if (c == '=') keepCase = true;
    if (c == '>') return i + 1;
    // A tag this long ends here; what follows is ordinary text.
    if (tag.size() >= kMaxTagLength) return i + 1;
  }
  return 0;
}

bool TMarkupParser::TagIs(const std::vector<uint32_t>& tag, const char* name) {
  const size_t n = std::char_traits<char>::length(name);
  if (tag.size() < n + 1) return false;
  for (size_t k = 0; k < n; ++k)
    if (tag[1 + k] != uint32_t(uint8_t(name[k]))) return false;
  return true;
}

// Only quoted values count, and the output is written only on success, so the caller's earlier
// content survives a missing or unclosed quote.
bool TMarkupParser::GetAttribute(const std::vector<uint32_t>& tag, const char* name, TString& value) {
  const size_t at = FindWord(tag, name);
  if (at == std::string::npos) return false;
  // The value runs from the first quote after the name to the next quote of
  // the same kind, so that a tag may mix double and single quotes.
  size_t open = at;
  while (open < tag.size() && tag[open] != '"' && tag[open] != '\'') ++open;
  if (open == tag.size()) return false;
  size_t close = open + 1;
  while (close < tag.size() && tag[close] != tag[open]) ++close;
  if (close == tag.size()) return false;
  value = TString();
  for (size_t i = open + 1; i < close; ++i) value.AppendChar(tag[i]);
  return true;
}

// The depth rises before the write, so entry 0 keeps the -1 from Reset and an emptied stack
// reports no alignment.
void TMarkupParser::PushAlignment(int32_t alignment) {
  ++mAlignDepth;
  if (mAlignDepth < kStackSize) mAlignments[size_t(mAlignDepth)] = alignment;
}

void TMarkupParser::PopAlignment() {
  if (mAlignDepth > 0) --mAlignDepth;
}

bool TMarkupParser::IsAllowedFace(const TString& face) {
  // Prefix and suffix take 11 characters together, so the size test demands a name between them
  // and, coming first, keeps f.size() - 5 from wrapping.
  std::string_view f = face.View();
  return f.size() > 11 && f.substr(0, 6) == "fonts/" && f.substr(f.size() - 5) == ".mvec" &&
         f.find("..") == std::string_view::npos && f.find('\\') == std::string_view::npos &&
         f.find(':') == std::string_view::npos;
}

void TMarkupParser::ApplyFont(const std::vector<uint32_t>& tag) {
  ++mState.depth;
  // Pushes past the last entry only count.
  if (mState.depth >= kStackSize) return;
  TTextStyle& style = mStyles[size_t(mState.depth)];
  // Starting from a copy of the entry below lets the new style inherit whatever the tag omits, and
  // the colour when it does not parse.
  style = mStyles[size_t(mState.depth - 1)];
  TString value;
  if (GetAttribute(tag, "size", value)) style.size = ParseInt(value);
  if (GetAttribute(tag, "color", value)) ParseMarkupColor(value, true, style.color);
  if (GetAttribute(tag, "face", value)) {
    if (IsAllowedFace(value))
      style.face = value;
    else
      WriteLog("Warning: text markup names the font face '%s', which is not a font under fonts/", value);
  }
}

bool TMarkupParser::ApplyTag(const std::vector<uint32_t>& text, size_t index, TTagResult& result) {
  result = TTagResult();
  std::vector<uint32_t> tag;
  const size_t end = ReadTag(text, index, tag);
  if (end == 0) return false;
  result.consumed = int32_t(end - index);
  int which = -1;
  for (int k = 0; k < int(std::size(kTagNames)) && which < 0; ++k)
    if (TagIs(tag, kTagNames[k])) which = k;
  TString value;
  switch (which) {
    case 0:  // br
      result.lineBreak = true;
      if (GetAttribute(tag, "pad", value)) result.pad = ParseInt(value);
      break;
    case 1:  // /p
      result.lineBreak = true;
      break;
    case 2:  // a
      if (GetAttribute(tag, "id", value)) mState.linkId = value;
      // The link starts from the current text colour, so a tag without a colour does not take over
      // the previous link's.
      mState.linkColor = GetStyle().color;
      if (GetAttribute(tag, "color", value)) ParseMarkupColor(value, false, mState.linkColor);
      break;
    case 3:  // /a
      mState.linkId = TString();
      mState.linkColor = GetStyle().color;
      break;
    case 4: mState.bold = true; break;
    case 5: mState.bold = false; break;
    case 6: mState.italic = true; break;
    case 7: mState.italic = false; break;
    case 8: mState.underline = true; break;
    case 9: mState.underline = false; break;
    case 10: result.cursor = true; break;
    case 11:
    case 13:
    case 15:
      PushAlignment(which == 11 ? 1 : which == 13 ? 0 : 2);
      result.alignmentChanged = true;
      break;
    case 12:
    case 14:
    case 16:
      PopAlignment();
      result.alignmentChanged = true;
      break;
    case 17: ApplyFont(tag); break;
    case 18:
      // Depth 0 is the base style, so surplus closing tags leave it in force.
      if (mState.depth > 0) --mState.depth;
      break;
    case 19:  // outline
      if (GetAttribute(tag, "color", value)) ParseMarkupColor(value, false, mState.outlineColor);
      // A missing track resets the value to 0, but an unrecognised word leaves it as it was.
      if (!GetAttribute(tag, "track", value))
        mState.outlineTrack = 0;
      else if (value == "wide")
        mState.outlineTrack = 1;
      else if (value == "narrow")
        mState.outlineTrack = 0;
      mState.outlineSize = GetAttribute(tag, "size", value) ? float(ParseInt(value)) : 2.0f;
      break;
    case 20:  // /outline
      mState.outlineSize = 0;
      mState.outlineTrack = 0;
      mState.outlineColor = TColor();
      break;
    case 21:  // tab
      // In quarter pixels; a position past the int range stops at its end.
      if (GetAttribute(tag, "pos", value))
        result.tabPosition = ClampCast<int>(double(ParseInt(value)) * 4);
      break;
    default: break;  // a tag nobody knows vanishes
  }
  return true;
}
