#pragma once
// Plays every timeline a description gave, on a clock stepped by the input,
// so that the fuzz targets reach the key-frame commands as well as the
// readers.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/anim/animatedtexture.h"
#include "core/anim/animationinstance.h"
#include "core/base/clock.h"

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
