#pragma once
// TScriptCode: the asset that caches one compiled Lua file, so that a file is
// parsed once while some holder keeps its asset. The asset manager keeps a
// weak reference under the file name.
#include <memory>
#include <string>

#include "core/assets/asset.h"
#include "core/base/tstring.h"

class TScriptCode : public TAsset {
 public:
  static TClassId ClassId();

  explicit TScriptCode(std::string bytes);

  TString GetClassName() const override { return "TScriptCode"; }
  bool IsKindOf(TClassId id) const override { return id == ClassId() || TAsset::IsKindOf(id); }

  // The compiled chunk of a data file: the registered one, else compiled now
  // (as text; byte code files are refused) and registered. Null on failure,
  // with the loader's message in error when given. The search path is kept
  // for the interface; a file is found by its name alone.
  static std::shared_ptr<TScriptCode> Compile(const TString& fileName, const TString& searchPath,
                                              TString* error = nullptr);

  // A copy of the chunk bytes; GetBytes without the copy.
  TString GetCode() const { return TString(mBytes); }
  const std::string& GetBytes() const { return mBytes; }
  int32_t GetLength() const { return static_cast<int32_t>(mBytes.size()); }

 private:
  std::string mBytes;
};

// Lets the asset manager make TScriptCode assets for ".lua" names.
void RegisterScriptAssetKind();
