// Animation descriptions in XML, read through the file layer from a memory
// file, their picture loaded when they name "pic.png", then played. The first
// byte switches "animreadoldscript".
#include <cstddef>
#include <cstdint>

#include "animplay.h"
#include "core/files/memoryfile.h"
#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SetConfig("animreadoldscript", data[0] & 1 ? "1" : "0");
  RegisterMemoryFile("fuzz/anim.xml", data + 1, uint32_t(size - 1));
  {
    auto texture = std::make_shared<TAnimatedTexture>("fuzz/anim?keepsurface");
    if (texture->ReadDescription(TString(), TString())) {
      for (int i = -2; i <= texture->GetFrameCount(); ++i) {
        texture->SetFrame(i);
        (void)texture->GetFrameRect(i);
        (void)texture->GetWidth();
      }
      LoadPicture(*texture);
    }
    PlayEveryTimeline(*texture, data, size);
  }
  RegisterMemoryFile("fuzz/anim.xml", nullptr, 0);
  return 0;
}
