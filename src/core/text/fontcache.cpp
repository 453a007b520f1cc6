/*
 * Loads vector fonts on demand and keeps them by requested name, owned by one lazily made cache.
 * The pointers it hands out hold until the cache is cleared or destroyed.
 */
#include "core/text/fontcache.h"

#include <string>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/text/builtinfont.h"

namespace {

TFontCache* gFontCache = nullptr;

bool ReadFont(const TString& name, std::vector<uint8_t>& bytes) {
  std::string text;
  if (!ReadFileText(name, TFontCache::kMaxFontBytes, text)) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

}  // namespace

TVecFont* TFontCache::GetFont(const TString& name) {
  const std::string key(name.View());
  auto found = mFonts.find(key);
  if (found != mFonts.end()) return found->second.get();
  std::vector<uint8_t> bytes;
  bool read = false;
  if (key != kDefaultFontName) {
    read = ReadFont(name, bytes);
    if (!read) {
      WriteLog("Font not found: %s", name);
      read = ReadFont(kDefaultFontFile, bytes);
    }
  }
  if (!read) bytes.assign(GetBuiltinFontData(), GetBuiltinFontData() + GetBuiltinFontSize());
  auto font = std::make_unique<TVecFont>(std::move(bytes), name);
  TVecFont* result = font.get();
  // A fallback font is stored under the name asked for, so the files are not tried again on later
  // requests.
  mFonts.emplace(key, std::move(font));
  return result;
}

TFontCache& GetFontCache() {
  if (!gFontCache) gFontCache = new TFontCache;
  return *gFontCache;
}

void DestroyFontCache() {
  delete gFontCache;
  gFontCache = nullptr;
}

// Loads the font if needed; the style then applies to everyone who uses that name's font.
void SetFontOptions(const TString& name, bool flag, float value) { GetFontCache().GetFont(name)->SetStyle(flag, value); }
