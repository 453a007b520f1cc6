#pragma once
// The graphics device: a fixed-function 3D device on an OpenGL 2.1
// compatibility context of an SDL window. It keeps the device's conventions:
// target pixels have their centres on integer coordinates with rows from the
// top (in render targets too), clip depth runs 0..w, matrices are row-major
// for row vectors. States are stored when set and reach OpenGL at the next
// draw, only where they changed; setting a value twice costs a comparison.
//
// Main thread only, except what Texture and LoaderContext allow. Every call
// that can fail answers a sys::DeviceError (kDeviceOk on success).
#include <cstdint>
#include <memory>
#include <string>

#include "system/gfx/gfxtypes.h"
#include "system/os/deviceerror.h"

struct SDL_Window;

namespace sys::gfx {

class LoaderContext;
class Texture;
struct DeviceCore;

struct DeviceParams {
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  int multisample = 0;  // samples per pixel; 0 or 1 for none
  bool vsync = true;
};

struct DeviceCaps {
  uint32_t maxPrimitiveCount = 0;  // per draw call
  int maxTextureSize = 0;
  int maxTextureUnits = 0;
  bool pow2Textures = false;       // sizes must be powers of two
  bool squareTextures = false;     // width must equal height
  bool alphaTestGreaterEqual = false;
  bool dynamicTextures = false;
  bool renderTargetTextures = false;
  bool toonShading = false;        // the toon program can run (compiled at its first use)
  bool resourceStats = false;      // a resource-manager statistics query
  uint32_t pixelShaderVersion = 0; // 0xFFFF0200 for 2.0; 0 without shaders
  uint32_t vertexShaderVersion = 0;// 0xFFFE0200 for 2.0
  std::string vendor, renderer, version;
};

class Device {
 public:
  // Makes the device on a window created with WindowFlags() after
  // SetWindowAttributes(params.multisample); its context becomes current on
  // the calling thread, and a loader context is made beside it. Fails with
  // kGfxNotAvailable when the window's context lacks what the device needs
  // or has another number of samples than asked for (the caller then tries a
  // lower level on a new window), kGfxInvalidCall for bad parameters.
  static std::unique_ptr<Device> Create(SDL_Window* window, const DeviceParams& params, DeviceError* error);
  // Textures still held elsewhere lose their device objects; the loader
  // thread must have unbound its context.
  ~Device();

  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // ---- Device and its life cycle ----
  const DeviceCaps& Caps() const;
  int BackBufferWidth() const;
  int BackBufferHeight() const;
  PixelFormat BackBufferFormat() const;  // X8R8G8B8 on an 8-bit window without alpha
  int MultisampleLevel() const;          // samples per pixel in use, 0 for none
  bool HasVsync() const;                 // presenting waits for the display
  // null when the hidden window or shared context could not be made.
  LoaderContext* GetLoaderContext() const;

  // kDeviceOk, or kGfxDeviceNotReset once the device is lost.
  DeviceError CheckState() const;
  // From now on the device is lost: BeginScene and Present answer
  // kGfxDeviceLost, other drawing does nothing, until Reset.
  void SimulateLoss();
  // Takes a new back-buffer size and vsync (after the window was resized)
  // and ends a loss. Every state, transform, light, stage texture and the
  // render target go back to their defaults. Fails with kGfxInvalidCall while
  // a Default-pool texture still exists, kGfxNotAvailable for another
  // multisample level (that needs a new window and device).
  DeviceError Reset(const DeviceParams& params);

  // ---- Formats and textures ----
  // Whether textures of the format can be made for the queried use
  // (kQuery... bits, 0 for plain sampling).
  bool CheckFormat(PixelFormat format, uint32_t query) const;
  // levels: 1, or 0 for the whole chain. Render targets must be in the
  // Default pool. Fails with kGfxNotAvailable for a format that cannot be
  // made, kGfxInvalidCall for bad sizes or combinations,
  // kGfxOutOfVideoMemory when the memory is exhausted. Main or loader thread.
  std::shared_ptr<Texture> CreateTexture(int width, int height, int levels, uint32_t usage, PixelFormat format,
                                         TexturePool pool, DeviceError* error);
  std::shared_ptr<Texture> CreateCubeTexture(int edge, int levels, uint32_t usage, PixelFormat format,
                                             TexturePool pool, DeviceError* error);

  // ---- Frames ----
  // Drawing happens between BeginScene and EndScene; neither nests.
  DeviceError BeginScene();
  DeviceError EndScene();
  // Clears the whole current target (kClear... flags): colour to the packed
  // colour, depth to z, stencil to the value, regardless of the scissor and
  // of the depth-write state.
  DeviceError Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
  // Shows the back buffer; its contents are undefined afterwards. When the
  // window's drawable has another size than the back buffer (full screen, a
  // resized window), frames are drawn off screen and shown scaled into
  // `destination` (window pixels, right and bottom exclusive; the whole
  // window when null), the rest of the window black. The drawable is looked
  // at again at every BeginScene and every Clear of the back buffer.
  DeviceError Present(const Rect* destination = nullptr);
  // While still frames are kept, frames are drawn into a framebuffer of the
  // device's that keeps the picture, and the whole picture is shown at each
  // present. From a frame that differed little from the one before it on,
  // the back buffer's calls are held until the present, which draws them
  // again only where the picture differs (where the calls that changed were
  // and are now), or drops the frame when it gives the back buffer exactly
  // what the shown one gave it (clears, draws, states, vertices, textures and
  // their pixels) and is shown at the same place: the window shows it
  // already. A read of the back buffer, a render target or a texture written
  // on this thread draws the held calls at once. The picture is the same as
  // drawing every call would give.
  // The window's picture was lost (uncovered, shown again): the next frame is
  // shown whatever it holds.
  void ShowAgain();
  // Frames presented that reached the window, and those found still.
  uint64_t FramesShown() const;
  uint64_t StillFramesKept() const;
  // Frames drawn again only where they differed from the picture.
  uint64_t FramesDrawnInPart() const;
  // Textures written on the loader's context after a draw had read them; the
  // still frames rely on there being none (a held call would show new pixels).
  uint64_t LoaderWritesOfDrawnTextures() const;
  // Copies the back buffer's pixels (x, y)..(x + width, y + height), rows from
  // the top, into engine pixels with alpha 255; pitch in pixels. Parts
  // outside the back buffer are zero. Reads the back buffer even while a
  // render target is current.
  DeviceError ReadBackBuffer(int x, int y, int width, int height, uint32_t* pixels, int pitch);

  // ---- Render targets ----
  // A render-target texture (or null for the back buffer) becomes the
  // target, with a depth buffer of its own; the viewport and scissor
  // rectangle cover the whole new target. Leaving a mipmapped target
  // regenerates its lower levels.
  DeviceError SetRenderTarget(const std::shared_ptr<Texture>& target);
  const std::shared_ptr<Texture>& GetRenderTarget() const;

  // ---- States ----
  // A value outside the state's range is refused with kGfxInvalidCall.
  DeviceError SetRenderState(RenderState state, uint32_t value);
  uint32_t GetRenderState(RenderState state) const;
  DeviceError SetStageState(int stage, StageState state, uint32_t value);
  DeviceError SetSamplerState(int sampler, SamplerState state, uint32_t value);
  // Stage 0 feeds the fixed-function colour; the toon program samples stages
  // 2 and 3. Scratch textures are refused. Cube textures, and a render target
  // while it is the target, are held but sampled as no texture.
  DeviceError SetTexture(int stage, const std::shared_ptr<Texture>& texture);
  const std::shared_ptr<Texture>& GetTexture(int stage) const;

  DeviceError SetTransform(Transform which, const Matrix& matrix);
  Matrix GetTransform(Transform which) const;
  // Refused when it does not lie inside the current target.
  DeviceError SetViewport(const Viewport& viewport);
  Viewport GetViewport() const;
  DeviceError SetScissorRect(const Rect& rect);  // target pixels, right and bottom exclusive
  Rect GetScissorRect() const;

  // Lights 0..7, lit only for PositionNormalTex vertices with Lighting on.
  DeviceError SetLight(int index, const Light& light);
  DeviceError EnableLight(int index, bool enabled);
  // Without SpecularEnable the material's specular colour is not added.
  DeviceError SetMaterial(const Material& material);

  // ---- Drawing ----
  // The fixed-function pipeline for vertices of this layout.
  DeviceError SetVertexFormat(VertexFormat format);
  // The toon program for PositionNormalTex vertices, until SetVertexFormat.
  DeviceError SetToonShading(const ToonConstants& constants);
  // Draws from memory; stride must be the layout's. Primitive counts above
  // Caps().maxPrimitiveCount are refused.
  DeviceError DrawPrimitive(PrimitiveType type, int primitiveCount, const void* vertices, int stride);
  // 16-bit indices into vertices minIndex .. minIndex + vertexCount - 1;
  // an index outside them refuses the draw.
  DeviceError DrawIndexedPrimitive(PrimitiveType type, int minIndex, int vertexCount, int primitiveCount,
                                   const uint16_t* indices, const void* vertices, int stride);

  // Memory of the device's own that the caller may write up to `bytes` of
  // vertices into and draw from without their being copied again. Bytes a
  // draw took must not be written again: ask anew for the next vertices. It
  // stays valid until the next call, the next Reset or the device's end.
  // Null where the driver cannot keep a buffer mapped (or for more bytes
  // than it keeps); draws then take vertices from the caller's memory.
  uint8_t* VertexMemory(size_t bytes);

  // ---- Hardware cursor ----
  // The picture (an A8R8G8B8 texture, level 0) with its hot spot becomes the
  // device's cursor. A display without colour cursors (the offscreen driver)
  // keeps showing the system arrow; the picture is still the device's.
  DeviceError SetCursorProperties(int hotX, int hotY, Texture& picture);
  // The device has no cursor picture any more; the system arrow shows.
  void ClearCursor();
  // Whether a picture of the device's is the cursor.
  bool HasCursor() const;
  void ShowCursor(bool shown);
  // The window system's default arrow, shown in place of the picture.
  void ShowSystemArrow();

  // ---- Test switches ----
  // Report that textures must have power-of-two and/or square sizes.
  void SetTextureCapsForTests(bool pow2, bool square);
  // Draw the layouts with a colour under fixed function, as a driver without
  // the picture programs does; presenting then blits.
  void SetFixedFunctionPicturesForTests(bool on);
  // How vertices reach OpenGL: those written into VertexMemory from the
  // buffer they lie in (where the driver keeps it mapped), others copied
  // into the stream, written into mapped ranges (where the driver has them)
  // or by glBufferSubData (as OpenGL 2.1 does); or read where they lie in
  // memory, as client arrays, VertexMemory handing out none.
  enum class VertexPath { MappedRing, MappedStream, PlainStream, Memory };
  void SetVertexPathForTests(VertexPath path);
  // How many pixels past the device's viewport OpenGL's may reach on each
  // side, at most (kViewportMargin unless set), and one in perspective.
  static constexpr int kViewportMargin = 1024;
  void SetViewportMarginForTests(int pixels);
  // Off: every frame is drawn whole, straight to the window, and shown, still
  // or not (benchmarks compare). Between frames.
  void SetKeepStillFrames(bool on);
  // Whether the picture programs were built.
  bool DrawsPicturesWithProgram() const;
  // Texture creation beyond this many bytes of device memory fails with
  // kGfxOutOfVideoMemory; 0 lifts the limit.
  void SetVideoMemoryLimitForTests(uint64_t bytes);

 private:
  explicit Device(std::unique_ptr<DeviceCore> core);
  std::unique_ptr<DeviceCore> mCore;
};

}  // namespace sys::gfx
