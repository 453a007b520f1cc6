#pragma once
// TFontCache: the vector fonts by name, each read once for the life of the
// process. A name that cannot be read falls back to "fonts/default.mvec",
// and that to the font the program carries; "__DEFAULT" always gives the
// carried font.
#include <map>
#include <memory>

#include "core/base/tstring.h"
#include "core/text/vecfont.h"

constexpr const char* kDefaultFontName = "__DEFAULT";
constexpr const char* kDefaultFontFile = "fonts/default.mvec";

class TFontCache {
 public:
  // Fonts larger than this are not read.
  static constexpr size_t kMaxFontBytes = 32u << 20;

  // Never null.
  TVecFont* GetFont(const TString& name);
  size_t GetFontCount() const { return mFonts.size(); }
  void Clear() { mFonts.clear(); }

 private:
  std::map<std::string, std::unique_ptr<TVecFont>> mFonts;
};

// The platform's font cache, made on first use.
TFontCache& GetFontCache();
void DestroyFontCache();
// The style flag and value of a cached font (the game's title font draws
// with its outline pen).
void SetFontOptions(const TString& name, bool flag, float value);
