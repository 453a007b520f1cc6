#include <cstring>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

static_assert(sizeof(DrawState) ==
                  sizeof(uint64_t) * kMaxStages +
                      sizeof(uint32_t) * (kMaxStages + int(RenderState::Count) +
                                          kMaxStages * (int(StageState::Count) + int(SamplerState::Count)) +
                                          kMaxLights + 3) +
                      sizeof(Matrix) * 3 + sizeof(Viewport) + sizeof(Rect) + sizeof(Light) * kMaxLights +
                      sizeof(Material) + sizeof(ToonConstants),
              "a draw state has no padding, so that two compare byte for byte");

enum DigestEntry : uint32_t { kDigestClear = 1, kDigestDraw = 2, kDigestState = 3 };

// What a clear or a draw is, apart from its states and vertices: plain words.
struct ClearEntry {
  uint32_t entry, flags, color;
  float z;
  uint32_t stencil;
};
struct DrawEntry {
  uint32_t entry, type;
  int32_t count, minIndex, vertexCount, stride;
};

}  // namespace

void DeviceCore::SaveDrawState(DrawState& s) const {
  s = DrawState{};
  for (int stage = 0; stage < kMaxStages; ++stage) {
    const Texture* texture = stageTextures[stage].get();
    s.textureSerial[stage] = texture ? texture->mSerial : 0;
    s.textureGeneration[stage] = texture ? texture->mGeneration.load(std::memory_order_acquire) : 0;
  }
  std::memcpy(s.renderStates, renderStates, sizeof s.renderStates);
  std::memcpy(s.stageStates, stageStates, sizeof s.stageStates);
  std::memcpy(s.samplerStates, samplerStates, sizeof s.samplerStates);
  s.world = world;
  s.view = view;
  s.projection = projection;
  s.viewport = viewport;
  s.scissor = scissor;
  for (int i = 0; i < kMaxLights; ++i) {
    s.lights[i] = lights[i];
    s.lightEnabled[i] = lightEnabled[i] ? 1 : 0;
  }
  s.material = material;
  s.toonConstants = toonConstants;
  s.format = uint32_t(format);
  s.toon = toon ? 1 : 0;
}

void DeviceCore::LoadDrawState(const DrawState& s, const std::shared_ptr<Texture>* textures) {
  for (int stage = 0; stage < kMaxStages; ++stage) stageTextures[stage] = textures[stage];
  std::memcpy(renderStates, s.renderStates, sizeof s.renderStates);
  std::memcpy(stageStates, s.stageStates, sizeof s.stageStates);
  std::memcpy(samplerStates, s.samplerStates, sizeof s.samplerStates);
  world = s.world;
  view = s.view;
  projection = s.projection;
  viewport = s.viewport;
  scissor = s.scissor;
  for (int i = 0; i < kMaxLights; ++i) {
    lights[i] = s.lights[i];
    lightEnabled[i] = s.lightEnabled[i] != 0;
  }
  material = s.material;
  toonConstants = s.toonConstants;
  format = VertexFormat(s.format);
  toon = s.toon != 0;
  dirty = kDirtyAll;
}

void DeviceCore::NoteClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  if (!still.enabled || still.spoiled) return;
  still.digest.AddValue(ClearEntry{kDigestClear, flags, color, z, stencil});
  if (!Holding()) return;
  HeldCall call;
  call.clearFlags = flags;
  call.clearColor = color;
  call.clearZ = z;
  call.clearStencil = stencil;
  still.calls.push_back(call);
}

void DeviceCore::NoteDraw(PrimitiveType type, int count, const void* vertices, int stride, const uint16_t* indices,
                          int minIndex, int vertexCount) {
  if (!still.enabled || still.spoiled) return;
  DrawState state;
  SaveDrawState(state);
  // The states go in only where they changed since the last draw.
  const bool changed = !still.lastStateWritten || std::memcmp(&state, &still.lastState, sizeof state) != 0;
  if (changed) {
    still.digest.AddValue(kDigestState);
    still.digest.AddValue(state);
    still.lastState = state;
    still.lastStateWritten = true;
  }
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  const size_t first = indices ? size_t(minIndex) * size_t(stride) : 0;
  const size_t vertexBytes = size_t(indices ? vertexCount : count) * size_t(stride);
  const size_t indexBytes = indices ? size_t(count) * sizeof(uint16_t) : 0;
  still.digest.AddValue(DrawEntry{kDigestDraw, uint32_t(type), count, minIndex, indices ? vertexCount : 0, stride});
  still.digest.Add(bytes + first, vertexBytes);
  if (indices) still.digest.Add(indices, indexBytes);
  still.frameBytes += vertexBytes + indexBytes;
  if (still.frameBytes > StillFrames::kMostFrameBytes) {
    SpoilFrame();
    return;
  }
  if (!Holding()) return;
  if (changed || still.states.empty()) {
    still.states.push_back(state);
    for (const std::shared_ptr<Texture>& texture : stageTextures) still.textures.push_back(texture);
  }
  HeldCall call;
  call.draw = true;
  call.type = type;
  call.vertices = count;
  call.vertexCount = indices ? vertexCount : 0;
  call.indexed = indices != nullptr;
  call.state = still.states.size() - 1;
  call.vertexOffset = still.vertexData.size();
  still.vertexData.insert(still.vertexData.end(), bytes + first, bytes + first + vertexBytes);
  if (indices) {
    // Counted from the first vertex kept.
    call.indexOffset = still.indexData.size();
    still.indexData.resize(call.indexOffset + size_t(count));
    uint16_t* kept = still.indexData.data() + call.indexOffset;
    for (int i = 0; i < count; ++i) kept[i] = uint16_t(indices[i] - minIndex);
  }
  still.calls.push_back(call);
}

void DeviceCore::DrawHeld() {
  still.holding = false;
  if (still.calls.empty()) return;
  DrawState live;
  SaveDrawState(live);
  std::shared_ptr<Texture> liveTextures[kMaxStages];
  for (int stage = 0; stage < kMaxStages; ++stage) liveTextures[stage] = stageTextures[stage];
  size_t loaded = ~size_t{0};
  for (const HeldCall& call : still.calls) {
    if (!call.draw) {
      ClearNow(call.clearFlags, call.clearColor, call.clearZ, call.clearStencil);
      continue;
    }
    if (call.state != loaded) {
      LoadDrawState(still.states[call.state], &still.textures[call.state * kMaxStages]);
      loaded = call.state;
    }
    const uint8_t* vertices = still.vertexData.data() + call.vertexOffset;
    const uint16_t* indices = call.indexed ? still.indexData.data() + call.indexOffset : nullptr;
    DrawNow(call.type, call.vertices, vertices, indices, 0, call.vertexCount);
  }
  LoadDrawState(live, liveTextures);
  still.DropHeldCalls();
}

void DeviceCore::SpoilFrame() {
  DrawHeld();
  still.spoiled = true;
}

ShownPlace DeviceCore::PlaceOf(const Rect& to) const {
  ShownPlace place;
  SDL_GL_GetDrawableSize(window, &place.drawableWidth, &place.drawableHeight);
  place.to = to;
  return place;
}

bool DeviceCore::DropRepeatedFrame(const Rect& to) {
  if (!still.holding || !still.RepeatsShown(PlaceOf(to))) {
    DrawHeld();
    return false;
  }
  // The window shows this very frame already.
  still.DropHeldCalls();
  still.StartFrame();
  ++still.framesKept;
  return true;
}

void DeviceCore::FrameShown(const Rect& to) {
  const ShownPlace place = PlaceOf(to);
  still.holding = still.enabled && still.RepeatsShown(place);
  still.shownKnown = still.enabled && !still.spoiled;
  still.shownDigest = still.digest.Value();
  still.shownPlace = place;
  still.StartFrame();
  ++still.framesShown;
}

void DeviceCore::ForgetShownFrame() {
  still.DropHeldCalls();
  still.holding = false;
  still.shownKnown = false;
  still.StartFrame();
}

}  // namespace sys::gfx
