#pragma once
// What the back buffer is given frame by frame, written down so that a frame
// is drawn again only where it differs from the picture shown, and one that
// does not differ at all is neither drawn nor shown again: an idle screen
// then costs the program's own work and the pixels that move, not the
// driver's work on the whole picture. Internal to the device (DeviceCore
// holds one).
//
// Every clear and draw of the back buffer between two presents leaves a mark
// (framedamage.h): the digest of the call, the states it draws with (the
// textures by identity and upload count) and the caller's vertices and
// indices, and the pixels it may reach. With keeping switched off nothing is
// written down. The device draws into a framebuffer of its own that keeps
// the picture from one frame to the next, and shows the whole of it at each
// present. Once a frame differed from the one before it in a small part of
// the picture, or not at all, the next frames are held: their calls are kept
// with copies of their states and vertices instead of reaching OpenGL. At the
// present a held frame's marks are set against the kept picture's: where
// they differ (where the calls that changed were and where they are now) the
// frame is drawn again, all its calls clipped to those rectangles, from the
// frame's first clear on; a frame with no differences, shown at the same
// place, is dropped. Whatever needs the held calls drawn first (a read of the
// back buffer, a render target, a texture written on the main context) draws
// them all at once, and the frame goes on unheld. A frame that drew into a
// render target is not compared: the marks do not know what the target holds.
#include <cstdint>
#include <memory>
#include <vector>

#include "system/gfx/framedamage.h"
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
  // The next frame is held after one whose damage covered at most this
  // share of the picture; after a larger one it is drawn as it comes, since
  // holding costs a copy of its vertices.
  static constexpr double kHeldAfterShare = 0.5;
  // A held frame is drawn again in part while its damage covers less than
  // this share; a larger one is drawn whole.
  static constexpr double kInPartBelowShare = 0.9;

  bool enabled = true;     // a benchmark's switch: off draws and shows every frame
  bool holding = false;    // this frame's calls are held
  bool spoiled = false;    // this frame cannot be compared with another
  bool keptKnown = false;  // keptMarks are what drew the picture last shown
  bool pictureKept = false;// the back-buffer framebuffer still holds that picture
  bool shownKnown = false; // the window shows that picture, at shownPlace
  bool heldNext = false;   // the frame after this one is held
  ShownPlace shownPlace;
  size_t frameBytes = 0;   // the vertices and indices it gave so far
  DrawState lastState{};   // the states of this frame's last draw
  Digest lastStateDigest;
  bool lastStateWritten = false;

  std::vector<CallMark> marks;      // this frame's, in order
  std::vector<CallMark> keptMarks;  // the picture's
  Damage damage;                    // this frame's against the picture

  std::vector<HeldCall> calls;  // when held, one a mark
  std::vector<DrawState> states;
  std::vector<std::shared_ptr<Texture>> textures;  // kMaxStages per held state
  std::vector<uint8_t> vertexData;
  std::vector<uint16_t> indexData;

  uint64_t framesShown = 0, framesKept = 0, framesInPart = 0;

  // The next frame starts its marks afresh.
  void StartFrame() {
    marks.clear();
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
