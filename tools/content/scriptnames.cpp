/*
 * Scans Lua text once, character by character, and collects the quoted literals that pass for
 * content names or string-table labels. The scan steps over comments and long brackets as it meets
 * them, so quotes inside them open no literal. A content name is recognised from its own
 * characters and folder, while a label also needs the right code in front of it, which is read
 * backwards from the opening quote.
 */
#include "scriptnames.h"

namespace content {
namespace {

// The length of a long bracket's opening at text[i] ("[[", "[==["), or 0.
size_t LongBracket(std::string_view text, size_t i, size_t& level) {
  if (i >= text.size() || text[i] != '[') return 0;
  size_t j = i + 1;
  while (j < text.size() && text[j] == '=') ++j;
  if (j >= text.size() || text[j] != '[') return 0;
  // Set only on success: "[==[" gives level 2 and a returned length of 4. SkipLong needs the level
  // to find the matching close.
  level = j - i - 1;
  return j - i + 1;
}

// Skips to just past the long bracket's closing; counts the lines passed.
size_t SkipLong(std::string_view text, size_t i, size_t level, int& line) {
  // The close must carry the same number of equals signs, so a "]]" inside "[==[" does not end it;
  // without a match the rest of the text is skipped.
  const std::string close = "]" + std::string(level, '=') + "]";
  const size_t end = text.find(close, i);
  const size_t stop = end == std::string_view::npos ? text.size() : end + close.size();
  for (size_t k = i; k < stop; ++k) line += text[k] == '\n';
  return stop;
}

bool LooksLikeName(std::string_view text) {
  if (text.empty() || text.back() == '/') return false;
  for (char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '.' || c == '/' || c == '-' || c == '?' || c == '=';
    if (!plain) return false;
  }
  // FindScriptNames dereferences KindOfScriptName for any text accepted here, so this test must
  // stay part of the check.
  return KindOfScriptName(text).has_value();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The position just before the blanks that end text[0, end).
size_t SkipBlanksBack(std::string_view text, size_t end) {
  while (end > 0 && IsSpace(text[end - 1])) --end;
  return end;
}

// The identifier ending at text[end - 1], if any.
std::string_view WordBefore(std::string_view text, size_t end) {
  size_t start = end;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  return text.substr(start, end - start);
}

// Whether a literal starting at text[at] is given as a label: a window's
// "label =" field, GetString's first argument or SetLabel's second.
bool IsLabelPlace(std::string_view text, size_t at) {
  size_t end = SkipBlanksBack(text, at);
  if (end == 0) return false;
  const char before = text[end - 1];
  if (before == '=') {
    // The comparisons ==, ~=, <= and >= also end in an equals sign but give the label no value.
    if (end >= 2 && (text[end - 2] == '=' || text[end - 2] == '~' || text[end - 2] == '<' || text[end - 2] == '>'))
      return false;
    return WordBefore(text, SkipBlanksBack(text, end - 1)) == "label";
  }
  if (before == '(') return WordBefore(text, SkipBlanksBack(text, end - 1)) == "GetString";
  if (before == ',') {
    // SetLabel(<name>, 'key'): a first argument without calls or commas in it.
    size_t open = end - 1;
    // Ends with open just past the bracket, so open - 1 is the "(" itself and the word before that
    // is the function's name.
    while (open > 0 && text[open - 1] != '(') {
      const char c = text[open - 1];
      if (c == ')' || c == ',' || c == '\n') return false;
      --open;
    }
    return open > 0 && WordBefore(text, SkipBlanksBack(text, open - 1)) == "SetLabel";
  }
  return false;
}

bool LooksLikeLabel(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.") == std::string_view::npos) return false;
  for (char c : text)
    if (!IsWordChar(c) && c != '-' && c != '.') return false;
  return true;
}

}  // namespace

std::optional<AssetKind> KindOfScriptName(std::string_view name) {
  // Anything from "?" on is ignored, so "graphics/a.xml?x=1" counts as an animation; without a "?"
  // the whole name is kept.
  const std::string_view path = name.substr(0, name.find('?'));
  if (path.starts_with("graphics/")) return path.ends_with(".xml") ? AssetKind::kAnimation : AssetKind::kPicture;
  // Has to come before the plain "audio/" test, which matches these paths too.
  if (path.starts_with("audio/sfx/")) return AssetKind::kSound;
  if (path.starts_with("audio/")) return AssetKind::kMusic;
  if (path.starts_with("scripts/")) return AssetKind::kScript;
  if (path.starts_with("effects/")) return AssetKind::kEffect;
  if (path.starts_with("fonts/")) return AssetKind::kFont;
  return std::nullopt;
}

std::vector<ScriptName> FindScriptNames(std::string_view lua) {
  std::vector<ScriptName> names;
  int line = 1;
  size_t level = 0;
  for (size_t i = 0; i < lua.size();) {
    const char c = lua[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (c == '-' && i + 1 < lua.size() && lua[i + 1] == '-') {
      if (size_t open = LongBracket(lua, i + 2, level)) {
        i = SkipLong(lua, i + 2 + open, level, line);
      } else {
        while (i < lua.size() && lua[i] != '\n') ++i;
      }
    } else if (size_t open = LongBracket(lua, i, level)) {
      i = SkipLong(lua, i + open, level, line);
    } else if (c == '"' || c == '\'') {
      std::string text;
      bool escaped = false;
      size_t j = i + 1;
      for (; j < lua.size() && lua[j] != c && lua[j] != '\n'; ++j) {
        if (lua[j] == '\\') escaped = true;
        // Takes the character after a backslash along, so an escaped quote does not end the
        // literal. Escapes are not decoded, which is why such literals are dropped below.
        if (lua[j] == '\\' && j + 1 < lua.size()) ++j;
        text += lua[j];
      }
      if (!escaped && LooksLikeName(text))
        names.push_back({text, line, *KindOfScriptName(text)});
      else if (!escaped && LooksLikeLabel(text) && IsLabelPlace(lua, i))
        names.push_back({text, line, AssetKind::kLabel});
      // A literal cut off by a line end leaves i on the newline, so that the main loop counts it.
      i = j < lua.size() && lua[j] == c ? j + 1 : j;
    } else {
      ++i;
    }
  }
  return names;
}

}  // namespace content
