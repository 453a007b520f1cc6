// Device life cycle, scenes, clearing, presenting, reading back, targets.
#include "system/gfx/device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "system/gfx/devicecore.h"

namespace sys::gfx {
namespace {

constexpr uint32_t kMaxPrimitiveCount = 1048575;

int NormalisedSamples(int multisample) { return multisample > 1 ? multisample : 0; }

bool VersionAtLeast(const char* text, int major, int minor) {
  int haveMajor = 0, haveMinor = 0;
  if (!text || std::sscanf(text, "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

std::string GlString(GLenum name) {
  const char* text = reinterpret_cast<const char*>(glGetString(name));
  return text ? text : "";
}

}  // namespace

void UnpackColor(uint32_t color, float out[4]) {
  out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(color & 0xFF) / 255.0f;
  out[3] = static_cast<float>(color >> 24) / 255.0f;
}

// ---------------------------------------------------------------- creation

DeviceError DeviceCore::Open(SDL_Window* sdlWindow, const DeviceParams& wanted) {
  context = SDL_GL_CreateContext(sdlWindow);
  if (!context) return kGfxNotAvailable;
  window = sdlWindow;
  if (SDL_GL_MakeCurrent(window, context) != 0) return kGfxNotAvailable;

  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  bool gl30 = VersionAtLeast(version, 3, 0), gl32 = VersionAtLeast(version, 3, 2);
  bool framebuffers = gl30 || HasGlExtension("GL_ARB_framebuffer_object") ||
                      (HasGlExtension("GL_EXT_framebuffer_object") && HasGlExtension("GL_EXT_framebuffer_blit"));
  bool provoking = gl32 || HasGlExtension("GL_ARB_provoking_vertex") || HasGlExtension("GL_EXT_provoking_vertex");
  bool bgraArrays = gl32 || HasGlExtension("GL_ARB_vertex_array_bgra") || HasGlExtension("GL_EXT_vertex_array_bgra");
  if (!VersionAtLeast(version, 2, 1) || !framebuffers || !provoking || !bgraArrays || !gl.Load())
    return kGfxNotAvailable;
  hasSync = (gl32 || HasGlExtension("GL_ARB_sync")) && gl.HasSync();
  streamMaps = (gl30 || HasGlExtension("GL_ARB_map_buffer_range")) && gl.MapBufferRange;
  ringMaps = streamMaps && (VersionAtLeast(version, 4, 4) || HasGlExtension("GL_ARB_buffer_storage")) &&
             gl.BufferStorage;

  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  windowKeepsPicture = doubleBuffered == GL_FALSE;
  GLint got = 0;
  glGetIntegerv(GL_SAMPLES, &got);
  samples = got > 1 ? got : 0;
  if (samples != NormalisedSamples(wanted.multisample)) return kGfxNotAvailable;

  GLint red = 0, green = 0, blue = 0, alpha = 0;
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_GREEN_BITS, &green);
  glGetIntegerv(GL_BLUE_BITS, &blue);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  if (red == 8 && green == 8 && blue == 8)
    backBufferFormat = alpha == 0 ? PixelFormat::X8R8G8B8 : alpha == 8 ? PixelFormat::A8R8G8B8 : PixelFormat::Unknown;

  GLint viewportSize[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportSize);
  maxViewportSize = std::min(viewportSize[0], viewportSize[1]);
  // Where the driver does not say, a viewport's edges may lie anywhere.
  viewportBoundsLow = -maxViewportSize;
  viewportBoundsHigh = 2 * maxViewportSize;
  if (VersionAtLeast(version, 4, 1) || HasGlExtension("GL_ARB_viewport_array")) {
    GLfloat bounds[2] = {0.0f, 0.0f};
    TakeGlError();
    glGetFloatv(GL_VIEWPORT_BOUNDS_RANGE, bounds);
    if (TakeGlError() == GL_NO_ERROR) {
      viewportBoundsLow = int(std::ceil(bounds[0]));
      viewportBoundsHigh = int(std::floor(bounds[1]));
    }
  }

  caps.maxPrimitiveCount = kMaxPrimitiveCount;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &caps.maxTextureUnits);
  caps.alphaTestGreaterEqual = true;
  caps.dynamicTextures = true;
  caps.renderTargetTextures = true;
  caps.vendor = GlString(GL_VENDOR);
  caps.renderer = GlString(GL_RENDERER);
  caps.version = GlString(GL_VERSION);
  if (VersionAtLeast(reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)), 1, 20)) {
    caps.pixelShaderVersion = 0xFFFF0200;
    caps.vertexShaderVersion = 0xFFFE0200;
  }
  // Whether the display shows colour cursors (the offscreen driver has none).
  if (SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (SDL_Cursor* cursorProbe = SDL_CreateColorCursor(probe, 0, 0)) {
      colorCursors = true;
      SDL_FreeCursor(cursorProbe);
    }
    SDL_FreeSurface(probe);
  }
  // The toon program samples units 2 and 3. It is compiled when first asked
  // for: few screens draw toon-shaded models, and the compile is slow on a
  // software driver.
  caps.toonShading = caps.maxTextureUnits > kToonPictureStage && caps.pixelShaderVersion != 0;

  registry = std::make_shared<TextureRegistry>();
  registry->core = this;
  params = wanted;
  InitContextState();
  // Without them the coloured layouts draw under fixed function.
  pictures.Build();
  if (DeviceError result = Reset(wanted); result != kDeviceOk) return result;

  // The loader's context shares textures with this one; it is made while
  // this one is current, which making it changes.
  SDL_Window* hidden = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (hidden) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext shared = SDL_GL_CreateContext(hidden);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (shared) {
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      SDL_GL_MakeCurrent(hidden, nullptr);
      loader.reset(new LoaderContext(hidden, shared));
    } else {
      SDL_DestroyWindow(hidden);
    }
  }
  SDL_GL_MakeCurrent(window, context);
  return kDeviceOk;
}

// Fixed OpenGL state the device never changes afterwards.
void DeviceCore::InitContextState() {
  glDisable(GL_DITHER);
  glDisable(GL_NORMALIZE);
  glDisable(GL_COLOR_MATERIAL);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);

  // Stage 0 always samples something: a white texel stands in for no texture.
  gl.ActiveTexture(GL_TEXTURE0);
  activeUnit = 0;
  glGenTextures(1, &whiteTexture);
  glBindTexture(GL_TEXTURE_2D, whiteTexture);
  const uint32_t white = 0xFFFFFFFF;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  for (uint64_t& serial : boundSerial) serial = kNoTexture;
}

// The states a fresh device has; everything reaches OpenGL at the next draw.
void DeviceCore::ResetStates() {
  static constexpr std::pair<RenderState, uint32_t> kDefaults[] = {
      {RenderState::ZEnable, 1},
      {RenderState::ZWriteEnable, 1},
      {RenderState::ZFunc, uint32_t(Compare::LessEqual)},
      {RenderState::AlphaTestEnable, 0},
      {RenderState::AlphaRef, 0},
      {RenderState::AlphaFunc, uint32_t(Compare::Always)},
      {RenderState::AlphaBlendEnable, 0},
      {RenderState::SrcBlend, uint32_t(Blend::One)},
      {RenderState::DestBlend, uint32_t(Blend::Zero)},
      {RenderState::SeparateAlphaBlendEnable, 0},
      {RenderState::SrcBlendAlpha, uint32_t(Blend::One)},
      {RenderState::DestBlendAlpha, uint32_t(Blend::Zero)},
      {RenderState::CullMode, uint32_t(Cull::CounterClockwise)},
      {RenderState::ShadeMode, uint32_t(Shade::Gouraud)},
      {RenderState::FillMode, uint32_t(Fill::Solid)},
      {RenderState::AntialiasedLineEnable, 0},
      {RenderState::Lighting, 1},
      {RenderState::SpecularEnable, 0},
      {RenderState::Clipping, 1},
      {RenderState::Ambient, 0},
      {RenderState::TextureFactor, 0xFFFFFFFF},
      {RenderState::ScissorTestEnable, 0},
  };
  for (const auto& [state, value] : kDefaults) renderStates[static_cast<int>(state)] = value;
  for (int stage = 0; stage < kMaxStages; ++stage) {
    uint32_t* s = stageStates[stage];
    s[int(StageState::ColorOp)] = uint32_t(stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
    s[int(StageState::ColorArg1)] = uint32_t(TextureArg::Texture);
    s[int(StageState::ColorArg2)] = uint32_t(TextureArg::Current);
    s[int(StageState::AlphaOp)] = uint32_t(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
    s[int(StageState::AlphaArg1)] = uint32_t(TextureArg::Texture);
    s[int(StageState::AlphaArg2)] = uint32_t(TextureArg::Current);
    uint32_t* sampler = samplerStates[stage];
    sampler[int(SamplerState::AddressU)] = uint32_t(Address::Wrap);
    sampler[int(SamplerState::AddressV)] = uint32_t(Address::Wrap);
    sampler[int(SamplerState::MagFilter)] = uint32_t(Filter::Point);
    sampler[int(SamplerState::MinFilter)] = uint32_t(Filter::Point);
    sampler[int(SamplerState::MipFilter)] = uint32_t(Filter::None);
    stageTextures[stage].reset();
  }
  world = view = projection = Matrix::Identity();
  for (int i = 0; i < kMaxLights; ++i) {
    lights[i] = Light{};
    lightEnabled[i] = false;
  }
  material = Material{};
  format = VertexFormat::PositionColorTex;
  toon = false;
  toonConstants = ToonConstants{};
  dirty = kDirtyAll;
  arraysFormat = -1;
  appliedMode = -1;
  for (uint64_t& serial : boundSerial) serial = kNoTexture;
}

DeviceError DeviceCore::Reset(const DeviceParams& wanted) {
  if (wanted.backBufferWidth <= 0 || wanted.backBufferHeight <= 0 ||
      wanted.backBufferWidth > caps.maxTextureSize || wanted.backBufferHeight > caps.maxTextureSize)
    return kGfxInvalidCall;
  if (NormalisedSamples(wanted.multisample) != samples) return kGfxNotAvailable;
  SDL_GL_MakeCurrent(window, context);
  // The device's own references go first: they never keep a reset from
  // happening.
  for (auto& texture : stageTextures) texture.reset();
  target.reset();
  ForgetShownFrame();
  // What was handed out of the vertex ring is not drawn from any more.
  ringHanded = ringHandedEnd = ringLaps.Head();
  {
    std::lock_guard hold(registry->lock);
    if (registry->defaultPoolTextures > 0) return kGfxInvalidCall;
  }
  DeleteDeadObjects();
  params = wanted;
  vsync = wanted.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!wanted.vsync) SDL_GL_SetSwapInterval(0);
  if (DeviceError result = UseBackBuffer(wanted); result != kDeviceOk) return result;
  lost = false;
  inScene = false;
  ResetStates();
  return BindTarget(nullptr);
}

// Draws go to the window, or to a back-buffer framebuffer when the window's
// drawable has another size; Present then scales it onto the window.
DeviceError DeviceCore::UseBackBuffer(const DeviceParams& wanted) {
  SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
  DropBackFramebuffer();
  // The picture kept goes with the framebuffer, and frames take another way
  // to the window from now on: the next one is drawn whole and shown.
  still.pictureKept = false;
  still.shownKnown = false;
  if (!NeedsBackFramebuffer(drawableWidth, drawableHeight)) return kDeviceOk;
  TakeGlError();
  gl.GenFramebuffers(1, &backFramebuffer);
  // A texture, so that presenting can draw it with a picture variant.
  glGenTextures(1, &backColor);
  BindForUpload(GL_TEXTURE_2D, backColor);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With the window's channels, so that blending reads the same
  // destination alpha there as it would on the window.
  glTexImage2D(GL_TEXTURE_2D, 0, backBufferFormat == PixelFormat::A8R8G8B8 ? GL_RGBA8 : GL_RGB8,
               wanted.backBufferWidth, wanted.backBufferHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  gl.GenRenderbuffers(1, &backDepth);
  gl.BindRenderbuffer(GL_RENDERBUFFER, backDepth);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, wanted.backBufferWidth, wanted.backBufferHeight);
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl.BindFramebuffer(GL_FRAMEBUFFER, backFramebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backColor, 0);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backDepth);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, backDepth);
  framebuffer = backFramebuffer;
  DeviceError result = kDeviceOk;
  if (GLenum error = TakeGlError(); error != GL_NO_ERROR)
    result = ErrorFromGl(error);
  else if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    result = kGfxFramebufferIncomplete;
  if (result != kDeviceOk) {
    DropBackFramebuffer();
    return result;
  }
  // One pixel shown now has the driver build the presenting shader here,
  // while the game still loads, rather than inside the first frame.
  if (pictures.Built() && !fixedFunctionPictures && drawableWidth > 0 && drawableHeight > 0) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    ShowBackBuffer(Rect{0, 0, 1, 1}, drawableWidth, drawableHeight, true);
    gl.BindFramebuffer(GL_FRAMEBUFFER, backFramebuffer);
  }
  return kDeviceOk;
}

// The back-buffer framebuffer's picture drawn into `to` (window pixels, rows
// from the top) of the width x height window by the variant most pictures
// draw with, its vertices white, which shows the texture as it is. It costs a
// frame what the blit does, but the software driver keeps its code on disk,
// where it builds the blit's shaders anew in every process, about 70 ms of
// the start; and it is built already. The states it changes go to OpenGL
// again at the next draw. False, with nothing drawn, when the variant does
// not link.
bool DeviceCore::ShowBackBuffer(const Rect& to, int width, int height, bool smooth) {
  const CombineFunction picture{true, CombineSource::Texture, CombineSource::Vertex};
  const PictureVariant* variant = pictures.For(picture, picture);
  if (!variant) return false;
  UseProgram(variant->program);
  appliedMode = -1;
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LINE_SMOOTH);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  glViewport(0, 0, width, height);
  SelectUnit(0);
  glBindTexture(GL_TEXTURE_2D, backColor);
  boundSerial[0] = kNoTexture;
  const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Clip coordinates of the rectangle; the picture's row 0 is its bottom row.
  const float left = 2.0f * float(to.left) / float(width) - 1.0f, right = 2.0f * float(to.right) / float(width) - 1.0f;
  const float top = 1.0f - 2.0f * float(to.top) / float(height);
  const float bottom = 1.0f - 2.0f * float(to.bottom) / float(height);
  struct Corner {
    float x, y, z;
    uint32_t color;
    float u, v;
  };
  static_assert(sizeof(Corner) == 24, "the coloured layout");
  const Corner corners[4] = {{left, top, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
                             {left, bottom, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                             {right, top, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                             {right, bottom, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f}};
  SetStreamedArrays(VertexFormat::PositionColorTex, reinterpret_cast<const uint8_t*>(corners), 0, sizeof corners);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  dirty |= kDirtyBlend | kDirtyAlphaTest | kDirtyDepth | kDirtyCull | kDirtyShade | kDirtyFill | kDirtyViewport |
           kDirtyScissor | kDirtyProjection | kDirtyModelView | kDirtyCombiner;
  return true;
}

bool DeviceCore::NeedsBackFramebuffer(int width, int height) const {
  return width != params.backBufferWidth || height != params.backBufferHeight ||
         (still.enabled && samples == 0 && !windowKeepsPicture);
}

void DeviceCore::DropBackFramebuffer() {
  if (!backFramebuffer) return;
  if (framebuffer == backFramebuffer) heldClear = 0;  // its buffers go
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &backFramebuffer);
  glDeleteTextures(1, &backColor);
  gl.DeleteRenderbuffers(1, &backDepth);
  backFramebuffer = backColor = backDepth = 0;
  framebuffer = 0;
}

// The window may have been resized, or made full screen by the window system,
// since the last frame: drawing moves to or from the back-buffer framebuffer.
// A frame that starts inside a render target waits for the next one.
void DeviceCore::FollowDrawable() {
  if (target) return;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (width <= 0 || height <= 0) return;  // minimised, or not known yet
  if (NeedsBackFramebuffer(width, height) == (backFramebuffer != 0)) {
    drawableWidth = width;
    drawableHeight = height;
    return;
  }
  // Without the framebuffer the frame goes to the window as it is.
  UseBackBuffer(params);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  dirty |= kDirtyViewport | kDirtyScissor;
}

void DeviceCore::FencePresentedFrame() {
  // Without fences a flush at least starts drawing the frame at once.
  if (!hasSync) {
    glFlush();
    return;
  }
  // However long a frame takes, it is waited for; a driver that never
  // finishes one gives up the wait after a while rather than hang the program.
  constexpr GLuint64 kWaitStepNs = 100000000;
  constexpr int kMostSteps = 100;
  GLsync& oldest = frameFences[nextFence];
  if (oldest) {
    for (int step = 0; step < kMostSteps; ++step)
      if (gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitStepNs) != GL_TIMEOUT_EXPIRED) break;
    gl.DeleteSync(oldest);
  }
  oldest = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  nextFence = (nextFence + 1) % kFramesInFlight;
  glFlush();
}

void DeviceCore::DropFrameFences() {
  for (GLsync& fence : frameFences) {
    if (fence && gl.DeleteSync) gl.DeleteSync(fence);
    fence = nullptr;
  }
  nextFence = 0;
}

DeviceCore::~DeviceCore() {
  if (!context) return;
  SDL_GL_MakeCurrent(window, context);
  DropFrameFences();
  if (cursor) SDL_FreeCursor(cursor);
  for (auto& texture : stageTextures) texture.reset();
  target.reset();
  ForgetShownFrame();
  if (registry) {
    std::lock_guard hold(registry->lock);
    for (Texture* texture : registry->textures) ReleaseTextureObjects(*texture);
    registry->textures.clear();
    registry->core = nullptr;
  }
  if (registry) DeleteDeadObjects();
  toonProgram.Destroy();
  pictures.Destroy();
  if (whiteTexture) glDeleteTextures(1, &whiteTexture);
  DropStream();
  DropRing();
  DropBackFramebuffer();
  loader.reset();
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
}

void DeviceCore::DeleteDeadObjects() {
  if (!registry->hasDead.exchange(false)) return;
  std::vector<GLuint> textures, framebuffers, renderbuffers;
  {
    std::lock_guard hold(registry->lock);
    textures.swap(registry->deadTextures);
    framebuffers.swap(registry->deadFramebuffers);
    renderbuffers.swap(registry->deadRenderbuffers);
  }
  if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
  if (!framebuffers.empty()) gl.DeleteFramebuffers(GLsizei(framebuffers.size()), framebuffers.data());
  if (!renderbuffers.empty()) gl.DeleteRenderbuffers(GLsizei(renderbuffers.size()), renderbuffers.data());
}

// ---------------------------------------------------------------- targets

DeviceError DeviceCore::BindTarget(const std::shared_ptr<Texture>& next) {
  if (next) {
    if (DeviceError result = EnsureFramebuffer(*next); result != kDeviceOk) return result;
  }
  // Leaving a mipmapped target: its lower levels follow what was drawn.
  if (target && target.get() != next.get() && target->LevelCount() > 1) {
    BindForUpload(GL_TEXTURE_2D, target->mName);
    gl.GenerateMipmap(GL_TEXTURE_2D);
  }
  // A held clear is the framebuffer's being left.
  ClearHeld();
  target = next;
  framebuffer = next ? next->mFramebuffer : backFramebuffer;
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  targetWidth = next ? next->Width() : params.backBufferWidth;
  targetHeight = next ? next->Height() : params.backBufferHeight;
  flipped = next != nullptr;
  viewport = Viewport{0, 0, targetWidth, targetHeight, 0.0f, 1.0f};
  scissor = Rect{0, 0, targetWidth, targetHeight};
  dirty |= kDirtyViewport | kDirtyScissor | kDirtyProjection | kDirtyCull | kDirtyToon;
  return kDeviceOk;
}

// ---------------------------------------------------------------- Device

Device::Device(std::unique_ptr<DeviceCore> core) : mCore(std::move(core)) {}
Device::~Device() = default;

std::unique_ptr<Device> Device::Create(SDL_Window* window, const DeviceParams& params, DeviceError* error) {
  DeviceError result = kGfxInvalidCall;
  std::unique_ptr<Device> device;
  if (window && params.backBufferWidth > 0 && params.backBufferHeight > 0) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    auto core = std::make_unique<DeviceCore>();
    result = core->Open(window, params);
    if (result == kDeviceOk) {
      device.reset(new Device(std::move(core)));
    } else {
      // A failed attempt leaves current what was current before it.
      core.reset();
      SDL_GL_MakeCurrent(previousWindow, previousContext);
    }
  }
  if (error) *error = result;
  return device;
}

const DeviceCaps& Device::Caps() const { return mCore->caps; }
int Device::BackBufferWidth() const { return mCore->params.backBufferWidth; }
int Device::BackBufferHeight() const { return mCore->params.backBufferHeight; }
PixelFormat Device::BackBufferFormat() const { return mCore->backBufferFormat; }
int Device::MultisampleLevel() const { return mCore->samples; }
bool Device::HasVsync() const { return mCore->vsync; }
LoaderContext* Device::GetLoaderContext() const { return mCore->loader.get(); }

DeviceError Device::CheckState() const { return mCore->lost ? kGfxDeviceNotReset : kDeviceOk; }

void Device::SimulateLoss() {
  mCore->ForgetShownFrame();
  mCore->lost = true;
  mCore->inScene = false;
}

DeviceError Device::Reset(const DeviceParams& params) { return mCore->Reset(params); }

DeviceError Device::BeginScene() {
  DeviceCore& core = *mCore;
  if (core.lost) return kGfxDeviceLost;
  if (core.inScene) return kGfxInvalidCall;
  core.DeleteDeadObjects();
  core.FollowDrawable();
  core.inScene = true;
  return kDeviceOk;
}

DeviceError Device::EndScene() {
  if (mCore->lost) return kDeviceOk;
  if (!mCore->inScene) return kGfxInvalidCall;
  mCore->inScene = false;
  return kDeviceOk;
}

DeviceError Device::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  DeviceCore& core = *mCore;
  if (flags == 0 || (flags & ~uint32_t(kClearTarget | kClearZBuffer | kClearStencil)) != 0) return kGfxInvalidCall;
  if (core.lost) return kDeviceOk;
  // A frame may start with its clear, before its scene.
  core.FollowDrawable();
  if (!core.target) core.NoteClear(flags, color, z, stencil);
  if (core.Holding()) return kDeviceOk;
  return core.ClearNow(flags, color, z, stencil);
}

DeviceError DeviceCore::ClearNow(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  // glClear honours the scissor test and the depth mask; this clear does
  // not, but for a held frame's redrawn rectangle.
  if (clipping && !target) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(redrawClip.left, targetHeight - redrawClip.bottom, redrawClip.right - redrawClip.left,
              redrawClip.bottom - redrawClip.top);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  GLbitfield bits = 0;
  if (flags & kClearTarget) {
    float rgba[4];
    UnpackColor(color, rgba);
    glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  // Only a draw that tests depth sees the depth and stencil buffer: their
  // clear waits for one, and a frame of pictures alone never pays for it.
  if (flags & kClearZBuffer) {
    heldClear |= GL_DEPTH_BUFFER_BIT;
    heldZ = std::clamp(z, 0.0f, 1.0f);
  }
  if (flags & kClearStencil) {
    heldClear |= GL_STENCIL_BUFFER_BIT;
    heldStencil = GLint(stencil & 0xFF);
  }
  if (bits) glClear(bits);
  dirty |= kDirtyScissor;
  return ErrorFromGl(TakeGlError());
}

void DeviceCore::ClearHeld() {
  if (!heldClear) return;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearDepth(heldZ);
  glClearStencil(heldStencil);
  glClear(heldClear);
  heldClear = 0;
  dirty |= kDirtyScissor | kDirtyDepth;
}

DeviceError Device::Present(const Rect* destination) {
  DeviceCore& core = *mCore;
  if (core.lost) return kGfxDeviceLost;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(core.window, &width, &height);
  const Rect to = destination ? *destination : Rect{0, 0, width, height};
  if (core.EndFrame(to)) return kDeviceOk;
  if (core.backFramebuffer) {
    const int backWidth = core.params.backBufferWidth, backHeight = core.params.backBufferHeight;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, core.backFramebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    if (to.left > 0 || to.top > 0 || to.right < width || to.bottom < height) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the bars
      glClear(GL_COLOR_BUFFER_BIT);
    }
    if (to.right > to.left && to.bottom > to.top) {
      bool sameSize = to.right - to.left == backWidth && to.bottom - to.top == backHeight;
      if (!core.pictures.Built() || core.fixedFunctionPictures || !core.ShowBackBuffer(to, width, height, !sameSize)) {
        // The window's rows run from the bottom.
        gl.BlitFramebuffer(0, 0, backWidth, backHeight, to.left, height - to.bottom, to.right, height - to.top,
                           GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
      }
    }
    core.dirty |= kDirtyScissor;
    SDL_GL_SwapWindow(core.window);
    gl.BindFramebuffer(GL_FRAMEBUFFER, core.framebuffer);
  } else {
    SDL_GL_SwapWindow(core.window);
  }
  core.FencePresentedFrame();
  core.StreamPresented();
  core.FrameShown(to);
  return ErrorFromGl(TakeGlError());
}

DeviceError Device::ReadBackBuffer(int x, int y, int width, int height, uint32_t* pixels, int pitch) {
  DeviceCore& core = *mCore;
  if (!pixels || width < 0 || height < 0 || pitch < width) return kGfxInvalidCall;
  if (core.lost) return kGfxDeviceLost;
  core.DrawHeld();
  for (int row = 0; row < height; ++row) std::memset(pixels + size_t(row) * pitch, 0, size_t(width) * 4);
  int left = std::max(x, 0), top = std::max(y, 0);
  int right = std::min(x + width, core.params.backBufferWidth);
  int bottom = std::min(y + height, core.params.backBufferHeight);
  if (right <= left || bottom <= top) return kDeviceOk;
  int w = right - left, h = bottom - top;
  uint32_t* first = pixels + size_t(top - y) * pitch + (left - x);

  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, core.backFramebuffer);
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch);
  glReadPixels(left, core.params.backBufferHeight - bottom, w, h, GL_BGRA, GL_UNSIGNED_BYTE, first);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, core.framebuffer);
  // OpenGL's rows run from the bottom.
  for (int row = 0; row < h / 2; ++row)
    std::swap_ranges(first + size_t(row) * pitch, first + size_t(row) * pitch + w, first + size_t(h - 1 - row) * pitch);
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) first[size_t(row) * pitch + column] |= 0xFF000000u;
  return ErrorFromGl(TakeGlError());
}

DeviceError Device::SetRenderTarget(const std::shared_ptr<Texture>& target) {
  if (target && (!(target->Usage() & kUsageRenderTarget) || target->IsCube() || !target->mRegistry ||
                 target->mRegistry->core != mCore.get()))
    return kGfxInvalidCall;
  if (target.get() == mCore->target.get()) return kDeviceOk;
  // What is drawn into a target is not in the frame's digest.
  if (target) mCore->SpoilFrame();
  return mCore->BindTarget(target);
}

const std::shared_ptr<Texture>& Device::GetRenderTarget() const { return mCore->target; }

void Device::SetTextureCapsForTests(bool pow2, bool square) {
  mCore->caps.pow2Textures = pow2;
  mCore->caps.squareTextures = square;
}

void Device::SetFixedFunctionPicturesForTests(bool on) {
  if (mCore->fixedFunctionPictures == on) return;
  ShowAgain();
  mCore->fixedFunctionPictures = on;
  mCore->appliedMode = -1;  // the next draw chooses its program again
}

void Device::SetVertexPathForTests(VertexPath path) { mCore->vertexPath = path; }

void Device::SetViewportMarginForTests(int pixels) {
  mCore->viewportMarginWanted = std::max(pixels, 0);
  mCore->dirty |= kDirtyViewport | kDirtyProjection | kDirtyModelView | kDirtyToon;
}

void Device::SetKeepStillFrames(bool on) {
  DeviceCore& core = *mCore;
  core.DrawHeld();
  const bool turnedOn = on && !core.still.enabled;
  core.still.enabled = on;
  core.ForgetShownFrame();
  // Turned on within a frame, the frame's marks miss its first calls.
  if (turnedOn) core.still.spoiled = true;
  if (!core.lost) core.FollowDrawable();
}

void Device::ShowAgain() {
  DeviceCore& core = *mCore;
  core.DrawHeld();
  core.still.shownKnown = false;
  // Where the window itself kept the picture, the picture is what was lost.
  if (!core.backFramebuffer) core.still.pictureKept = false;
}
uint64_t Device::FramesShown() const { return mCore->still.framesShown; }
uint64_t Device::StillFramesKept() const { return mCore->still.framesKept; }
uint64_t Device::FramesDrawnInPart() const { return mCore->still.framesInPart; }
uint64_t Device::LoaderWritesOfDrawnTextures() const {
  return mCore->registry->loaderWritesOfDrawn.load(std::memory_order_relaxed);
}

bool Device::DrawsPicturesWithProgram() const { return mCore->pictures.Built(); }

void Device::SetVideoMemoryLimitForTests(uint64_t bytes) {
  std::lock_guard hold(mCore->registry->lock);
  mCore->registry->videoMemoryLimit = bytes;
}

}  // namespace sys::gfx
