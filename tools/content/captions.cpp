#include "captions.h"

#include "descriptions.h"

namespace content {

bool ReadStringTable(const std::string& folder, TStringTable& strings, std::string& error) {
  std::string bytes;
  const std::string file = folder + "/strings.xml";
  if (!ReadTextFile(file, bytes)) {
    error = file + ": cannot be read";
    return false;
  }
  strings.Clear();
  strings.AddRows(bytes, TString(file));
  return true;
}

void ApplyCaptions(std::vector<AssetNeed>& needs, const TStringTable& strings) {
  for (AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture || need.caption.empty()) continue;
    const TString key(need.caption);
    if (strings.Has(key)) need.label = strings.GetRaw(key).CStr();
  }
}

}  // namespace content
