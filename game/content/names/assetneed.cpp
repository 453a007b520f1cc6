/*
 * Turns asset needs into manifest lines and reads such lines back. FormatNeed writes kind, name
 * and then key=value words, leaving out unset fields. ParseManifest cuts text into lines and hands
 * each one that is neither blank nor a comment to ParseNeed, which splits it into words, fills a
 * fresh need and then checks the rules that span several fields. Quoting in AppendValue and
 * unquoting in SplitWords mirror each other, so a change to one needs the same change in the
 * other. Small helpers beside them map kinds to names and asset names to file paths.
 */
#include "game/content/names/assetneed.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

struct KindName {
  AssetKind kind;
  const char* name;
};
// Read in both directions, by AssetKindName and AssetKindFromName; a kind without a row here is
// written as "?", which ParseNeed then rejects as unknown.
constexpr KindName kKindNames[] = {
    {AssetKind::kPicture, "picture"}, {AssetKind::kVariant, "variant"},     {AssetKind::kMask, "mask"},
    {AssetKind::kShape, "shape"},     {AssetKind::kBig, "big"},             {AssetKind::kSound, "sound"},
    {AssetKind::kMusic, "music"},     {AssetKind::kAnimation, "animation"}, {AssetKind::kEffect, "effect"},
    {AssetKind::kScript, "script"},   {AssetKind::kFont, "font"},           {AssetKind::kData, "data"},
    {AssetKind::kLabel, "label"},
};

bool NeedsQuotes(std::string_view text) {
  // An unquoted empty value would leave no word at all, so it is written as a pair of quotes.
  if (text.empty()) return true;
  for (char c : text)
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '#' || static_cast<unsigned char>(c) < 32) return true;
  return false;
}

// Puts a backslash before quotes and backslashes inside a quoted value: say "hi" becomes "say
// \"hi\"". Plain values go out untouched.
void AppendValue(std::string& out, std::string_view text) {
  if (!NeedsQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

// Splits a line into words: blanks separate them, a quoted stretch belongs to
// its word, "#" outside quotes ends the line.
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::string& error) {
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // A backslash escapes only inside quotes; outside them it is an ordinary character, which is
      // why NeedsQuotes asks for quotes around it.
      if (c == '\\' && i + 1 < line.size()) {
        word += line[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
      continue;
    }
    // Counting \r as a blank keeps the end of a Windows line out of the last word.
    if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(std::move(word));
      // The word may just have been moved from, so it is cleared to a known state before reuse.
      word.clear();
      inWord = false;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // Setting inWord here lets "" count as an empty word. Text before the quote is kept, so
      // caption="a b" arrives as the single word caption=a b.
      quoted = inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "a quoted value is not closed";
    return false;
  }
  if (inWord) words.push_back(std::move(word));
  return true;
}

// Reads sizes such as 640x480. Both sides must be whole numbers from 1 to kMaxAssetSide, and size
// may be half written when this returns false.
bool ParseSize(std::string_view text, AssetSize& size) {
  const size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int32_t& value) {
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Comparing end with the end of the digits refuses trailing characters: in 640x480x2 the
    // second number stops at the next x and fails.
    return ec == std::errc() && end == digits.data() + digits.size() && value > 0 && value <= kMaxAssetSide;
  };
  return number(text.substr(0, x), size.width) && number(text.substr(x + 1), size.height);
}

void AppendKey(std::string& out, const char* key, std::string_view value) {
  // An empty field is left out, and ParseNeed gets the same empty field back because it starts
  // from a fresh need.
  if (value.empty()) return;
  out += ' ';
  out += key;
  out += '=';
  AppendValue(out, value);
}

void AppendSize(std::string& out, const char* key, const AssetSize& size) {
  if (!size.IsSet()) return;
  out += ' ';
  out += key;
  out += '=';
  out += std::to_string(size.width) + "x" + std::to_string(size.height);
}

bool HasPictureExtension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so v1.2/button has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return false;
  std::string extension(path.substr(dot));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension == ".png" || extension == ".jpg" || extension == ".jp2" || extension == ".pvr";
}

// Returns a pointer into need for keys whose value is stored without checks, or null for other
// keys, which ParseNeed reports as not understood.
std::string* TextField(AssetNeed& need, std::string_view key) {
  if (key == "look") return &need.look;
  if (key == "label") return &need.label;
  if (key == "caption") return &need.caption;
  if (key == "of") return &need.of;
  if (key == "state") return &need.state;
  if (key == "text") return &need.text;
  if (key == "from") return &need.from;
  return nullptr;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  for (const KindName& entry : kKindNames)
    if (entry.kind == kind) return entry.name;
  return "?";
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) {
  for (const KindName& entry : kKindNames)
    if (name == entry.name) return entry.kind;
  return std::nullopt;
}

bool IsPictureKind(AssetKind kind) {
  return kind == AssetKind::kPicture || kind == AssetKind::kVariant || kind == AssetKind::kMask ||
         kind == AssetKind::kShape || kind == AssetKind::kBig;
}

bool IsGeneratedKind(AssetKind kind) {
  return IsPictureKind(kind) || kind == AssetKind::kSound || kind == AssetKind::kMusic ||
         kind == AssetKind::kAnimation;
}

// Drops everything from the first ? and adds .png to picture kinds lacking a known picture
// extension: ui/button?red gives ui/button.png. Masks keep their name as it stands.
std::string AssetFile(const AssetNeed& need) {
  std::string file = need.name.substr(0, need.name.find('?'));
  const bool image = IsPictureKind(need.kind) && need.kind != AssetKind::kMask;
  if (image && !HasPictureExtension(file)) file += ".png";
  return file;
}

bool IsDataFolderName(std::string_view name) {
  const std::string_view path = name.substr(0, name.find('?'));
  if (path.empty() || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= allows one more pass after a trailing slash: for "a/" start reaches 2, the part is
  // empty and the name is refused. A leading or doubled slash fails the same way.
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string PictureFileOf(const std::string& picture) {
  if (picture.empty()) return picture;
  // The new need keeps its default kind, and that kind decides whether AssetFile adds an
  // extension.
  AssetNeed need;
  need.name = picture;
  return AssetFile(need);
}

std::string VariantState(std::string_view ending) {
  // Strips one leading underscore and anything from the first dot: _pressed.png gives pressed.
  if (ending.starts_with('_')) ending.remove_prefix(1);
  return std::string(ending.substr(0, ending.find('.')));
}

// Packs three decimal parts from 0 to 255 below a top byte of 0xFF: 16,32,48 gives 0xFF102030. On
// failure colour holds whatever was gathered so far.
bool ParseFill(std::string_view text, uint32_t& colour) {
  colour = 0xFF000000u;
  for (int part = 0; part < 3; ++part) {
    // The last part takes the whole remainder, so a fourth number leaves a comma unread and fails
    // the end check.
    const size_t comma = part < 2 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + comma, value);
    if (ec != std::errc() || end != text.data() + comma || value < 0 || value > 255) return false;
    colour |= static_cast<uint32_t>(value) << (16 - 8 * part);
    text.remove_prefix(part < 2 ? comma + 1 : comma);
  }
  return true;
}

std::string FormatNeed(const AssetNeed& need) {
  std::string out = AssetKindName(need.kind);
  out += ' ';
  AppendValue(out, need.name);
  AppendKey(out, "look", need.look);
  AppendKey(out, "label", need.label);
  AppendKey(out, "caption", need.caption);
  AppendKey(out, "of", need.of);
  AppendKey(out, "state", need.state);
  AppendSize(out, "size", need.size);
  AppendSize(out, "max", need.max);
  if (need.inner > 0) out += " inner=" + std::to_string(need.inner);
  AppendKey(out, "fill", need.fill);
  AppendKey(out, "sign", need.sign);
  if (need.clear.IsSet())
    out += " clear=" + std::to_string(need.clear.x) + "," + std::to_string(need.clear.y) + "," +
           std::to_string(need.clear.width) + "," + std::to_string(need.clear.height);
  AppendKey(out, "text", need.text);
  AppendKey(out, "from", need.from);
  return out;
}

std::string FormatManifest(const std::vector<AssetNeed>& needs) {
  std::string out = "# The content the game can open, made by the manifest exporter.\n";
  for (const AssetNeed& need : needs) out += FormatNeed(need) + "\n";
  return out;
}

bool ParseNeed(std::string_view line, AssetNeed& need, std::string& error) {
  // Resetting first keeps values of an earlier line from leaking in; after a failure need may be
  // partly filled.
  need = AssetNeed();
  std::vector<std::string> words;
  if (!SplitWords(line, words, error)) return false;
  if (words.size() < 2) {
    error = "a kind and a name are needed";
    return false;
  }
  std::optional<AssetKind> kind = AssetKindFromName(words[0]);
  if (!kind) {
    error = "unknown kind \"" + words[0] + "\"";
    return false;
  }
  need.kind = *kind;
  need.name = words[1];
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& word = words[i];
    const size_t equals = word.find('=');
    const std::string key = word.substr(0, equals);
    // Splitting at the first equals sign lets the value contain more of them. A word without one
    // leaves ok false and ends in the error below.
    const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
    bool ok = equals != std::string::npos;
    if (ok && (key == "size" || key == "max")) {
      ok = ParseSize(value, key == "size" ? need.size : need.max);
    } else if (ok && key == "inner") {
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), need.inner);
      ok = ec == std::errc() && end == value.data() + value.size() && need.inner > 0 && need.inner <= kMaxAssetSide;
    } else if (ok && key == "fill") {
      uint32_t colour = 0;
      // The colour is discarded; parsing it just validates the text, which is what the need
      // stores.
      ok = ParseFill(value, colour);
      need.fill = value;
    } else if (ok && key == "clear") {
      int32_t parts[4] = {};
      std::string_view rest = value;
      for (int i = 0; i < 4 && ok; ++i) {
        const size_t comma = i < 3 ? rest.find(',') : rest.size();
        if (comma == std::string_view::npos) {
          ok = false;
          break;
        }
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + comma, parts[i]);
        ok = ec == std::errc() && end == rest.data() + comma && parts[i] >= 0 && parts[i] <= kMaxAssetSide;
        rest.remove_prefix(i < 3 ? comma + 1 : comma);
      }
      need.clear = {parts[0], parts[1], parts[2], parts[3]};
      // Four numbers in range are not enough: the rectangle must also count as set, since
      // FormatNeed would otherwise leave it out.
      ok = ok && need.clear.IsSet();
    } else if (ok && key == "sign") {
      size_t signs = 0;
      // Checks a comma-separated list of at most kMaxSigns entries, each 1 to kMaxSignLength bytes
      // long. An empty value or a trailing comma yields an entry of length 0 and fails.
      for (std::string_view rest = value; ok;) {
        const size_t comma = std::min(rest.find(','), rest.size());
        ok = comma > 0 && comma <= kMaxSignLength && ++signs <= kMaxSigns;
        if (comma == rest.size()) break;
        rest.remove_prefix(comma + 1);
      }
      need.sign = value;
    } else if (std::string* field = ok ? TextField(need, key) : nullptr) {
      *field = value;
    } else {
      ok = false;
    }
    if (!ok) {
      error = "not understood: \"" + word + "\"";
      return false;
    }
  }
  // Checked after the loop because of= may stand anywhere among the keys. The message quotes the
  // name if that is the bad one, otherwise the of value.
  if (!IsDataFolderName(need.name) || (!need.of.empty() && !IsDataFolderName(need.of))) {
    error = "names stay inside the data folder: \"" + (IsDataFolderName(need.name) ? need.of : need.name) + "\"";
    return false;
  }
  const bool follows = need.kind == AssetKind::kVariant || need.kind == AssetKind::kMask ||
                       need.kind == AssetKind::kShape || need.kind == AssetKind::kBig;
  if (follows && need.of.empty()) {
    error = std::string("a ") + AssetKindName(need.kind) + " names its picture with of=";
    return false;
  }
  return true;
}

// Appends to needs without clearing it and stops at the first bad line, so needs read before the
// error stay in the vector.
bool ParseManifest(std::string_view text, std::vector<AssetNeed>& needs, std::string& error) {
  size_t number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the number in an error matches the line in the
    // text, starting at 1.
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const size_t first = line.find_first_not_of(" \t\r");
    // Skipped here because ParseNeed would refuse a line without words.
    if (first == std::string_view::npos || line[first] == '#') continue;
    AssetNeed need;
    if (!ParseNeed(line, need, error)) {
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
    needs.push_back(std::move(need));
  }
  return true;
}
