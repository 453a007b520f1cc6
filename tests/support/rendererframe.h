#pragma once
// One frame through the renderer on a real device: the back buffer cleared to
// the colour, the drawing inside a 2D block.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/render/renderer.h"
#include "system/gfx/device.h"

template <typename Draw>
void DrawFrame(TRenderer* renderer, sys::gfx::Device* device, Draw draw, uint32_t clear = 0xFF000000) {
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, clear, 1.0f, 0), sys::kDeviceOk);
  ASSERT_TRUE(renderer->Begin2d());
  draw();
  renderer->End2d();
  renderer->EndDraw();
}
