/*
 * Takes image names apart at "?", "," and the final extension, and finds the existing files they
 * stand for. FindImageFile builds on the rest: it splits off the options, tests the base, tries
 * the extensions of the format table and puts the options back. Letter case is folded by hand for
 * ASCII only, so the locale plays no part.
 */
#include "core/image/imagename.h"

#include <string>
#include <string_view>

#include "core/files/pathalias.h"

namespace {

struct FormatByExtension {
  const char* extension;
  TImageFormat format;
};
// Also the order in which a name without an extension is tried.
constexpr FormatByExtension kFormats[] = {
    {".pvr", TImageFormat::Pvr},
    {".jpg", TImageFormat::Jpeg},
    {".png", TImageFormat::Png},
    {".jp2", TImageFormat::Jp2},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Without a "?" find gives npos, and substr then takes the whole name.
std::string_view BaseOf(std::string_view name) { return name.substr(0, name.find('?')); }

// Calls visit for every option word until it answers true.
template <typename Visit>
bool AnyOptionWord(const TString& options, Visit visit) {
  std::string_view rest = options.View();
  while (!rest.empty()) {
    // The "?" that starts the options is a separator too and yields an empty word, which is
    // skipped: "?mask=m.png,mipmap" visits "mask=m.png" and "mipmap".
    size_t end = rest.find_first_of(",?");
    std::string_view word = rest.substr(0, end);
    if (!word.empty() && visit(word)) return true;
    // This break must come before the step below: npos + 1 wraps to 0, which would remove nothing
    // and loop forever.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

TImageFormat GetImageFormat(const TString& fileName) {
  std::string_view base = BaseOf(fileName.View());
  size_t slash = base.rfind('/');
  // Only the part after the last slash counts, so the dot in "a.b/pic" is not taken for an
  // extension.
  std::string_view last = slash == std::string_view::npos ? base : base.substr(slash + 1);
  size_t dot = last.rfind('.');
  if (dot == std::string_view::npos) return TImageFormat::None;
  for (const FormatByExtension& known : kFormats)
    if (EqualsIgnoringCase(last.substr(dot), known.extension)) return known.format;
  return TImageFormat::None;
}

void SplitImageName(const TString& name, TString& base, TString& options) {
  std::string_view text = name.View();
  size_t mark = text.find('?');
  if (mark == std::string_view::npos) {
    base = name;
    options = TString();
    return;
  }
  base = TString(text.substr(0, mark));
  options = TString(text.substr(mark));
}

bool HasImageOption(const TString& options, const char* word) {
  return AnyOptionWord(options, [word](std::string_view found) { return EqualsIgnoringCase(found, word); });
}

bool GetImageOptionValue(const TString& options, const char* key, TString& value) {
  std::string keyText = std::string(key) + "=";
  std::string_view prefix = keyText;
  return AnyOptionWord(options, [&](std::string_view found) {
    // The first matching word wins: "?mask=a.png,mask=b.png" gives "a.png". Without a match value
    // is not touched, so callers can preset a default.
    if (found.size() < prefix.size() || !EqualsIgnoringCase(found.substr(0, prefix.size()), prefix)) return false;
    value = TString(found.substr(prefix.size()));
    return true;
  });
}

TString FindImageFile(const TString& name) {
  TString base, options;
  SplitImageName(name, base, options);
  if (base.IsEmpty()) return TString();
  // An existing file ends the search even when its extension is unknown: if "pic" exists,
  // "pic.png" is not tried.
  if (FileExists(base)) return GetImageFormat(base) != TImageFormat::None ? name : TString();
  for (const FormatByExtension& known : kFormats) {
    TString candidate = base + known.extension;
    if (FileExists(candidate)) return candidate + options;
  }
  return TString();
}
