// Toon shading: shade mode 3 draws vertex format 0 through the graphics
// layer's toon program.
//
// The formula is ours. Brightness is the world-space normal against the
// reversed direction of the first light that is on (0 where the surface faces
// away, and everywhere when no light is on). The ramp is read across its
// width at that brightness, halfway down: its left end gives the dark side,
// its right end the lit side, clamped and unfiltered so that its texels come
// out as bands, and never darker than 0.4. The colour is picture x material
// diffuse x light diffuse x band; alpha is the picture's. Ambient light and
// further lights take no part.
#include <algorithm>
#include <vector>

#include "core/render/texture.h"
#include "platform/dxtexturedata.h"
#include "platform/rendererimpl.h"
#include "system/gfx/device.h"

using sys::gfx::SamplerState;

namespace {

constexpr float kLeastBrightness = 0.4f;

void CopyRow(float out[4], const TVec4& row) {
  out[0] = row.x;
  out[1] = row.y;
  out[2] = row.z;
  out[3] = row.w;
}

TVec4 Channels(const TColor& color, float last) { return TVec4(color.red, color.green, color.blue, last); }

}  // namespace

bool TRendererImpl::SetupToonShading() {
  sys::gfx::Device* device = GetDevice();
  sys::gfx::ToonConstants constants;
  const TMat4 world = EngineMatrix(device->GetTransform(sys::gfx::Transform::World));
  const TMat4 view = EngineMatrix(device->GetTransform(sys::gfx::Transform::View));
  const TMat4 projection = EngineMatrix(device->GetTransform(sys::gfx::Transform::Projection));
  // The program dots each row with the position, so the rows are the columns
  // of the row-vector transform.
  const TMat4 transform = (world * view * projection).Transpose();
  const TMat4 inverseWorld = world.Inverse();
  for (int row = 0; row < 4; ++row) CopyRow(constants.vertex[row], transform.r[row]);
  for (int row = 0; row < 3; ++row) CopyRow(constants.vertex[4 + row], inverseWorld.r[row]);
  const std::vector<TLight>& lights = mApplied.lights;
  auto light = std::find_if(lights.begin(), lights.end(), [](const TLight& l) { return l.enabled; });
  if (light != lights.end()) {
    CopyRow(constants.vertex[7], TVec4(-light->direction, 1.0f));
    CopyRow(constants.vertex[8], TVec4(-light->direction, 1.0f));
    CopyRow(constants.pixel[3], Channels(light->diffuse, light->diffuse.alpha));
  }
  CopyRow(constants.pixel[2], Channels(mApplied.material.diffuse, kLeastBrightness));
  if (!Check(device->SetToonShading(constants), __LINE__)) return false;

  // The ramp loads at its first use, as the pictures of draws do. Without one
  // (or without a picture) the stage samples white; neither stage keeps what
  // an earlier draw put there.
  std::shared_ptr<sys::gfx::Texture> ramp;
  if (const std::shared_ptr<TTexture>& wanted = Wanted().rampTexture) {
    if (wanted->GetLoadState() == kAssetNotLoaded) wanted->EnsureLoaded();
    if (auto* data = dynamic_cast<TDxTextureData*>(wanted->GetTextureData())) ramp = data->GetDeviceTexture();
  }
  SetToonStageTexture(sys::gfx::kToonRampStage, ramp);
  // The program normalises its normals itself, so the normalisation cube map
  // never takes stage 0 from the texture the applied state says is there.
  SetToonStageTexture(sys::gfx::kToonPictureStage, device->GetTexture(0));

  const auto point = uint32_t(sys::gfx::Filter::Point), linear = uint32_t(sys::gfx::Filter::Linear);
  const auto clamp = uint32_t(sys::gfx::Address::Clamp), wrap = uint32_t(sys::gfx::Address::Wrap);
  const int rampStage = sys::gfx::kToonRampStage, pictureStage = sys::gfx::kToonPictureStage;
  // Clamped, full brightness stays on the ramp's lit end instead of wrapping
  // round to its dark one.
  SetSamplerStateCached(rampStage, SamplerState::AddressU, clamp);
  SetSamplerStateCached(rampStage, SamplerState::AddressV, clamp);
  SetSamplerStateCached(rampStage, SamplerState::MagFilter, point);
  SetSamplerStateCached(rampStage, SamplerState::MinFilter, point);
  SetSamplerStateCached(rampStage, SamplerState::MipFilter, uint32_t(sys::gfx::Filter::None));
  SetSamplerStateCached(pictureStage, SamplerState::AddressU, wrap);
  SetSamplerStateCached(pictureStage, SamplerState::AddressV, wrap);
  SetSamplerStateCached(pictureStage, SamplerState::MagFilter, linear);
  SetSamplerStateCached(pictureStage, SamplerState::MinFilter, linear);
  SetSamplerStateCached(pictureStage, SamplerState::MipFilter, linear);
  return true;
}

void TRendererImpl::SetToonStageTexture(int stage, const std::shared_ptr<sys::gfx::Texture>& texture) {
  sys::gfx::Device* device = GetDevice();
  if (device->GetTexture(stage) == texture) return;
  ++mCounts.textures;
  Check(device->SetTexture(stage, texture), __LINE__);
}
