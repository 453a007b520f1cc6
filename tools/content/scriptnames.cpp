#include "scriptnames.h"

namespace content {
namespace {

// The length of a long bracket's opening at text[i] ("[[", "[==["), or 0.
size_t LongBracket(std::string_view text, size_t i, size_t& level) {
  if (i >= text.size() || text[i] != '[') return 0;
  size_t j = i + 1;
  while (j < text.size() && text[j] == '=') ++j;
  if (j >= text.size() || text[j] != '[') return 0;
  level = j - i - 1;
  return j - i + 1;
}

// Skips to just past the long bracket's closing; counts the lines passed.
size_t SkipLong(std::string_view text, size_t i, size_t level, int& line) {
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
  return KindOfScriptName(text).has_value();
}

}  // namespace

std::optional<AssetKind> KindOfScriptName(std::string_view name) {
  const std::string_view path = name.substr(0, name.find('?'));
  if (path.starts_with("graphics/")) return path.ends_with(".xml") ? AssetKind::kAnimation : AssetKind::kPicture;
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
        if (lua[j] == '\\' && j + 1 < lua.size()) ++j;
        text += lua[j];
      }
      if (!escaped && LooksLikeName(text)) names.push_back({text, line});
      i = j < lua.size() && lua[j] == c ? j + 1 : j;
    } else {
      ++i;
    }
  }
  return names;
}

}  // namespace content
