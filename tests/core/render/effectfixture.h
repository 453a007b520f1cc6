#pragma once
// What the effect tests share: effects saved through the message's bytes,
// and pictures put in the game's data on the test device.
#include <string>

#include "core/files/assetindex.h"
#include "core/image/imagefixtures.h"
#include "core/proto/effect.pb.h"
#include "core/render/effect.h"
#include "support/devicekit.h"

// Saved, written to bytes, parsed again.
inline VxProtoBuf::Effect ThroughBytes(const TEffect& effect) {
  VxProtoBuf::Effect saved;
  effect.Save(saved);
  VxProtoBuf::Effect parsed;
  EXPECT_TRUE(parsed.ParseFromString(saved.SerializeAsString()));
  return parsed;
}

class EffectDataTest : public DeviceTest {
 protected:
  // A picture in the game's data; its name.
  TString PutData(const std::string& name) {
    Write("assets/" + name, RgbaPng(4, 4, [](uint32_t, uint32_t) { return 0xFF102030u; }));
    IndexAssetFolder("assets", TString());
    return TString(name.c_str());
  }
};
