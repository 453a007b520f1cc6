// The renderer's device back end: its state model (wanted against applied
// state, the caches of values sent), the blend modes, and its reaction to
// the device's life cycle.
#include "platform/rendererimpl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/assets/assetloaderlink.h"
#include "core/base/log.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/settings/configactions.h"
#include "core/settings/settings.h"
#include "platform/dxtexturedata.h"
#include "system/gfx/device.h"
#include "system/gfx/texture.h"

using sys::gfx::Blend;
using sys::gfx::RenderState;
using sys::gfx::SamplerState;
using sys::gfx::StageState;
using sys::gfx::TextureArg;
using sys::gfx::TextureOp;

namespace {

// Turns the renderer's wanted state into device calls and keeps the record of what was sent in
// step with the device. ApplyState compares Wanted() with mApplied and hands differences to the
// Apply methods. Those write through SetRenderStateCached and its siblings, which skip a value the
// caches hold, or through SetRenderStateDirect, which sends regardless. The order inside
// ApplyState matters, because the blend and stage set-up read fields of mApplied that earlier
// steps have just copied. OnDeviceEvent clears mApplied and the caches when the device's state can
// no longer be assumed, so that the next draw sends it afresh.
TRendererImpl* gImpl = nullptr;
// Borrowed from the instance that gImpl points to, so that the free function ReportDeviceError can
// reach the platform. The destructor clears both pointers together.
TRendererPlatform* gPlatformForErrors = nullptr;

constexpr int kCubeEdge = 128;

uint32_t Packed(const TColor& color) { return TColor32(color).argb; }

sys::gfx::ColorValue ColorOf(const TColor& c) { return {c.red, c.green, c.blue, c.alpha}; }
sys::gfx::Vector3 VectorOf(const TVec3& v) { return {v.x, v.y, v.z}; }

sys::gfx::Light DeviceLight(const TLight& light) {
  sys::gfx::Light out;
  // A type other than point or spot is sent as a directional light.
  out.type = light.type == TLight::kPoint  ? sys::gfx::LightType::Point
             : light.type == TLight::kSpot ? sys::gfx::LightType::Spot
                                           : sys::gfx::LightType::Directional;
  out.diffuse = ColorOf(light.diffuse);
  out.specular = ColorOf(light.specular);
  out.ambient = ColorOf(light.ambient);
  out.position = VectorOf(light.position);
  out.direction = VectorOf(light.direction);
  out.range = light.range;
  // The falloff is a constant here and is not read from the light.
  out.falloff = 1.0f;
  out.attenuation0 = light.attenuation0;
  out.attenuation1 = light.attenuation1;
  out.attenuation2 = light.attenuation2;
  out.theta = light.theta;
  out.phi = light.phi;
  return out;
}

sys::gfx::Material DeviceMaterial(const TMaterial& m) {
  return {ColorOf(m.diffuse), ColorOf(m.ambient), ColorOf(m.specular), ColorOf(m.emissive), m.power};
}

// A mode other than wrap or mirror ends as clamp.
uint32_t MapAddressMode(int32_t mode) {
  switch (mode) {
    case kAddressWrap: return uint32_t(sys::gfx::Address::Wrap);
    case kAddressMirror: return uint32_t(sys::gfx::Address::Mirror);
  }
  return uint32_t(sys::gfx::Address::Clamp);
}

// The blend factors of one mode while colour is written.
struct BlendRow {
  // With separate set, the alpha channel uses the SrcBlendAlpha and DestBlendAlpha factors that
  // ApplyBlendMode writes; otherwise it shares the colour factors.
  bool separate, enable;
  Blend source, destination;
};
// The index is the blend mode, so the order of rows is fixed. For source colour 0.8, source alpha
// 0.5 and destination 0.3, mode 0 gives 0.4 + 0.15 = 0.55, mode 2 gives 0.4 + 0.3 = 0.7, mode 3
// gives 0.3 x 0.2 = 0.06 and mode 4 gives 0.3 x 0.8 = 0.24.
constexpr BlendRow kBlendModes[7] = {
    {false, true, Blend::SrcAlpha, Blend::InvSrcAlpha},  // 0 alpha blending
    {false, false, Blend::One, Blend::Zero},             // 1 opaque copy (factors unchanged)
    {false, true, Blend::SrcAlpha, Blend::One},          // 2 additive, weighted by alpha
    {false, true, Blend::Zero, Blend::InvSrcColor},      // 3 darken by the inverse colour
    {false, true, Blend::Zero, Blend::SrcColor},         // 4 multiply
    {true, true, Blend::One, Blend::Zero},               // 5 replace colour
    {true, true, Blend::SrcAlpha, Blend::InvSrcAlpha},   // 6 alpha blending, own alpha rule
};

}  // namespace

TRendererImpl* GetRendererImpl() { return gImpl; }

void ReportDeviceError(uint32_t error, const char* module, int line) {
  if (error == sys::kGfxOutOfVideoMemory && gPlatformForErrors) gPlatformForErrors->OutOfVideoMemory();
  LogDxError(error, module, line);
}

void InstallRendererFactories() {
  // The maker passes no platform, so the constructor creates a plain TRendererPlatform itself.
  if (!HasRendererBackendFactory()) SetRendererBackendFactory([] { return std::make_unique<TRendererImpl>(); });
  if (!HasTextureDataFactory()) SetTextureDataFactory([] { return std::make_unique<TDxTextureData>(); });
}

// ---- life ------------------------------------------------------------------------

TRendererImpl::TRendererImpl(std::unique_ptr<TRendererPlatform> platform)
    : mPlatform(platform ? std::move(platform) : std::make_unique<TRendererPlatform>()) {
  // The newest instance takes over both globals; an older one that dies later must not clear them,
  // which is why the destructor compares gImpl with this.
  gImpl = this;
  gPlatformForErrors = mPlatform.get();
  // The cache arrays have no initialiser, so they must be filled before the first cached write
  // compares against them.
  ResetStateCaches();
  // The three actions capture this, so the destructor has to unregister them before the object
  // goes.
  RegisterConfigAction("collectdxspecs", [this](const TString&) { EnableResourceStats(true); });
  RegisterConfigAction("stopdxspecs", [this](const TString&) { EnableResourceStats(false); });
  RegisterConfigAction("dumpdxspecs", [this](const TString&) { ReadResourceStats(); });
}

TRendererImpl::~TRendererImpl() {
  UnregisterConfigAction("collectdxspecs");
  UnregisterConfigAction("stopdxspecs");
  UnregisterConfigAction("dumpdxspecs");
  // A pause made by device mode 4 is recorded only in this object. Without this call the loader
  // would stay paused after the back end is gone.
  ResumeLoader();
  // The cursor picture goes with the back end that set it.
  if (sys::gfx::Device* device = GetDevice()) device->ClearCursor();
  mSavedTarget.reset();
  mCubeMap.reset();
  if (gImpl == this) {
    gImpl = nullptr;
    gPlatformForErrors = nullptr;
  }
}

// Asked of the platform at each use instead of being kept, as the device can come and go. Null is
// a possible answer, which is why the callers that may run without a device test for it.
sys::gfx::Device* TRendererImpl::GetDevice() const { return mPlatform->GetDevice(); }

// Answers whether the call succeeded and reports a failure on the way, so callers can chain on the
// result. The line passed in is where Check was called; for cached writes that is inside
// WriteCached, not in the setter that asked.
bool TRendererImpl::Check(sys::DeviceError error, int line) {
  if (error == sys::kDeviceOk) return true;
  ReportDeviceError(error, "rendererimpl", line);
  return false;
}

// Without a device the limit is 0, so no primitive fits.
uint32_t TRendererImpl::GetMaxPrimitiveCount() {
  sys::gfx::Device* device = GetDevice();
  return device ? device->Caps().maxPrimitiveCount : 0;
}

// Without a device this answers false, the same as for a device that takes other sizes.
bool TRendererImpl::NeedsPow2Textures() const {
  sys::gfx::Device* device = GetDevice();
  return device && device->Caps().pow2Textures;
}

bool TRendererImpl::NeedsSquareTextures() const {
  sys::gfx::Device* device = GetDevice();
  return device && device->Caps().squareTextures;
}

// The clamp at 0 needs the old total, so a plain atomic add would not do. When another thread
// changes the total in between, the exchange fails, reloads total and the sum is worked out again.
// From 100, a delta of -150 stores 0, and a following +50 gives 50, not 0.
void TRendererImpl::SetTextureMemoryDelta(int64_t bytes) {
  int64_t total = mTextureMemory.load();
  while (!mTextureMemory.compare_exchange_weak(total, std::max<int64_t>(total + bytes, 0))) {
  }
}

// Only the key "failure" has an effect; other keys are ignored.
void TRendererImpl::SetOption(const TString& key, const TString& value) {
  if (key == "failure") WriteLog("DirectX Failure: %s", value);
}

// Answers "1" when the platform has no graphics or the setting "shutdown" is "1", and an empty
// string for a key other than "gfxnull".
TString TRendererImpl::GetOption(const TString& key) {
  if (key != "gfxnull") return TString();
  return (!mPlatform->HasGraphics() || GetConfig("shutdown") == "1") ? "1" : "0";
}

void TRendererImpl::EnableResourceStats(bool on) {
  if (on) WriteLog("Error creating D3DQUERYTYPE_RESOURCEMANAGER query: This requires that you're running the debug DX libs.");
}

// ---- caches ----------------------------------------------------------------------

void TRendererImpl::ResetStateCaches() {
  // Filling with the byte 0xCD makes each 32-bit slot equal kUnsetState, 0xCDCDCDCD. That number
  // must therefore not be used as a real state value, since WriteCached would take it as already
  // sent.
  std::memset(mRenderStateCache, 0xCD, sizeof(mRenderStateCache));
  std::memset(mStageCache, 0xCD, sizeof(mStageCache));
  std::memset(mSamplerCache, 0xCD, sizeof(mSamplerCache));
}

// One cached write: nothing when the slot holds the value; else the value is
// sent, and a refused write leaves the slot unset so that it is sent again.
template <typename Send>
bool TRendererImpl::WriteCached(uint32_t& slot, uint32_t value, uint64_t& counter, Send send) {
  if (slot == value) return true;
  sys::gfx::Device* device = GetDevice();
  // With no device the slot keeps its old content and the caller hears false, so nothing is
  // recorded as sent.
  if (!device) return false;
  slot = value;
  // Counts the attempt, so a write the device refuses is counted too.
  ++counter;
  if (Check(send(*device), __LINE__)) return true;
  slot = kUnsetState;
  return false;
}

bool TRendererImpl::SetRenderStateCached(RenderState state, uint32_t value) {
  // The remainder keeps the index inside the array. States whose numbers differ by a multiple of
  // 256 would share a slot and hide each other's writes, so state numbers need to stay below
  // kRenderStateSlots.
  return WriteCached(mRenderStateCache[uint32_t(state) % kRenderStateSlots], value, mCounts.renderStates,
                     [&](sys::gfx::Device& device) { return device.SetRenderState(state, value); });
}

bool TRendererImpl::SetTextureStageStateCached(int stage, StageState state, uint32_t value) {
  if (stage < 0 || stage >= kStages) return false;
  // Each stage owns a run of 64 slots: stage 2, state 5 is slot 2 x 64 + 5 = 133. The remainder
  // stops a large state number from reaching into the next stage's run.
  return WriteCached(mStageCache[stage * kStateSlots + int(state) % kStateSlots], value, mCounts.stageStates,
                     [&](sys::gfx::Device& device) { return device.SetStageState(stage, state, value); });
}

bool TRendererImpl::SetSamplerStateCached(int sampler, SamplerState state, uint32_t value) {
  // An index outside 0..7 is refused before it can address the cache, and nothing is sent.
  if (sampler < 0 || sampler >= kSamplers) return false;
  return WriteCached(mSamplerCache[sampler * kStateSlots + int(state) % kStateSlots], value, mCounts.samplerStates,
                     [&](sys::gfx::Device& device) { return device.SetSamplerState(sampler, state, value); });
}

// Sent whether or not the cache holds it; the cache follows.
bool TRendererImpl::SetRenderStateDirect(RenderState state, uint32_t value) {
  sys::gfx::Device* device = GetDevice();
  if (!device) return false;
  uint32_t& cached = mRenderStateCache[uint32_t(state) % kRenderStateSlots];
  ++mCounts.renderStates;
  bool sent = Check(device->SetRenderState(state, value), __LINE__);
  // The slot is updated even though it was not consulted, as a later cached write of the same
  // state relies on it. After a refusal it is unset, so that write is not skipped.
  cached = sent ? value : kUnsetState;
  return sent;
}

// ---- applying the wanted state ---------------------------------------------------

void TRendererImpl::BindTexture(const std::shared_ptr<TTexture>& texture) {
  // A null texture, or one whose data is not TDxTextureData, unbinds stage 0. No cache sits in
  // front of this call; boundTexture in the applied state is what lets ApplyState avoid some
  // repeats.
  sys::gfx::Device* device = GetDevice();
  if (!device) return;
  std::shared_ptr<sys::gfx::Texture> deviceTexture;
  if (texture)
    if (auto* data = dynamic_cast<TDxTextureData*>(texture->GetTextureData())) deviceTexture = data->GetDeviceTexture();
  ++mCounts.textures;
  Check(device->SetTexture(0, deviceTexture), __LINE__);
}

void TRendererImpl::ApplyState() {
  sys::gfx::Device* device = GetDevice();
  // While the device is lost nothing is sent or recorded, so the differences wait in the wanted
  // state for a later draw.
  if (!device || mDeviceLost) return;
  const TRenderState& w = Wanted();
  TRenderState& a = mApplied;
  bool changed = false;

  // The alpha factors of the blend mode depend on both writes.
  if (w.alphaWrite != a.alphaWrite) {
    a.alphaWrite = w.alphaWrite;
    // No wanted mode 0..6 equals -1, so ApplyBlendMode runs below even if the mode itself did not
    // change. With mode 0 kept and alphaWrite going from 1 to 0, it runs again and sends the alpha
    // factors Zero and One.
    a.blendMode = -1;
  }
  if (!(w.ambient == a.ambient)) {
    a.ambient = w.ambient;
    SetRenderStateDirect(RenderState::Ambient, Packed(w.ambient));
  }
  if (w.colorWrite != a.colorWrite) {
    a.colorWrite = w.colorWrite;
    a.blendMode = -1;
  }
  if (w.texture.get() != a.texture.get()) {
    a.texture = w.texture;
    if (!a.texture) {
      a.boundTexture.reset();
      BindTexture(nullptr);
    } else if (a.texture->IsKindOf(ProxyTextureClassId())) {
      // A proxy is drawn from its page, and several proxies can share one. Going from one proxy to
      // another on the same page changes a.texture but not a.boundTexture, so no bind is sent.
      std::shared_ptr<TTexture> page = a.texture->GetPageTexture();
      if (page.get() != a.boundTexture.get()) {
        a.boundTexture = page;
        BindTexture(page);
      }
    } else {
      a.boundTexture = a.texture;
      BindTexture(a.texture);
    }
    changed = true;
  }
  // In this form the applied field follows only when the write succeeded. A refused one still
  // differs and is tried again at the next draw.
  if (w.shadeMode != a.shadeMode && ApplyShadeMode(w.shadeMode)) {
    a.shadeMode = w.shadeMode;
    changed = true;
  }
  if (w.blendMode != a.blendMode && ApplyBlendMode(w.blendMode)) {
    a.blendMode = w.blendMode;
    changed = true;
  }
  // The threshold is cut to eight bits: 256 becomes 0, which ApplyAlphaTest takes as switching the
  // test off.
  if (w.alphaTest != a.alphaTest && ApplyAlphaTest(uint32_t(w.alphaTest) & 0xFF)) a.alphaTest = w.alphaTest;
  if (w.textureFilter != a.textureFilter && ApplyTextureFilter(w.textureFilter)) a.textureFilter = w.textureFilter;
  if (w.cullMode != a.cullMode && ApplyCullMode(w.cullMode)) a.cullMode = w.cullMode;
  // One comparison covers the whole address table; ApplyTextureAddress then finds the entries that
  // differ and records them itself.
  if (std::memcmp(w.address, a.address, sizeof(w.address)) != 0) ApplyTextureAddress();
  // Must follow the blend step, since the alpha stage is chosen from mApplied.blendMode.
  if (changed) SetupTextureStages();

  // The three depth states depend on both fields, so a change to either sends them together.
  // Direct3D writes no depth while ZEnable is off, so writing without testing enables it and lets
  // each pixel pass: depthTest 0 with depthWrite 1 gives ZEnable 1, ZWriteEnable 1 and ZFunc
  // Always.
  if (w.depthTest != a.depthTest || w.depthWrite != a.depthWrite) {
    a.depthTest = w.depthTest;
    a.depthWrite = w.depthWrite;
    bool test = w.depthTest == 1, write = w.depthWrite == 1;
    SetRenderStateDirect(RenderState::ZEnable, test || write);
    SetRenderStateDirect(RenderState::ZWriteEnable, write);
    SetRenderStateDirect(RenderState::ZFunc,
                         uint32_t(test ? sys::gfx::Compare::LessEqual : sys::gfx::Compare::Always));
  }
  // If a light could not be enabled, the material is left for the next draw; it still differs from
  // the applied one then.
  if (!ApplyLights()) return;
  if (w.material != a.material) {
    a.material = w.material;
    ++mCounts.materials;
    Check(device->SetMaterial(DeviceMaterial(w.material)), __LINE__);
  }
}

bool TRendererImpl::ApplyLights() {
  sys::gfx::Device* device = GetDevice();
  const TRenderState& w = Wanted();
  TRenderState& a = mApplied;
  if (a.lights.size() < w.lights.size()) {
    TLight unequal;
    // New entries get an ambient alpha of -1, which no ordinary light has. They therefore compare
    // unequal, and even a wanted light with default values reaches the device the first time.
    unequal.ambient.alpha = -1.0f;
    a.lights.resize(w.lights.size(), unequal);
  }
  for (size_t i = 0; i < w.lights.size(); ++i) {
    if (w.lights[i] == a.lights[i]) continue;
    a.lights[i] = w.lights[i];
    ++mCounts.lights;
    if (!w.lights[i].enabled) {
      Check(device->EnableLight(int(i), false), __LINE__);
      continue;
    }
    if (!Check(device->EnableLight(int(i), true), __LINE__)) return false;
    // A light whose values were refused is switched off again instead of shining with whatever the
    // device held for that index.
    if (!Check(device->SetLight(int(i), DeviceLight(w.lights[i])), __LINE__))
      Check(device->EnableLight(int(i), false), __LINE__);
  }
  return true;
}

bool TRendererImpl::ApplyShadeMode(int32_t mode) {
  if (!GetDevice()) return false;
  if (mode == kShadeFlat) return SetRenderStateDirect(RenderState::ShadeMode, uint32_t(sys::gfx::Shade::Flat));
  if (mode == kShadeGouraud) return SetRenderStateDirect(RenderState::ShadeMode, uint32_t(sys::gfx::Shade::Gouraud));
  // Other modes have no device shade state. Answering true lets ApplyState record them, and
  // PrepareDraw reads them from mApplied to choose toon or wireframe drawing.
  return true;
}

bool TRendererImpl::ApplyCullMode(int32_t mode) {
  sys::gfx::Cull cull = mode == kCullClockwise          ? sys::gfx::Cull::Clockwise
                        : mode == kCullCounterClockwise ? sys::gfx::Cull::CounterClockwise
                                                        : sys::gfx::Cull::None;
  return SetRenderStateDirect(RenderState::CullMode, uint32_t(cull));
}

bool TRendererImpl::ApplyAlphaTest(uint32_t threshold) {
  if (!GetDevice()) return false;
  // Zero means no test, and the reference and function can keep their old values. A threshold of
  // 128 lets pixels with alpha 128 to 255 through.
  if (threshold == 0) return SetRenderStateCached(RenderState::AlphaTestEnable, 0);
  bool ok = SetRenderStateCached(RenderState::AlphaTestEnable, 1);
  // The results are gathered with &=, so a refusal does not stop the writes after it. On the retry
  // the cache skips those that went through.
  ok &= SetRenderStateCached(RenderState::AlphaRef, threshold);
  ok &= SetRenderStateCached(RenderState::AlphaFunc, uint32_t(sys::gfx::Compare::GreaterEqual));
  return ok;
}

bool TRendererImpl::ApplyTextureFilter(int32_t filter) {
  // An unknown filter sends nothing but counts as applied, so ApplyState does not ask again at
  // each draw.
  if (filter != 0 && filter != 1) return true;
  uint32_t value = uint32_t(filter == 1 ? sys::gfx::Filter::Linear : sys::gfx::Filter::Point);
  bool ok = SetSamplerStateCached(0, SamplerState::MinFilter, value);
  ok &= SetSamplerStateCached(0, SamplerState::MagFilter, value);
  ok &= SetSamplerStateCached(0, SamplerState::MipFilter, value);
  return ok;
}

bool TRendererImpl::ApplyTextureAddress() {
  bool ok = true;
  for (int sampler = 0; sampler < kAddressSamplers; ++sampler) {
    for (int axis = 0; axis < 2; ++axis) {
      int32_t wanted = Wanted().address[sampler][axis];
      if (wanted == mApplied.address[sampler][axis]) continue;
      SamplerState state = axis == 0 ? SamplerState::AddressU : SamplerState::AddressV;
      // Recorded axis by axis, so after a refusal only the failed entry still differs and is
      // retried.
      if (SetSamplerStateCached(sampler, state, MapAddressMode(wanted)))
        mApplied.address[sampler][axis] = wanted;
      else
        ok = false;
    }
  }
  return ok;
}

bool TRendererImpl::ApplyBlendMode(int32_t mode) {
  if (!GetDevice()) return false;
  // Reads the applied flags, not the wanted ones; ApplyState has to copy both before it calls
  // this.
  const bool alphaWrite = mApplied.alphaWrite != 0, colorWrite = mApplied.colorWrite != 0;
  // The destination alpha: written from the source, or kept.
  const Blend keepSource = alphaWrite ? Blend::One : Blend::Zero;
  const Blend keepDestination = alphaWrite ? Blend::Zero : Blend::One;
  bool ok = SetRenderStateCached(RenderState::SrcBlendAlpha, uint32_t(keepSource));
  ok &= SetRenderStateCached(RenderState::DestBlendAlpha, uint32_t(keepDestination));
  if (!colorWrite) {
    // Colour stays untouched whatever the mode; only alpha may change.
    ok &= SetRenderStateCached(RenderState::SeparateAlphaBlendEnable, 1);
    // Zero times the source plus one times the destination leaves the colour as it was: 0.3 stays
    // 0.3. Blending must be on for these factors to count.
    ok &= SetRenderStateCached(RenderState::SrcBlend, uint32_t(Blend::Zero));
    ok &= SetRenderStateCached(RenderState::DestBlend, uint32_t(Blend::One));
    ok &= SetRenderStateCached(RenderState::AlphaBlendEnable, 1);
    return ok;
  }
  if (mode < 0 || mode > 6) {
    // The colour factors stay as they were; the applied state takes the mode anyway.
    WriteLog("Unknown blendMode %x", mode);
    // Because the mode is then recorded as applied, the message is not logged again at each draw
    // that keeps it.
    return true;
  }
  const BlendRow& row = kBlendModes[mode];
  ok &= SetRenderStateCached(RenderState::SeparateAlphaBlendEnable, row.separate);
  ok &= SetRenderStateCached(RenderState::AlphaBlendEnable, row.enable);
  // Mode 1 switches blending off, so its factors would have no effect. Leaving the old ones in
  // place saves writes when the previous mode returns.
  if (mode != 1) {
    ok &= SetRenderStateCached(RenderState::SrcBlend, uint32_t(row.source));
    ok &= SetRenderStateCached(RenderState::DestBlend, uint32_t(row.destination));
  }
  // Overrides the alpha factors written at the top, so it has to come after them. In Direct3D the
  // SrcAlphaSat factor is 1 for the alpha channel, so source alpha 0.5 over destination alpha 0.5
  // gives 0.5 x 1 + 0.5 x 0.5 = 0.75.
  if (mode == 6 && alphaWrite) {
    ok &= SetRenderStateCached(RenderState::SrcBlendAlpha, uint32_t(Blend::SrcAlphaSat));
    ok &= SetRenderStateCached(RenderState::DestBlendAlpha, uint32_t(Blend::DestAlpha));
  }
  return ok;
}

void TRendererImpl::SetupTextureStages() {
  // The white factor has alpha 255, which is what the modes that select TextureArg::Factor below
  // draw as alpha 1.
  SetRenderStateCached(RenderState::TextureFactor, 0xFFFFFFFF);
  SetTextureStageStateCached(0, StageState::ColorArg1, uint32_t(TextureArg::Texture));
  SetTextureStageStateCached(0, StageState::ColorArg2, uint32_t(TextureArg::Current));
  SetTextureStageStateCached(0, StageState::ColorOp, uint32_t(TextureOp::Modulate));
  const int32_t mode = mApplied.blendMode;
  if (mode == 1 || mode == 3) {
    // Alpha is forced to 1.
    SetTextureStageStateCached(0, StageState::AlphaArg1, uint32_t(TextureArg::Factor));
    SetTextureStageStateCached(0, StageState::AlphaOp, uint32_t(TextureOp::SelectArg1));
  } else if (mode == 5) {
    // The alpha comes from the texture alone, without a multiplication.
    SetTextureStageStateCached(0, StageState::AlphaArg1, uint32_t(TextureArg::Texture));
    SetTextureStageStateCached(0, StageState::AlphaOp, uint32_t(TextureOp::SelectArg1));
  } else {
    SetTextureStageStateCached(0, StageState::AlphaArg1, uint32_t(TextureArg::Texture));
    SetTextureStageStateCached(0, StageState::AlphaOp, uint32_t(TextureOp::Modulate));
  }
}

// ---- device life cycle -----------------------------------------------------------

void TRendererImpl::PauseLoader() {
  // The flag keeps pause and resume paired: repeated calls pause the loader once, and ResumeLoader
  // does nothing unless this object paused it.
  if (mLoaderPaused) return;
  GetAssetLoaderLink().Pause();
  mLoaderPaused = true;
}

void TRendererImpl::ResumeLoader() {
  if (!mLoaderPaused) return;
  mLoaderPaused = false;
  GetAssetLoaderLink().Resume();
}

void TRendererImpl::OnDeviceEvent(int mode) {
  if (mode == 1) ResumeLoader();
  // mDeviceMode still holds the previous mode here, so these tests look at transitions and must
  // stay above its update. The cube map is built when mode 0 follows mode 1, and only if none is
  // left.
  if (mode == 0 && mDeviceMode == 1) {
    if (!mCubeMap) CreateNormalizationCubeMap();
  } else if (mode == 4 && mDeviceMode != 4) {
    PauseLoader();
  }
  mDeviceMode = mode;
  if (mode == 1) {
    SetViewport(TRect(0, 0, mScreen.right, mScreen.bottom));
    // The applied lights are forgotten just below, so the device's lights are switched off to
    // match; ApplyState then enables those still wanted.
    if (sys::gfx::Device* device = GetDevice())
      for (size_t i = 0; i < Wanted().lights.size(); ++i) device->EnableLight(int(i), false);
    mApplied.Reset();
    // The caches must be unset before RestoreDeviceView, which sends the scissor switch through
    // them. A stale entry would make that write look unnecessary.
    ResetStateCaches();
    RestoreDeviceView();
  }
  // Drawing resumes once the device is back.
  if (mode == 0) mDeviceLost = false;
  if (mode == 2 || mode == 3 || mode == 4) {
    // The reference to the old target is dropped. An EndRenderTarget that comes afterwards sees
    // the flag cleared and does not set a target.
    mSavedTarget.reset();
    mHasSavedTarget = false;
  }
  if (mode == 3 || mode == 4) mCubeMap.reset();
}

// Makes the next draw send its state anew without a device event. The order is the same as for
// mode 1: first forget, then restore.
void TRendererImpl::ResetStateShadow() {
  mApplied.Reset();
  ResetStateCaches();
  RestoreDeviceView();
}

void TRendererImpl::RestoreDeviceView() {
  sys::gfx::Device* device = GetDevice();
  if (!device) return;
  // Transforms and the scissor rectangle are not part of what ApplyState compares, so they are
  // sent again from the copies kept here. A scissor rectangle without width is left out.
  for (int which = 0; which < 3; ++which) device->SetTransform(sys::gfx::Transform(which), DeviceMatrix(mTransforms[which]));
  if (mScissor.right > mScissor.left) SetScissorRect(mScissor);
}

// The normalisation cube map: each texel holds the unit vector from the
// cube's centre through it, each component c stored as (c + 1) / 2 x 255.
void TRendererImpl::CreateNormalizationCubeMap() {
  sys::gfx::Device* device = GetDevice();
  if (!device) return;
  sys::DeviceError error = sys::kDeviceOk;
  mCubeMap = device->CreateCubeTexture(kCubeEdge, 1, 0, TDxTextureData::GetAlphaFormat(),
                                       sys::gfx::TexturePool::Managed, &error);
  if (!mCubeMap) {
    Check(error, __LINE__);
    return;
  }
  std::vector<uint32_t> pixels(size_t(kCubeEdge) * kCubeEdge);
  const TSurfaceDesc desc{mCubeMap->Format(), kCubeEdge, kCubeEdge};
  for (int face = 0; face < 6; ++face) {
    for (int y = 0; y < kCubeEdge; ++y) {
      for (int x = 0; x < kCubeEdge; ++x) {
        // Samples at texel centres, so s and t stay inside -1..1: x = 0 gives 0.5 / 64 - 1 =
        // -0.992 and x = 127 gives 127.5 / 64 - 1 = 0.992.
        float s = (float(x) + 0.5f) / (kCubeEdge / 2.0f) - 1.0f, t = (float(y) + 0.5f) / (kCubeEdge / 2.0f) - 1.0f;
        TVec3 d;
        switch (face) {
          // The component fixed at 1 or -1 is the face's axis, in the Direct3D face order +X, -X,
          // +Y, -Y, +Z, -Z. The signs of s and t follow each face's orientation, so the cases
          // cannot be reordered.
          case 0: d = TVec3(1, -t, -s); break;
          case 1: d = TVec3(-1, -t, s); break;
          case 2: d = TVec3(s, 1, t); break;
          case 3: d = TVec3(s, -1, -t); break;
          case 4: d = TVec3(s, -t, 1); break;
          default: d = TVec3(-s, -t, -1); break;
        }
        d.Normalize();
        // The conversion cuts off the fraction: -1 becomes 0, 0 becomes 127 (from 127.5) and 1
        // becomes 255.
        auto encode = [](float c) { return int((c + 1.0f) * 0.5f * 255.0f); };
        pixels[size_t(y) * kCubeEdge + x] = TColor32(encode(d.x), encode(d.y), encode(d.z), 255).argb;
      }
    }
    sys::gfx::LockedRect locked;
    // A face that cannot be locked is skipped and the others are still filled.
    if (mCubeMap->Lock(sys::gfx::LockMode::WriteOnly, &locked, face) != sys::kDeviceOk) continue;
    TDxTextureData::ConvertPixels(TLockedSurface{locked.bits, locked.pitch * sys::gfx::BytesPerPixel(desc.format)},
                                  desc, kCubeEdge, kCubeEdge, false, pixels.data());
    mCubeMap->Unlock();
  }
}
