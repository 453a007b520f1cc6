// Setting and reading states: each is checked, stored and marked for the
// next draw; a value equal to the stored one costs nothing more.
#include <cstring>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

// Nearly every setter here works in the same order: it refuses a bad index or value before
// anything is touched, compares the new value with the copy in DeviceCore, and writes it only on a
// difference. The marks are bits ORed into DeviceCore::dirty, so changes made between two draws
// add up. Textures, sampler states and the vertex format are stored without a mark. Getters read
// the same copies and so return the last accepted value, whether or not a draw has used it yet.
struct StateRule {
  uint32_t largest;  // values above are refused
  // Bits ORed into DeviceCore::dirty when the value changes; 0 stores the change without marking
  // anything, as for Clipping.
  uint32_t dirty;
};

// On/off states take exactly 0 or 1; a 2 is refused, not read as true.
constexpr uint32_t kSwitch = 1;
// No uint32_t exceeds this, so a colour is never refused.
constexpr uint32_t kAnyColor = 0xFFFFFFFF;
// One upper bound is enough only while the enumerators up to it have no gaps; one added beyond it
// is refused until the limit moves.
constexpr uint32_t kCompareLast = uint32_t(Compare::Always);
constexpr uint32_t kBlendLast = uint32_t(Blend::SrcAlphaSat);
constexpr uint32_t kDestBlendLast = uint32_t(Blend::DestAlpha);  // saturation is a source factor

// Indexed by RenderState.
constexpr StateRule kRules[kRenderStateCount] = {
    {kSwitch, kDirtyDepth},                           // ZEnable
    {kSwitch, kDirtyDepth},                           // ZWriteEnable
    {kCompareLast, kDirtyDepth},                      // ZFunc
    {kSwitch, kDirtyAlphaTest},                       // AlphaTestEnable
    {255, kDirtyAlphaTest},                           // AlphaRef
    {kCompareLast, kDirtyAlphaTest},                  // AlphaFunc
    {kSwitch, kDirtyBlend},                           // AlphaBlendEnable
    {kBlendLast, kDirtyBlend},                        // SrcBlend
    {kDestBlendLast, kDirtyBlend},                    // DestBlend
    {kSwitch, kDirtyBlend},                           // SeparateAlphaBlendEnable
    {kBlendLast, kDirtyBlend},                        // SrcBlendAlpha
    {kDestBlendLast, kDirtyBlend},                    // DestBlendAlpha
    {uint32_t(Cull::CounterClockwise), kDirtyCull},   // CullMode
    {uint32_t(Shade::Gouraud), kDirtyShade},          // ShadeMode
    {uint32_t(Fill::Wireframe), kDirtyFill},          // FillMode
    {kSwitch, kDirtyFill},                            // AntialiasedLineEnable
    {kSwitch, kDirtyLighting},                        // Lighting
    {kSwitch, kDirtyMaterial},                        // SpecularEnable
    {kSwitch, 0},                                     // Clipping
    {kAnyColor, kDirtyAmbient},                       // Ambient
    {kAnyColor, kDirtyCombiner},                      // TextureFactor
    {kSwitch, kDirtyScissor},                         // ScissorTestEnable
};

// Indexed by StageState, so the order must follow that enum. No dirty bits are listed because the
// stage states share kDirtyCombiner.
constexpr uint32_t kStageLimits[kStageStateCount] = {
    uint32_t(TextureOp::Modulate),  uint32_t(TextureArg::Factor), uint32_t(TextureArg::Factor),
    uint32_t(TextureOp::Modulate),  uint32_t(TextureArg::Factor), uint32_t(TextureArg::Factor),
};

// Indexed by SamplerState: two address modes, then three filters. An upper limit alone cannot
// refuse Filter::None, so SetSamplerState tests for it separately.
constexpr uint32_t kSamplerLimits[kSamplerStateCount] = {
    uint32_t(Address::Clamp), uint32_t(Address::Clamp), uint32_t(Filter::Linear), uint32_t(Filter::Linear),
    uint32_t(Filter::Linear),
};

// NaN fails both comparisons and is therefore out of range.
bool InUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

// Lets other code mark a state exactly as SetRenderState would. An index outside the table gives
// 0, which marks nothing.
uint32_t DirtOfRenderState(RenderState state) {
  const uint32_t index = static_cast<uint32_t>(state);
  return index < uint32_t(kRenderStateCount) ? kRules[index].dirty : 0;
}

// The index is tested before the table is read, and the unsigned cast turns a negative state into
// a large, refused one. For AlphaRef, 255 is stored and 256 is refused with the old value kept.
DeviceError Device::SetRenderState(RenderState state, uint32_t value) {
  uint32_t index = static_cast<uint32_t>(state);
  if (index >= uint32_t(kRenderStateCount) || value > kRules[index].largest) return kGfxInvalidCall;
  uint32_t& stored = mCore->renderStates[index];
  if (stored != value) {
    stored = value;
    // ORed, not assigned: marks left by earlier changes must survive until a draw has dealt with
    // them.
    mCore->dirty |= kRules[index].dirty;
  }
  return kDeviceOk;
}

// An unknown state reads as 0, which a caller cannot tell from a stored 0.
uint32_t Device::GetRenderState(RenderState state) const {
  uint32_t index = static_cast<uint32_t>(state);
  return index < uint32_t(kRenderStateCount) ? mCore->renderStates[index] : 0;
}

DeviceError Device::SetStageState(int stage, StageState state, uint32_t value) {
  uint32_t index = static_cast<uint32_t>(state);
  if (stage < 0 || stage >= kMaxStages || index >= uint32_t(kStageStateCount) || value > kStageLimits[index])
    return kGfxInvalidCall;
  uint32_t& stored = mCore->stageStates[stage][index];
  if (stored != value) {
    stored = value;
    // Only stage 0 marks the combiner; a change to a higher stage is stored and nothing more.
    if (stage == 0) mCore->dirty |= kDirtyCombiner;
  }
  return kDeviceOk;
}

// Sampling parameters are compared with the bound texture's at every draw,
// so nothing needs marking.
DeviceError Device::SetSamplerState(int sampler, SamplerState state, uint32_t value) {
  uint32_t index = static_cast<uint32_t>(state);
  if (sampler < 0 || sampler >= kMaxStages || index >= uint32_t(kSamplerStateCount) || value > kSamplerLimits[index])
    return kGfxInvalidCall;
  // Filter::None passes the table's limit for all three filters, but only the mip filter may have
  // it: magnifying and minifying need a real filter.
  if (state != SamplerState::MipFilter && value == uint32_t(Filter::None) &&
      (state == SamplerState::MagFilter || state == SamplerState::MinFilter))
    return kGfxInvalidCall;
  mCore->samplerStates[sampler][index] = value;
  return kDeviceOk;
}

// A null texture is accepted and empties the stage. The stage shares ownership, so a bound texture
// lives at least until it is replaced.
DeviceError Device::SetTexture(int stage, const std::shared_ptr<Texture>& texture) {
  if (stage < 0 || stage >= kMaxStages) return kGfxInvalidCall;
  // The registry leads back to the device that made the texture; one made by another device is
  // refused.
  if (texture && (!texture->IsDrawable() || !texture->mRegistry || texture->mRegistry->core != mCore.get()))
    return kGfxInvalidCall;
  // Setting the same texture again leaves the reference count alone.
  if (mCore->stageTextures[stage].get() != texture.get()) mCore->stageTextures[stage] = texture;
  return kDeviceOk;
}

const std::shared_ptr<Texture>& Device::GetTexture(int stage) const {
  // The result is a reference, so a stage out of range needs an empty pointer that outlives the
  // call.
  static const std::shared_ptr<Texture> kNone;
  return stage >= 0 && stage < kMaxStages ? mCore->stageTextures[stage] : kNone;
}

DeviceError Device::SetTransform(Transform which, const Matrix& matrix) {
  DeviceCore& core = *mCore;
  Matrix* stored = nullptr;
  uint32_t dirt = 0;
  switch (which) {
    case Transform::World: stored = &core.world; dirt = kDirtyModelView; break;
    // The view also marks the lights, because fixed-function OpenGL transforms a light's position
    // by the modelview matrix current when it is set.
    case Transform::View: stored = &core.view; dirt = kDirtyModelView | kDirtyLights; break;
    case Transform::Projection: stored = &core.projection; dirt = kDirtyProjection; break;
  }
  // Still null when the value matches no enumerator.
  if (!stored) return kGfxInvalidCall;
  // Compared bit by bit: 0.0 and -0.0 count as a change, which costs one needless update, while an
  // identical NaN does not.
  if (std::memcmp(stored, &matrix, sizeof(Matrix)) != 0) {
    *stored = matrix;
    core.dirty |= dirt;
  }
  return kDeviceOk;
}

Matrix Device::GetTransform(Transform which) const {
  switch (which) {
    case Transform::World: return mCore->world;
    case Transform::View: return mCore->view;
    case Transform::Projection: return mCore->projection;
  }
  return Matrix::Identity();
}

// The rectangle must lie wholly within the current target: on one 640 wide, x 100 with width 540
// fits and width 541 is refused. Zero sizes pass, and minZ may exceed maxZ.
DeviceError Device::SetViewport(const Viewport& v) {
  DeviceCore& core = *mCore;
  if (v.x < 0 || v.y < 0 || v.width < 0 || v.height < 0 || v.x + v.width > core.targetWidth ||
      v.y + v.height > core.targetHeight || !InUnitRange(v.minZ) || !InUnitRange(v.maxZ))
    return kGfxInvalidCall;
  Viewport& stored = core.viewport;
  if (std::memcmp(&stored, &v, sizeof(Viewport)) != 0) {
    // The target fix-up depends on the viewport's size.
    if (stored.width != v.width || stored.height != v.height) core.dirty |= kDirtyProjection | kDirtyToon;
    // Stored only after the sizes were compared, since the old size is lost here.
    stored = v;
    core.dirty |= kDirtyViewport;
  }
  return kDeviceOk;
}

Viewport Device::GetViewport() const { return mCore->viewport; }

// Takes any rectangle, even one beyond the target or an empty one.
DeviceError Device::SetScissorRect(const Rect& rect) {
  Rect& stored = mCore->scissor;
  if (std::memcmp(&stored, &rect, sizeof(Rect)) != 0) {
    stored = rect;
    mCore->dirty |= kDirtyScissor;
  }
  return kDeviceOk;
}

Rect Device::GetScissorRect() const { return mCore->scissor; }

// Only the index and type are checked. A change marks the lights even while this one is disabled.
DeviceError Device::SetLight(int index, const Light& light) {
  if (index < 0 || index >= kMaxLights || uint32_t(light.type) > uint32_t(LightType::Spot)) return kGfxInvalidCall;
  if (std::memcmp(&mCore->lights[index], &light, sizeof(Light)) != 0) {
    mCore->lights[index] = light;
    mCore->dirty |= kDirtyLights;
  }
  return kDeviceOk;
}

DeviceError Device::EnableLight(int index, bool enabled) {
  if (index < 0 || index >= kMaxLights) return kGfxInvalidCall;
  if (mCore->lightEnabled[index] != enabled) {
    mCore->lightEnabled[index] = enabled;
    mCore->dirty |= kDirtyLights;
  }
  return kDeviceOk;
}

DeviceError Device::SetMaterial(const Material& material) {
  if (std::memcmp(&mCore->material, &material, sizeof(Material)) != 0) {
    mCore->material = material;
    mCore->dirty |= kDirtyMaterial;
  }
  return kDeviceOk;
}

// A stride of 0 stands for a format that cannot be drawn. Choosing a format also ends toon
// shading, so SetToonShading has to come after this call.
DeviceError Device::SetVertexFormat(VertexFormat format) {
  if (VertexStride(format) == 0) return kGfxInvalidCall;
  mCore->format = format;
  mCore->toon = false;
  return kDeviceOk;
}

// The program is built on the first call that needs it, and later calls only switch it on and
// compare constants. A failed build leaves the format and the toon flag as they were.
DeviceError Device::SetToonShading(const ToonConstants& constants) {
  if (!mCore->caps.toonShading) return kGfxNotAvailable;
  if (!mCore->toonProgram.program) {
    if (!mCore->toonProgram.Build()) {
      mCore->caps.toonShading = false;  // the driver refused it: no second try
      return kGfxNotAvailable;
    }
    mCore->usedProgram = 0;  // building it leaves none in use
  }
  // Stays set until SetVertexFormat clears it.
  mCore->toon = true;
  if (std::memcmp(&mCore->toonConstants, &constants, sizeof(ToonConstants)) != 0) {
    mCore->toonConstants = constants;
    mCore->dirty |= kDirtyToon;
  }
  return kDeviceOk;
}

}  // namespace sys::gfx
