// The window, the graphics device and display modes: made when the game first
// asks for a display mode, switched between window and full screen,
// letterboxed when the monitor's aspect differs, and the device callbacks.
#include "core/assets/assetloaderlink.h"
#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/platform/platform.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/settings/commandline.h"
#include "core/settings/settings.h"
#include "core/sound/soundmanagerdata.h"
#include "core/text/minivecdraw.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "platform/dxtexturedata.h"
#include "platform/letterbox.h"
#include "platform/multisample.h"
#include "platform/platformdata.h"
#include "platform/rendererimpl.h"
#include "platform/systemcursor.h"
#include "system/sound/device.h"

namespace {

// Null until there is a renderer, so callers test the result each time they need it.
TRendererBackend* RendererBackend() {
  TRenderer* renderer = GetRenderer();
  return renderer ? renderer->GetBackend() : nullptr;
}

}  // namespace

TPoint TPlatformData::GetScreenOffset() const {
  return LetterboxOffset(mBackBufferWidth, mBackBufferHeight, mRequestedWidth, mRequestedHeight);
}

bool TPlatformData::GetViewScale(float& scale) const {
  // The scale is written in either case; the result only tells whether the view is hosted.
  scale = mViewScale;
  return mHosted;
}

bool TPlatformData::IsDeviceReady() { return mFramework.HasDevice() && !mDeviceHooks.IsDeviceLost(); }

void TPlatformData::SetDisplayMode(int width, int height, bool fullScreen, bool letterbox, int multisample) {
  // The root screen is made once, on the first mode set, and later calls do not resize it here. It
  // has to exist before CreateWindowAndDevice, which ends in ApplyMouseMode and needs the root's
  // rectangle to find the centre.
  if (mWindowManager && !mWindowManager->GetRoot()) {
    auto* root = new TScreen();
    mWindowManager->SetRootWindow(root);
    root->SetSize(width, height);
  }
  CreateWindowAndDevice(width, height, fullScreen, letterbox, multisample);
  if (TRenderer* renderer = GetRenderer()) {
    renderer->SetOption("initcache", "1");
    renderer->SetOption("width", TString::Format("%d", width));
    renderer->SetOption("height", TString::Format("%d", height));
    // Options and clip rectangle use the game's size, not the back buffer's, which can be larger
    // when letterboxed.
    renderer->SetClipRect(TRect(0, 0, width, height));
  }
}

void TPlatformData::CreateWindowAndDevice(int width, int height, bool fullScreen, bool letterbox, int multisample) {
  // Two sizes are kept from here on: the requested one, in which the game draws, and the back
  // buffer's. They start equal, and of the cases here only full screen with letterbox computes a
  // different back buffer from the desktop size. GetScreenOffset works from the pair.
  mRequestedWidth = mBackBufferWidth = width;
  mRequestedHeight = mBackBufferHeight = height;
  mLetterbox = letterbox;
  if (fullScreen && letterbox) {
    sys::app::Size desktop = mFramework.Window().DesktopSize();
    TPoint size = LetterboxBackBuffer(width, height, desktop.width, desktop.height);
    mBackBufferWidth = size.x;
    mBackBufferHeight = size.y;
  }

  // The window is made once; later mode changes skip this block and only make the device anew.
  if (!HasWindow()) {
    TString title = GetConfig("windowtitle", "Skarnet Application");
    if (!mFramework.CreateWindow(std::string(title.View()), mBackBufferWidth, mBackBufferHeight, fullScreen)) {
      WriteLog("ERROR: the game window could not be created");
      mFramework.Quit(-1);
      return;
    }
    // The sound device learns of the window; a missing device never stops
    // the window and graphics device from being made.
    if (sys::sound::Device* sound = GetDirectSound()) {
      if (uint32_t error = sound->SetCooperativeLevel(mFramework.Window().Handle())) {
        LogDxError(error, "platformdata", 2273);
        return;
      }
    }
  }
  GetAssetLoaderLink().RaisePause();
  if (TRendererBackend* backend = RendererBackend()) backend->SetScreenSize(width, height);

  sys::app::DeviceSettings settings;
  settings.width = mBackBufferWidth;
  settings.height = mBackBufferHeight;
  settings.fullScreen = fullScreen;
  // Without letterbox the picture fills the display, as the display mode of
  // the game's size would show it.
  settings.stretched = fullScreen && !letterbox;
  // The callback may run with different multisample types. The captured settings keep everything
  // else the same between tries, and obtained reports what the device really got, which can differ
  // from the type asked for.
  MakeDeviceWithMultisample(multisample, [&](int type, int& obtained) {
    settings.multisample = type;
    if (!mFramework.CreateDevice(settings)) return false;
    obtained = mFramework.GetDeviceSettings().multisample;
    return true;
  });

  if (TRendererBackend* backend = RendererBackend()) {
    backend->ResetStateShadow();
    backend->SetScreenSize(width, height);
  }
  // The device has the last word on the back buffer size. The members are refreshed before
  // ApplyMouseMode, because the letterbox offset it adds to the mouse centre is computed from
  // them.
  if (sys::gfx::Device* device = mDeviceHooks.GetDevice()) {
    mBackBufferWidth = device->BackBufferWidth();
    mBackBufferHeight = device->BackBufferHeight();
  }
  ApplyMouseMode();
}

void TPlatformData::GetDisplayMode(int* width, int* height, bool* fullScreen, bool* letterbox, int* multisample) {
  // Callers may pass null for whatever they do not need. The size reported is the one requested,
  // never the letterboxed back buffer's.
  if (width) *width = mRequestedWidth;
  if (height) *height = mRequestedHeight;
  if (fullScreen) *fullScreen = IsFullScreen();
  if (letterbox) *letterbox = mLetterbox;
  // Read back from the device settings in force, so this is the obtained multisampling and not the
  // value once asked for.
  if (multisample) *multisample = MultisampleType(mFramework.GetDeviceSettings().multisample);
}

bool TPlatformData::IsFullScreen() {
  // A portal host answers for the window it holds: never full screen.
  if (HasSwitch(mCommandLine, "-pq=")) return false;
  return mFramework.IsFullScreen();
}

bool TPlatformData::SetFullScreen(bool fullScreen) {
  int width = mRequestedWidth, height = mRequestedHeight;
  if (!fullScreen) {
    sys::app::Size desktop = mFramework.Window().DesktopSize();
    sys::app::Borders frame = mFramework.Window().FrameBorders();
    // A window that does not fit the desktop together with its frame is refused before any member
    // changes, so the current mode stays as it was.
    if (!WindowFits(width, height, desktop.width, desktop.height, frame.left + frame.right,
                    frame.top + frame.bottom))
      return false;
    mBackBufferWidth = width;
    mBackBufferHeight = height;
  }
  SetDisplayMode(width, height, fullScreen, mLetterbox, 0);
  return true;
}

bool TPlatformData::SetLetterbox(bool on) {
  mLetterbox = on;
  // Letterbox affects the back buffer only in full screen, so in a window the choice is just
  // remembered; SetFullScreen passes it on at the next switch.
  if (mFramework.IsFullScreen()) SetDisplayMode(mRequestedWidth, mRequestedHeight, true, on, 0);
  return true;
}

void TPlatformData::SetCursorImage(const std::shared_ptr<TTexture>& texture, int hotX, int hotY) {
  // OnDeviceReset passes mCursorPicture itself as the argument, so the work is done on a local
  // copy that holds its own reference.
  std::shared_ptr<TTexture> picture = texture;
  if (!picture) {
    // Without a picture the system cursor stands in. It is loaded on first need and then kept, and
    // its own hot spot replaces the caller's.
    if (!mSystemCursor) mSystemCursor = TTexture::Get(kSystemCursorAsset);
    picture = mSystemCursor;
    hotX = hotY = 1;
  }
  // Remembered even when there is no renderer yet, so that OnDeviceReset can apply the picture and
  // hot spot later.
  mCursorPicture = picture;
  mCursorHotX = hotX;
  mCursorHotY = hotY;
  if (TRendererImpl* impl = GetRendererImpl(); impl && picture) impl->SetCursor(picture, hotX, hotY);
  // The device is told the visibility again after the picture is set, since ShowCursor skips calls
  // that do not change the flag and would not repeat it.
  if (sys::gfx::Device* device = mDeviceHooks.GetDevice()) device->ShowCursor(mCursorShown);
}

void TPlatformData::ShowCursor(bool shown) {
  if (shown == mCursorShown) return;
  mCursorShown = shown;
  if (sys::gfx::Device* device = mDeviceHooks.GetDevice()) device->ShowCursor(shown);
}

void TPlatformData::GetCursorImage(std::shared_ptr<TTexture>& texture, int& hotX, int& hotY) {
  texture = mCursorPicture;
  hotX = mCursorHotX;
  hotY = mCursorHotY;
}

void TPlatformData::ShowSystemArrow() {
  if (sys::gfx::Device* device = mDeviceHooks.GetDevice()) device->ShowSystemArrow();
}

void TPlatformData::SetDialogBoxMode(bool on) {
  // Marks only the step from on to off; turning the mode on, or off twice, leaves the mark as it
  // is.
  if (mDialogMode && !on) mDialogModeChanged = true;
  mDialogMode = on;
}

void TPlatformData::SetMouseMode(int mode) {
  mMouseMode = mode;
  ApplyMouseMode();
}

void TPlatformData::ApplyMouseMode() {
  // Only mode 1 centres the mouse, and without a root window there is no centre to compute.
  if (mMouseMode != 1 || !mWindowManager || !mWindowManager->GetRoot()) return;
  TRect root = mWindowManager->GetRoot()->GetRect();
  float scale = mViewScale > 0.0f ? mViewScale : 1.0f;
  int cx = root.right / 2, cy = root.bottom / 2;
  // The centre is rounded to a whole screen pixel and back, so it is a position the mouse can
  // really report. With a root 802 wide and a scale of 1.25, 401 becomes 501 on screen and 400 in
  // game units.
  mGameCentre = {static_cast<int>(static_cast<int>(cx * scale) / scale),
                 static_cast<int>(static_cast<int>(cy * scale) / scale)};
  TPoint offset = GetScreenOffset();
  // The letterbox offset is in unscaled units, so it is added before scaling. Continuing the
  // example with no offset, 400 gives screen position 500.
  mCentre = {static_cast<int>((mGameCentre.x + offset.x) * scale), static_cast<int>((mGameCentre.y + offset.y) * scale)};
  mFramework.SetMousePosition({mCentre.x, mCentre.y});
}

// ---- device callbacks ----------------------------------------------------------

bool TPlatformData::ModifyDeviceSettings(sys::app::DeviceSettings&) { return true; }

// Decides from the capabilities of the device behind the hooks; the settings argument is not used.
// The first missing feature is logged and ends the check.
bool TPlatformData::AcceptDevice(const sys::app::DeviceSettings&) {
  sys::gfx::Device* device = mDeviceHooks.GetDevice();
  if (!device) return false;
  const sys::gfx::DeviceCaps& caps = device->Caps();
  if (!IsEnabled("disablealphatest") && !caps.alphaTestGreaterEqual) {
    WriteLog("Device failed: No support for alpha test D3DCMP_GREATEREQUAL");
    return false;
  }
  const sys::gfx::PixelFormat format = device->BackBufferFormat();
  struct Need {
    uint32_t query;
    const char* failure;
  } needs[] = {
      {sys::gfx::kQueryBlending, "Device failed: No support for alpha blending."},
      {sys::gfx::kQueryWrapAndMip, "Device failed: No support for texture wrapping and mipmapping."},
      {sys::gfx::kQueryRenderTarget, "Device failed: No support for render target textures."},
  };
  for (const Need& need : needs) {
    if (!device->CheckFormat(format, need.query)) {
      WriteLog(need.failure);
      return false;
    }
  }
  if (!caps.dynamicTextures) {
    WriteLog("Device failed: No support for dynamic textures.");
    return false;
  }
  // Logged only when the version differs from the last one seen, so repeated checks do not repeat
  // the line.
  if (caps.pixelShaderVersion != mLastPixelShaderVersion) {
    mLastPixelShaderVersion = caps.pixelShaderVersion;
    WriteLog("Pixel Shader Version: %x", caps.pixelShaderVersion);
  }
  if (IsEnabled("needshaders")) {
    // The low word holds the version as major and minor bytes, and the mask removes the marker
    // Direct3D puts in the high word: 0xFFFF0200 becomes 0x0200 and passes, 0xFFFF0101 becomes
    // 0x0101 and fails.
    if ((caps.pixelShaderVersion & 0xFFFF) < 0x0104) {
      WriteLog("Device failed: No support for pixel shader 1.4.");
      return false;
    }
    if ((caps.vertexShaderVersion & 0xFFFF) < 0x0101) {
      WriteLog("Device failed: No support for vertex shader 1.1.");
      return false;
    }
  }
  // Any other back buffer format is refused, and this refusal writes no log line.
  return format == sys::gfx::PixelFormat::X8R8G8B8;
}

bool TPlatformData::OnDeviceCreated() {
  TDxTextureData::ChooseFormats(mDeviceHooks.GetDevice());
  if (TRendererBackend* backend = RendererBackend()) backend->OnDeviceEvent(2);
  return true;
}

bool TPlatformData::OnDeviceReset() {
  GetAssetLoaderLink().RaisePause();
  if (TRendererBackend* backend = RendererBackend()) backend->OnDeviceEvent(1);
  TRenderer* renderer = GetRenderer();
  // Held until the function returns, so the restoring below runs under the renderer's mutex. Event
  // 1 has already been sent by then, outside this lock.
  TMutexLock frameLock(renderer ? &renderer->GetMutex() : nullptr);
  SetActive(true);
  // Formats are chosen before the assets restore their device objects, and the backend gets event
  // 0 only once those are back. Keep this order.
  TDxTextureData::ChooseFormats(mDeviceHooks.GetDevice());
  if (mAssetManager) mAssetManager->RestoreDeviceObjects();
  if (TRendererBackend* backend = RendererBackend()) backend->OnDeviceEvent(0);
  if (renderer) renderer->SetOption("initcache", "1");
  // Applies the remembered cursor to the reset device; if none was ever set, this selects the
  // system cursor.
  SetCursorImage(mCursorPicture, mCursorHotX, mCursorHotY);
  // Which pixels a one-pixel line lights may change with the device.
  CalibrateMiniVecDraw();
  return true;
}

void TPlatformData::OnDeviceLost() {
  mSuspended = false;
  UpdateSoundPause();
  // The backend hears of the loss before the assets release their device objects, the reverse of
  // the order in OnDeviceReset.
  if (TRendererBackend* backend = RendererBackend()) backend->OnDeviceEvent(4);
  if (mAssetManager) mAssetManager->ReleaseDeviceObjects();
}

void TPlatformData::OnDeviceDestroyed() {
  if (TRendererBackend* backend = RendererBackend()) backend->OnDeviceEvent(3);
  if (mAssetManager) mAssetManager->ReleaseDeviceObjects();
}
