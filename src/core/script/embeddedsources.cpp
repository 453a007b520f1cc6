/*
 * Hands out the two generated Lua texts as strings built on the first call and kept until the
 * program ends, so callers can keep the references they get.
 */
#include "core/script/embeddedsources.h"

#include <cstddef>

// Generated at build time from the .lua files.
extern const char kScreenLibraryText[];
extern const size_t kScreenLibraryTextSize;
extern const char kAssetLoaderSupportText[];
extern const size_t kAssetLoaderSupportTextSize;

const TString& GetScreenLibrarySource() {
  static const TString text(kScreenLibraryText, static_cast<int>(kScreenLibraryTextSize));
  return text;
}

const TString& GetAssetLoaderSupportSource() {
  static const TString text(kAssetLoaderSupportText, static_cast<int>(kAssetLoaderSupportTextSize));
  return text;
}
