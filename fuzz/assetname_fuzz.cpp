// Asset names with options ("?a,b") and items ("<item>"), and the image names
// built on them.
#include <cstddef>
#include <cstdint>

#include "core/assets/assetname.h"
#include "core/image/imagename.h"
#include "support/fuzzinput.h"

// Cuts the input into an option list and a name and runs both through the option, item and
// image-name helpers; no result is compared, so an input fails only by crashing, hanging or
// tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const TString list(input.Part());
  const TString name(input.Rest());

  TAssetOptions options;
  ParseAssetOptions(name, options);
  const TString joined = JoinAssetOptions(options);
  // Kept so that the removal below gets the same list that was just added.
  const TString added = AddAssetOptions(name, list);
  (void)RemoveAssetOptions(added, list);
  (void)StripAssetOptions(name);
  (void)GetAssetItem(name);
  (void)StripAssetItem(name);

  TString base, imageOptions, value;
  SplitImageName(name, base, imageOptions);
  (void)GetImageFormat(name);
  (void)HasImageOption(imageOptions, "mask");
  (void)GetImageOptionValue(imageOptions, "mask", value);
  (void)joined;
  return 0;
}
