#pragma once
// What the animation targets share: every timeline a description gave played
// on a clock stepped by the input, so that the fuzz targets reach the
// key-frame commands as well as the readers; and the description's picture
// loaded when it names "pic.png" (a 4 x 4 picture beside it), with the frames
// checked against it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "core/anim/animatedtexture.h"
#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/files/memoryfile.h"
#include "core/render/texturedata.h"

// Pictures without a device keep their size only, all the checks need.
class SizeOnlyTextureData : public TTextureData {
 public:
  void ReleaseDeviceObjects() override {}
  void Restore() override {}
  bool UploadRect(int, int, const uint32_t*) override { return true; }
  bool SetSize(int width, int height, bool) override {
    mWidth = mDeviceWidth = uint32_t(width);
    mHeight = mDeviceHeight = uint32_t(height);
    return true;
  }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  void Clear() override {}
  bool Lock(uint32_t**, int*, int) override { return false; }
  void Unlock() override {}
};

// Loads the picture of a description read into the texture (beside it in
// "fuzz/"). Whatever the frames say, a texture that loads has no more frames
// than its bound, none larger than its picture, and its distinct frame
// rectangles are no larger than the picture together: each becomes an atlas
// picture of its own, shared by the frames that show it again.
inline void LoadPicture(TAnimatedTexture& texture) {
  static const uint8_t kPicture[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
      0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49,
      0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0xa1, 0xa1, 0xf1, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x6c, 0x38,
      0x21, 0x71, 0xb1, 0x2c, 0x05, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  static const bool ready = [] {
    SetTextureDataFactory([] { return std::make_unique<SizeOnlyTextureData>(); });
    RegisterMemoryFile("fuzz/pic.png", kPicture, uint32_t(sizeof kPicture));
    return true;
  }();
  (void)ready;
  if (!texture.LoadImages()) return;
  if (texture.GetData().frames.size() > TAnimatedTexture::kMaxFrames) __builtin_trap();
  std::set<std::array<int32_t, 4>> rects;
  for (const TAnimFrame& frame : texture.GetData().frames) {
    if (frame.w <= 0 || frame.h <= 0) continue;
    if (int64_t(frame.w) * frame.h > 16) __builtin_trap();
    rects.insert({frame.x, frame.y, frame.w, frame.h});
  }
  int64_t area = 0;
  for (const std::array<int32_t, 4>& rect : rects) area += int64_t(rect[2]) * rect[3];
  if (area > 16) __builtin_trap();
  texture.GetData().SetSourceImage(nullptr);
}

inline void PlayEveryTimeline(TAnimatedTexture& texture, const uint8_t* steps, size_t count) {
  std::shared_ptr<TClock> clock = TClock::Create();
  for (const auto& [name, animation] : texture.GetData().animations) {
    clock->SetTime(0);
    auto instance = T2dAnimationInstance::Create(animation, clock);
    uint32_t now = 0;
    for (size_t i = 0; i < 24; ++i) {
      const uint8_t step = count ? steps[i % count] : 16;
      now += step * 3u;
      clock->SetTime(now);
      if (step == 0xFF) instance->Pause(!instance->IsPaused());
      if (step == 0xFE) instance->Seek(0.25f);
      instance->Update();
      (void)instance->GetCurrentFrame();
    }
  }
}
