// The content tool's readers of text descriptions: the manifest form (layout
// descriptions are written in it), the looks, the names a script spells out,
// the sounds and the animations. The first byte picks the reader ('0' to '4',
// any other byte by its value), the rest is the text. The pictures a script
// names are sorted into faces and the pictures they follow. What reads as a
// manifest must survive its own text form unchanged and name nothing outside
// the data folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "animgen.h"
#include "datanames.h"
#include "game/content/names/assetneed.h"
#include "looks.h"
#include "scriptnames.h"
#include "soundgen.h"

namespace {

void Manifest(const std::string& text) {
  std::vector<AssetNeed> needs, again;
  std::string error;
  if (!ParseManifest(text, needs, error)) return;
  if (!ParseManifest(FormatManifest(needs), again, error) || again != needs) std::abort();
  for (const AssetNeed& need : needs) {
    if (!IsDataFolderName(need.name) || (!need.of.empty() && !IsDataFolderName(need.of))) std::abort();
    if (AssetFile(need).empty()) std::abort();
  }
}

void Looks(const std::string& text) {
  content::Looks looks;
  std::string error;
  if (content::ParseLooks(text, "looks.txt", looks, error) && looks.font.find('/') != std::string::npos) std::abort();
}

void Script(const std::string& text) {
  for (const content::ScriptName& found : content::FindScriptNames(text)) {
    if (found.name.empty() || found.line < 1) std::abort();
    if (found.kind != AssetKind::kPicture) continue;
    AssetNeed need;
    need.name = found.name;
    std::vector<AssetNeed> needs;
    content::AddScriptPicture(need, needs);
    // A face follows a picture listed before it, in the same folder.
    if (needs.size() == 2 && (needs[0].name.empty() || needs[1].of != needs[0].name)) std::abort();
  }
}

void Sounds(const std::string& text) {
  std::vector<soundgen::SoundSpec> specs;
  std::string error;
  soundgen::ParseDescriptions(text, specs, error);
}

void Animation(const std::string& text) {
  animgen::Spec spec;
  std::string error;
  if (animgen::ParseSpec(text, spec, error)) animgen::MakeXml(spec, "strip.png");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch ((data[0] + 2) % 5) {  // '0' -> 0
    case 0: Manifest(text); break;
    case 1: Looks(text); break;
    case 2: Script(text); break;
    case 3: Sounds(text); break;
    default: Animation(text); break;
  }
  return 0;
}
