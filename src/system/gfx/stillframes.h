#pragma once
// What the back buffer is given frame by frame, written down so that a frame
// that gives it exactly what the shown one did is neither drawn nor shown
// again: an idle screen then costs the program's own work, not the driver's.
// Internal to the device (DeviceCore holds one).
//
// Every clear and draw of the back buffer between two presents goes into the
// frame's digest: the call, the states it draws with (the textures by
// identity and upload count) and the caller's vertices and indices. A frame
// that changes costs that digest and nothing more; with keeping switched off
// nothing at all. Once a shown frame had the same digest as the one before
// it, the next frames are held: their calls are kept with copies of their
// states and vertices instead of reaching OpenGL. A held frame whose digest
// is the shown one's, on a window of the same size, is dropped at its
// present; any other is drawn then, as it would have been. Whatever needs the
// held calls drawn first (a read of the back buffer, a render target, a
// texture written on the main context) draws them at once, and the frame
// goes on unheld.
#include <cstdint>
#include <memory>
#include <vector>

#include "system/gfx/framedigest.h"
#include "system/gfx/gfxtypes.h"

namespace sys::gfx {

class Texture;

// The caller's states a draw reads, as plain words, so two of them compare
// byte for byte (no padding: every field is 4 or 8 bytes).
struct DrawState {
  uint64_t textureSerial[kMaxStages];
  uint32_t textureGeneration[kMaxStages];
  uint32_t renderStates[int(RenderState::Count)];
  uint32_t stageStates[kMaxStages][int(StageState::Count)];
  uint32_t samplerStates[kMaxStages][int(SamplerState::Count)];
  Matrix world, view, projection;
  Viewport viewport;
  Rect scissor;
  Light lights[kMaxLights];
  uint32_t lightEnabled[kMaxLights];
  Material material;
  ToonConstants toonConstants;
  uint32_t format;
  uint32_t toon;
  uint32_t spare;  // 0: fills the struct to its alignment
};

// One held call, its vertices and indices in the frame's arenas.
struct HeldCall {
  bool draw = false;
  uint32_t clearFlags = 0, clearColor = 0, clearStencil = 0;
  float clearZ = 0.0f;
  PrimitiveType type = PrimitiveType::TriangleList;
  int vertices = 0;      // drawn
  int vertexCount = 0;   // indexed: the vertices the indices reach, from 0
  size_t vertexOffset = 0, indexOffset = 0;
  bool indexed = false;
  size_t state = 0;      // into StillFrames::states
};

// The window and place a frame is shown at.
struct ShownPlace {
  int drawableWidth = 0, drawableHeight = 0;
  Rect to;
  bool operator==(const ShownPlace& other) const {
    return drawableWidth == other.drawableWidth && drawableHeight == other.drawableHeight &&
           to.left == other.to.left && to.top == other.to.top && to.right == other.to.right &&
           to.bottom == other.to.bottom;
  }
};

struct StillFrames {
  // A frame that gives more than this (a frame of large meshes) is never
  // held: such a frame is always drawn.
  static constexpr size_t kMostFrameBytes = size_t(8) << 20;

  bool enabled = true;     // a benchmark's switch: off draws and shows every frame
  bool holding = false;    // this frame's calls are held
  bool spoiled = false;    // this frame cannot be taken for the shown one
  bool shownKnown = false; // the shown frame's digest and place are known
  FrameDigest digest;      // this frame's so far
  size_t frameBytes = 0;   // the vertices and indices it gave so far
  Digest shownDigest;
  ShownPlace shownPlace;
  DrawState lastState{};   // the states last put into the digest
  bool lastStateWritten = false;

  std::vector<HeldCall> calls;
  std::vector<DrawState> states;
  std::vector<std::shared_ptr<Texture>> textures;  // kMaxStages per held state
  std::vector<uint8_t> vertexData;
  std::vector<uint16_t> indexData;

  uint64_t framesShown = 0, framesKept = 0;

  // Whether this frame gives the back buffer what the shown one gave it,
  // at the same place.
  bool RepeatsShown(const ShownPlace& place) const {
    return !spoiled && shownKnown && digest.Value() == shownDigest && place == shownPlace;
  }
  // The next frame starts its digest afresh.
  void StartFrame() {
    digest.Reset();
    frameBytes = 0;
    lastStateWritten = false;
    spoiled = false;
  }
  // The held calls go, undrawn.
  void DropHeldCalls() {
    calls.clear();
    states.clear();
    textures.clear();
    vertexData.clear();
    indexData.clear();
  }
};

}  // namespace sys::gfx
