#pragma once
// The graphics device's state and its OpenGL side. Internal: Device forwards
// to it, Texture reaches it through the registry.
#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "system/gfx/device.h"
#include "system/gfx/glapi.h"
#include "system/gfx/loadercontext.h"
#include "system/gfx/pictureprogram.h"
#include "system/gfx/stillframes.h"
#include "system/gfx/texture.h"
#include "system/gfx/toonprogram.h"
#include "system/gfx/vertexlaps.h"

namespace sys::gfx {

// Shared by the device and its textures, so a texture can outlive the device
// and be released on any thread.
struct TextureRegistry {
  std::mutex lock;
  DeviceCore* core = nullptr;  // null once the device is gone
  std::unordered_set<Texture*> textures;
  // Objects released where they could not be deleted; the main context
  // deletes them at the next scene.
  std::vector<GLuint> deadTextures, deadFramebuffers, deadRenderbuffers;
  std::atomic<bool> hasDead{false};
  int defaultPoolTextures = 0;
  uint64_t videoMemory = 0;
  uint64_t videoMemoryLimit = 0;
  uint64_t nextSerial = 1;
  // Writes on the loader's context of textures already drawn (none should be).
  std::atomic<uint64_t> loaderWritesOfDrawn{0};
};

// Groups of state that changed since the last draw.
enum DirtyBits : uint32_t {
  kDirtyBlend = 1u << 0,
  kDirtyAlphaTest = 1u << 1,
  kDirtyDepth = 1u << 2,
  kDirtyCull = 1u << 3,
  kDirtyShade = 1u << 4,
  kDirtyFill = 1u << 5,
  kDirtyLighting = 1u << 6,  // GL_LIGHTING on or off
  kDirtyAmbient = 1u << 7,
  kDirtyCombiner = 1u << 8,
  kDirtyScissor = 1u << 9,
  kDirtyViewport = 1u << 10,
  kDirtyModelView = 1u << 11,
  kDirtyProjection = 1u << 12,
  kDirtyLights = 1u << 13,  // light parameters, given while the modelview is the view
  kDirtyMaterial = 1u << 14,
  kDirtyToon = 1u << 15,    // the program's constants or its target fix-up
  kDirtyAll = (1u << 16) - 1,
};

inline constexpr int kRenderStateCount = static_cast<int>(RenderState::Count);
inline constexpr int kStageStateCount = static_cast<int>(StageState::Count);
inline constexpr int kSamplerStateCount = static_cast<int>(SamplerState::Count);
inline constexpr uint64_t kNoTexture = ~uint64_t{0};

struct DeviceCore {
  ~DeviceCore();

  // ---- life cycle (device.cpp) ----
  DeviceError Open(SDL_Window* window, const DeviceParams& params);
  DeviceError Reset(const DeviceParams& params);
  void InitContextState();
  void ResetStates();
  DeviceError UseBackBuffer(const DeviceParams& params);
  // Whether frames go to the back-buffer framebuffer on a drawable of this
  // size: when it is not the back buffer's, or to keep the picture.
  bool NeedsBackFramebuffer(int width, int height) const;
  void DropBackFramebuffer();
  bool ShowBackBuffer(const Rect& to, int width, int height, bool smooth);
  void FollowDrawable();
  DeviceError BindTarget(const std::shared_ptr<Texture>& target);
  void DeleteDeadObjects();
  bool IsMainContextCurrent() const { return SDL_GL_GetCurrentContext() == context; }
  bool IsLoaderContextCurrent() const { return loader && SDL_GL_GetCurrentContext() == loader->mContext; }

  // ---- textures (devicetextures.cpp) ----
  std::shared_ptr<Texture> MakeTexture(int width, int height, int levels, uint32_t usage, PixelFormat format,
                                       TexturePool pool, bool cube, DeviceError* error);
  bool CanMake(PixelFormat format, uint32_t query) const;
  // Binds a texture for upload on whichever of the device's contexts is
  // current, keeping the main context's binding record true.
  void BindForUpload(GLenum target, GLuint name);
  void ReleaseTextureObjects(Texture& texture);  // registry lock held
  DeviceError EnsureFramebuffer(Texture& target);

  // ---- drawing (devicedraw.cpp) ----
  DeviceError Draw(PrimitiveType type, int primitiveCount, const void* vertices, int stride, const uint16_t* indices,
                   int minIndex, int vertexCount);
  // The OpenGL side of a draw that passed its checks (count vertices).
  DeviceError DrawNow(PrimitiveType type, int count, const void* vertices, const uint16_t* indices, int minIndex,
                      int vertexCount);
  DeviceError ClearNow(uint32_t flags, uint32_t color, float z, uint32_t stencil);
  // The depth and stencil clear held back until a draw tests depth, or the
  // framebuffer is left (device.cpp).
  void ClearHeld();
  void ApplyDirty(VertexFormat format, bool useToon, bool picture);
  // While clipping, clears and draws of the back buffer change only the
  // pixels inside redrawClip (a held frame drawn again in part).
  Rect redrawClip;
  bool clipping = false;
  // Stage 0's combiner, as the picture variant for it or to fixed function.
  void ApplyCombiner(bool picture);
  // Whether a pipeline mode draws through the picture programs.
  bool DrawsPictures(int mode) const;
  void UseProgram(GLuint program);
  void ApplyTransforms(VertexFormat format, bool lit);
  // The pixels OpenGL's viewport reaches past a viewport of that size on
  // each side, under a projection that keeps w at 1 or not (devicedraw.cpp).
  int ViewportMargin(int width, int height, bool flat) const;
  void ApplyLights();
  void BindStageTextures(bool useToon);
  void BindUnit(int unit, Texture* texture);
  void SelectUnit(int unit);
  // The vertex arrays at `vertices`: a pointer in memory, or with the stream
  // bound to GL_ARRAY_BUFFER an offset into it.
  void SetArrays(VertexFormat format, uintptr_t vertices);
  // The `bytes` from `first` on copied into the stream, and the arrays
  // pointed at them there (at the memory itself when the stream refuses).
  void SetStreamedArrays(VertexFormat format, const uint8_t* vertices, size_t first, size_t bytes);

  // ---- what the device was made with ----
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<LoaderContext> loader;
  std::shared_ptr<TextureRegistry> registry;
  DeviceParams params;
  DeviceCaps caps;
  PixelFormat backBufferFormat = PixelFormat::Unknown;
  int samples = 0;
  // A single-buffered window (the offscreen driver's) keeps what was drawn
  // into it from one frame to the next; a double-buffered one's back buffer
  // is undefined after each present.
  bool windowKeepsPicture = false;
  bool vsync = false;
  bool lost = false;
  bool inScene = false;

  // Drawn into instead of the window when the window's drawable is not the
  // back-buffer size (full screen at desktop size, a resized window), shown
  // scaled; and while still frames are kept on a double-buffered window,
  // where it keeps the picture from one frame to the next (without
  // multisampling, which it does not have).
  GLuint backFramebuffer = 0, backColor = 0, backDepth = 0;
  int drawableWidth = 0, drawableHeight = 0;

  // ---- current target ----
  std::shared_ptr<Texture> target;  // null: the back buffer
  GLuint framebuffer = 0;
  int targetWidth = 0, targetHeight = 0;
  bool flipped = false;  // render targets keep row 0 at the top

  // ---- states as the caller set them ----
  uint32_t renderStates[kRenderStateCount] = {};
  uint32_t stageStates[kMaxStages][kStageStateCount] = {};
  uint32_t samplerStates[kMaxStages][kSamplerStateCount] = {};
  std::shared_ptr<Texture> stageTextures[kMaxStages];
  Matrix world = Matrix::Identity(), view = Matrix::Identity(), projection = Matrix::Identity();
  Viewport viewport;
  Rect scissor;
  Light lights[kMaxLights];
  bool lightEnabled[kMaxLights] = {};
  Material material;
  VertexFormat format = VertexFormat::PositionColorTex;
  bool toon = false;
  ToonConstants toonConstants;
  uint32_t dirty = kDirtyAll;
  GLbitfield heldClear = 0;  // the depth and stencil bits of a clear not yet made
  float heldZ = 1.0f;
  GLint heldStencil = 0;
  int viewportMarginWanted = Device::kViewportMargin;
  int margin = 1;  // what the viewport and the projections were fixed up with
  // The driver's limits on viewports: their largest side, and where their
  // edges may lie.
  int maxViewportSize = 0;
  int viewportBoundsLow = 0, viewportBoundsHigh = 0;

  // ---- what OpenGL holds now (main context) ----
  int arraysFormat = -1;  // the layout whose client arrays are enabled
  int appliedMode = -1;   // the layout (0 with normals, 1 coloured, 2 pre-transformed), 3 toon
  bool stage0Textured = false;
  uint64_t boundSerial[kMaxStages];
  uint32_t boundGeneration[kMaxStages] = {};
  int activeUnit = 0;
  GLuint whiteTexture = 0;
  GLuint usedProgram = 0;  // 0: fixed function
  ToonProgram toonProgram;
  PicturePrograms pictures;  // none built: the coloured layouts draw under fixed function
  bool fixedFunctionPictures = false;  // a test switch: fixed function even with the programs

  // ---- frames in flight (device.cpp) ----
  // After each present: the frame goes to the driver at once (presenting an
  // offscreen surface does not send it), and waits there behind at most
  // kFramesInFlight - 1 others: the present waits until the frame that many
  // presents back is drawn. Fewer would stop the program at nearly every
  // frame it makes faster than the driver draws, and each stop costs it more
  // than the wait (it starts again on cold caches); the software driver
  // itself keeps about five.
  static constexpr int kFramesInFlight = 4;
  void FencePresentedFrame();
  void DropFrameFences();
  bool hasSync = false;
  GLsync frameFences[kFramesInFlight] = {};
  int nextFence = 0;

  // ---- the vertex stream (devicestream.cpp) ----
  // Every draw's vertices reach OpenGL through one buffer object used as a
  // ring: they are copied to its next free bytes and drawn from there. The
  // bytes of the frames the driver may still be drawing are never written
  // over (VertexLaps). Copies `bytes` from `data` to
  // `skip` bytes past a place in the stream and answers that place, the
  // vertex arrays' base; false when the stream cannot take them (the draw
  // then reads them where they are).
  bool StreamVertices(const void* data, size_t skip, size_t bytes, size_t* base);
  // At each present: what the oldest frame still drawing wrote is known.
  void StreamPresented();
  void DropStream();
  // The buffer the vertex arrays read from: the stream, or 0 for memory.
  void UseArrayBuffer(GLuint buffer);
  using VertexRunLaps = VertexLaps<kFramesInFlight>;
  GLuint streamBuffer = 0;
  VertexRunLaps streamLaps;
  bool streamMaps = false;          // ranges can be mapped without waiting for the driver
  Device::VertexPath vertexPath = Device::VertexPath::MappedRing;  // a test switch

  // The vertex ring: one buffer object kept mapped (ARB_buffer_storage),
  // handed out to callers to write their vertices into (VertexMemory) and
  // drawn from in place. It is reused under the same rule as the stream.
  uint8_t* HandOutVertices(size_t bytes);
  // Whether the vertices lie in what was handed out; the arrays' base in the
  // ring then.
  bool VerticesInRing(const uint8_t* vertices, size_t first, size_t bytes, size_t* base);
  void DropRing();
  bool ringMaps = false;            // buffers can be kept mapped
  GLuint ringBuffer = 0;
  uint8_t* ringMemory = nullptr;    // its mapping
  VertexRunLaps ringLaps;
  uint64_t ringHanded = 0, ringHandedEnd = 0;  // the last hand-out, laps included
  GLuint arrayBuffer = 0;           // bound to GL_ARRAY_BUFFER

  // ---- still frames (stillframes.cpp) ----
  // Whether the back buffer's calls are held now.
  bool Holding() const { return still.holding && still.enabled && !still.spoiled && !target && !lost; }
  // A clear or draw of the back buffer leaves its mark, and is held when the
  // frame is.
  void NoteClear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
  void NoteDraw(PrimitiveType type, int count, const void* vertices, int stride, const uint16_t* indices,
                int minIndex, int vertexCount);
  // The held calls reach OpenGL in their order; the frame goes on unheld.
  void DrawHeld();
  // The same, only inside the damage's rectangles when it is given.
  void DrawHeldCalls(const Damage* within);
  bool HeldFrameStartsClear() const;
  // DrawHeld, and the frame is one that is not compared (it drew into a
  // render target, whose pixels the marks do not know).
  void SpoilFrame();
  // At a present: true when the frame was dropped, held and the same as the
  // shown one at the same place; otherwise (false) its held calls are drawn
  // where they differ from the kept picture (or all of them), and the caller
  // shows the picture.
  bool EndFrame(const Rect& to);
  // After a frame was shown at `to`: its marks become the picture's.
  void FrameShown(const Rect& to);
  // Held calls are dropped and the next frame is drawn whole and shown,
  // whatever it holds (a reset, a loss, another framebuffer).
  void ForgetShownFrame();
  void SaveDrawState(DrawState& state) const;
  // The caller's states become the saved ones; what differs is marked dirty.
  void LoadDrawState(const DrawState& state, const std::shared_ptr<Texture>* textures);
  ShownPlace PlaceOf(const Rect& to) const;
  StillFrames still;

  SDL_Cursor* cursor = nullptr;  // the picture as the display shows it
  bool hasCursor = false;         // a picture of the device's is the cursor
  bool colorCursors = false;      // whether the display shows colour cursors
  bool cursorShown = true;
};

// The groups of OpenGL state a render state is applied with (devicestates.cpp).
uint32_t DirtOfRenderState(RenderState state);

// Unpacks 0xAARRGGBB into red, green, blue, alpha in 0..1.
void UnpackColor(uint32_t color, float out[4]);

}  // namespace sys::gfx
