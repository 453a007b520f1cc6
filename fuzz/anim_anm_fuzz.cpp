// Animation descriptions in the binary ".anm" form, read through the file
// layer from a memory file, their picture loaded when they name "pic.png",
// then played.
#include <cstddef>
#include <cstdint>

#include "animplay.h"
#include "core/files/memoryfile.h"
#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetConfig("animreadoldscript", "1");
  RegisterMemoryFile("fuzz/anim.anm", data, uint32_t(size));
  {
    auto texture = std::make_shared<TAnimatedTexture>("fuzz/anim.anm");
    if (texture->ReadDescription(TString(), TString())) {
      for (int i = -1; i < texture->GetFrameCount() && i < 64; ++i) (void)texture->GetFrameRect(i);
      LoadPicture(*texture);
    }
    PlayEveryTimeline(*texture, data, size);
  }
  RegisterMemoryFile("fuzz/anim.anm", nullptr, 0);
  return 0;
}
