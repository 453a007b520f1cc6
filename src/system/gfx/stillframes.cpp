/*
 * Records a frame's clears and draws as marks and, while the frame is held, as calls that can be
 * replayed, then decides at its end how much must reach OpenGL. NoteClear and NoteDraw fill
 * still.marks and still.calls in step. EndFrame sets the marks against still.keptMarks and drops
 * the calls or has DrawHeldCalls replay them, clipped or whole. After a false from EndFrame,
 * FrameShown turns these marks into the kept ones and starts the next frame; after a true the next
 * frame has already started.
 */
#include <algorithm>
#include <cstring>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

// The 3 counts format, toon and spare. A field added to DrawState has to be added to this sum as
// well, and padding would let equal states compare as different.
static_assert(sizeof(DrawState) ==
                  sizeof(uint64_t) * kMaxStages +
                      sizeof(uint32_t) * (kMaxStages + int(RenderState::Count) +
                                          kMaxStages * (int(StageState::Count) + int(SamplerState::Count)) +
                                          kMaxLights + 3) +
                      sizeof(Matrix) * 3 + sizeof(Viewport) + sizeof(Rect) + sizeof(Light) * kMaxLights +
                      sizeof(Material) + sizeof(ToonConstants),
              "a draw state has no padding, so that two compare byte for byte");

// Leads each digested entry, so the words of a clear cannot equal those of a draw.
enum DigestEntry : uint32_t { kDigestClear = 1, kDigestDraw = 2 };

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

// Value-initialising first leaves spare at 0, which the byte comparison relies on. Textures go in
// by serial and generation, so new pixels in the same texture change the state's bytes; the
// pointers themselves must be kept separately by whoever wants to load the state again.
void DeviceCore::SaveDrawState(DrawState& s) const {
  s = DrawState{};
  for (int stage = 0; stage < kMaxStages; ++stage) {
    const Texture* texture = stageTextures[stage].get();
    s.textureSerial[stage] = texture ? texture->mSerial : 0;
    // The acquire pairs with the release increment made after an upload.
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

// Only the groups of state that differ are marked for the next draw: held
// frames go from one state to the next at nearly every draw, and each group
// marked costs OpenGL calls.
void DeviceCore::LoadDrawState(const DrawState& s, const std::shared_ptr<Texture>* textures) {
  // Compares bits, not numbers: 0.0 and -0.0 count as different, which at worst marks a group
  // needlessly. All comparisons must come before the copies below overwrite the current state.
  auto differs = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
  uint32_t dirt = 0;
  for (int i = 0; i < kRenderStateCount; ++i)
    if (renderStates[i] != s.renderStates[i]) dirt |= DirtOfRenderState(RenderState(i));
  if (differs(stageStates[0], s.stageStates[0])) dirt |= kDirtyCombiner;
  if (differs(world, s.world)) dirt |= kDirtyModelView;
  // Fixed-function OpenGL transforms a light's position by the model-view matrix in force when it
  // is set, so a new view means setting the lights again.
  if (differs(view, s.view)) dirt |= kDirtyModelView | kDirtyLights;
  if (differs(projection, s.projection)) dirt |= kDirtyProjection;
  if (differs(viewport, s.viewport)) {
    dirt |= kDirtyViewport;
    // A viewport that only moves leaves projection and toon alone; a new size marks both.
    if (viewport.width != s.viewport.width || viewport.height != s.viewport.height)
      dirt |= kDirtyProjection | kDirtyToon;
  }
  if (differs(scissor, s.scissor)) dirt |= kDirtyScissor;
  if (differs(material, s.material)) dirt |= kDirtyMaterial;
  if (differs(toonConstants, s.toonConstants)) dirt |= kDirtyToon;
  for (int i = 0; i < kMaxLights; ++i)
    if (differs(lights[i], s.lights[i]) || lightEnabled[i] != (s.lightEnabled[i] != 0)) dirt |= kDirtyLights;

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
  // Added to the marks already waiting, which may stem from changes no draw has taken up yet.
  dirty |= dirt;
}

// The mark is left even when the frame is not held, because the next frame is compared with it.
// Its reach is the whole target, so a changed clear damages the whole picture.
void DeviceCore::NoteClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  if (!still.enabled || still.spoiled) return;
  FrameDigest digest;
  digest.AddValue(ClearEntry{kDigestClear, flags, color, z, stencil});
  still.marks.push_back(CallMark{digest.Value(), Rect{0, 0, targetWidth, targetHeight}});
  if (!Holding()) return;
  HeldCall call;
  call.clearFlags = flags;
  call.clearColor = color;
  call.clearZ = z;
  call.clearStencil = stencil;
  still.calls.push_back(call);
}

// Leaves the mark of one draw and, in a held frame, copies its state, textures, vertices and
// indices, since the caller's memory need not outlive the call. For an indexed draw, count is the
// number of indices and vertexCount the number of vertices they span.
void DeviceCore::NoteDraw(PrimitiveType type, int count, const void* vertices, int stride, const uint16_t* indices,
                          int minIndex, int vertexCount) {
  if (!still.enabled || still.spoiled) return;
  DrawState state;
  SaveDrawState(state);
  // The states' digest is taken again only where they changed since the last draw.
  const bool changed = !still.lastStateWritten || std::memcmp(&state, &still.lastState, sizeof state) != 0;
  if (changed) {
    still.lastStateDigest = DigestOf(&state, sizeof state);
    still.lastState = state;
    still.lastStateWritten = true;
  }
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // Skips vertices below the lowest index: with minIndex 100 and a stride of 24 the kept bytes
  // start at 2400.
  const size_t first = indices ? size_t(minIndex) * size_t(stride) : 0;
  const int drawnVertices = indices ? vertexCount : count;
  const size_t vertexBytes = size_t(drawnVertices) * size_t(stride);
  const size_t indexBytes = indices ? size_t(count) * sizeof(uint16_t) : 0;
  still.frameBytes += vertexBytes + indexBytes;
  // The limit is 8,388,608 bytes of vertices and indices a frame. Past it the held calls are drawn
  // at once, and later notes return at the top until StartFrame clears spoiled.
  if (still.frameBytes > StillFrames::kMostFrameBytes) {
    SpoilFrame();
    return;
  }
  FrameDigest digest;
  digest.AddValue(DrawEntry{kDigestDraw, uint32_t(type), count, minIndex, indices ? vertexCount : 0, stride});
  digest.AddValue(still.lastStateDigest);
  digest.Add(bytes + first, vertexBytes);
  if (indices) digest.Add(indices, indexBytes);
  still.marks.push_back(
      CallMark{digest.Value(), ReachOfDraw(state, targetWidth, targetHeight, bytes + first, stride, drawnVertices)});
  if (!Holding()) return;
  // Consecutive draws with equal states share one entry. The test for empty guards the size() - 1
  // below, and the shared pointers keep the textures alive until the calls are drawn or dropped.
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
    // With minIndex 100, index 103 is kept as 3, which is why the replay passes 0 as its lowest
    // index.
    for (int i = 0; i < count; ++i) kept[i] = uint16_t(indices[i] - minIndex);
  }
  still.calls.push_back(call);
}

void DeviceCore::DrawHeld() { DrawHeldCalls(nullptr); }

// Within: every call that reaches the rectangle is drawn clipped to it, then
// the same for the next rectangle. A rectangle's pass starts from the
// frame's first clear, so rectangles may overlap.
void DeviceCore::DrawHeldCalls(const Damage* within) {
  // Before its first call a frame may stay held: nothing of it is missing.
  if (still.calls.empty()) return;
  still.holding = false;
  DrawState live;
  // The replay overwrites the device's current states, so they are set aside here and put back at
  // the end. A DrawState names textures only by number, hence the separate pointers.
  SaveDrawState(live);
  std::shared_ptr<Texture> liveTextures[kMaxStages];
  for (int stage = 0; stage < kMaxStages; ++stage) liveTextures[stage] = stageTextures[stage];
  // One empty rectangle makes the loop run exactly once for an unclipped replay; its value is not
  // read.
  static const std::vector<Rect> kWhole{Rect{}};
  for (const Rect& rect : within ? within->Rects() : kWhole) {
    if (within) {
      redrawClip = rect;
      clipping = true;
      dirty |= kDirtyScissor;
    }
    // No state has this index, so the first draw of each pass loads its own.
    size_t loaded = ~size_t{0};
    for (size_t i = 0; i < still.calls.size(); ++i) {
      const HeldCall& call = still.calls[i];
      // Mark i belongs to call i; EndFrame asks for a clipped replay only after
      // HeldFrameStartsClear has found both lists equally long.
      if (within && IsEmpty(Intersection(still.marks[i].reach, rect))) continue;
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
  }
  // The scissor is marked once more so that the clip does not linger into later draws.
  if (clipping) {
    clipping = false;
    dirty |= kDirtyScissor;
  }
  LoadDrawState(live, liveTextures);
  still.DropHeldCalls();
}

void DeviceCore::SpoilFrame() {
  DrawHeld();
  // Needed although DrawHeldCalls clears it too: with no calls held that returns early and leaves
  // holding set.
  still.holding = false;
  still.spoiled = true;
}

ShownPlace DeviceCore::PlaceOf(const Rect& to) const {
  ShownPlace place;
  SDL_GL_GetDrawableSize(window, &place.drawableWidth, &place.drawableHeight);
  place.to = to;
  return place;
}

// Whether a held frame's calls begin with a clear of the colours and depths
// of the whole picture: from there each pixel's colour is a matter of this
// frame's calls alone.
bool DeviceCore::HeldFrameStartsClear() const {
  // Fewer calls than marks means that part of the frame was drawn before its end, so the list no
  // longer starts at the frame's first call.
  if (still.calls.empty() || still.calls.size() != still.marks.size() || still.calls[0].draw) return false;
  const uint32_t flags = still.calls[0].clearFlags;
  return (flags & kClearTarget) && (flags & kClearZBuffer);
}

// True means the window already shows this frame and nothing needs presenting; false means the
// back buffer has been brought up to date and is to be shown.
bool DeviceCore::EndFrame(const Rect& to) {
  const ShownPlace place = PlaceOf(to);
  // A window whose size changed holds no picture of the device's.
  if (!backFramebuffer && !(place == still.shownPlace)) still.pictureKept = false;
  const bool compared = still.enabled && !still.spoiled && still.keptKnown;
  still.damage.Clear();
  if (compared) FindDamage(still.keptMarks, still.marks, still.damage);
  const double whole = double(Area(Rect{0, 0, params.backBufferWidth, params.backBufferHeight}));
  // On a 1280 by 720 picture, 552,960 damaged pixels give a share of 0.6: a held frame is still
  // redrawn in part, being below 0.9, but the next is not held, being above 0.5. A frame that
  // cannot be compared counts as wholly damaged.
  const double share = compared ? double(still.damage.Pixels()) / std::max(whole, 1.0) : 1.0;
  // Without a kept picture only a frame the same as the last is worth holding.
  still.heldNext = still.enabled && !still.spoiled && compared &&
                   (still.pictureKept ? share <= StillFrames::kHeldAfterShare : still.damage.Empty());
  if (!Holding()) return false;  // drawn as it came
  if (compared && still.damage.Empty()) {
    if (still.shownKnown && place == still.shownPlace) {
      // The window shows this very frame already.
      still.DropHeldCalls();
      // The kept marks stay as they are, since this frame's were equal to them.
      still.holding = still.heldNext;
      still.StartFrame();
      ++still.framesKept;
      return true;
    }
    if (still.pictureKept && backFramebuffer) {
      // Kept as it is: only the window needs it again.
      still.DropHeldCalls();
      still.holding = false;
      return false;
    }
  }
  if (compared && still.pictureKept && share < StillFrames::kInPartBelowShare && HeldFrameStartsClear()) {
    DrawHeldCalls(&still.damage);
    ++still.framesInPart;
    return false;
  }
  DrawHeld();
  return false;
}

void DeviceCore::FrameShown(const Rect& to) {
  // Has to be read before StartFrame, which clears spoiled.
  still.keptKnown = still.enabled && !still.spoiled;
  still.pictureKept = still.keptKnown && (backFramebuffer != 0 || windowKeepsPicture);
  still.shownKnown = still.keptKnown;
  still.shownPlace = PlaceOf(to);
  // Swapping hands the old list's storage to the next frame; StartFrame then empties it.
  still.keptMarks.swap(still.marks);
  still.holding = still.heldNext;
  still.StartFrame();
  ++still.framesShown;
}

// Drops held calls undrawn and cuts all ties to the last picture. The next frame is neither held
// nor compared, so it is drawn in full and shown.
void DeviceCore::ForgetShownFrame() {
  still.DropHeldCalls();
  still.holding = false;
  still.heldNext = false;
  still.keptKnown = false;
  still.pictureKept = false;
  still.shownKnown = false;
  still.keptMarks.clear();
  still.StartFrame();
}

}  // namespace sys::gfx
