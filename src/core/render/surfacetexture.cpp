/*
 * Gives a texture its pixels, from an image file, from an image plus a mask, or blank, and draws
 * it as a quad in 2D blocks. The pixel storage and its flags sit in mData; the code here adds
 * lookup by name, loading, locking and memory accounting. A file texture may be handed out
 * unloaded, and Lock, Draw and the queries that need it then load it on first use. Lock holds the
 * renderer mutex until Unlock, so other users of that mutex wait as long as the pixels stay
 * locked.
 */
#include "core/render/surfacetexture.h"

#include <algorithm>
#include <cstdint>

#include "core/assets/assetmanager.h"
#include "core/base/log.h"
#include "core/image/imagecodecs.h"
#include "core/image/imagename.h"
#include "core/render/effect.h"
#include "core/render/quadvertices.h"
#include "core/render/renderer.h"

namespace {

// Null when there is no renderer; Lock then goes on without a mutex.
TMutex* RendererMutex() {
  TRenderer* renderer = FindRenderer();
  return renderer ? &renderer->GetMutex() : nullptr;
}

// Flags of the blank kinds.
uint8_t KindFlags(int kind) {
  switch (kind) {
    case 1: return kTextureRenderTarget;
    case 2: return kTextureDynamic;
    case 3: return kTextureSlow;
    case 4: return kTextureKeepPixels;
    case 5: return kTextureKeepPixels | kTextureDynamic;
  }
  return 0;
}

// Whether the quad lies wholly outside the clip rectangle (in viewport
// coordinates); touching counts as inside.
bool CulledBySoftware(TRenderer& renderer, const TLitVertex quad[4]) {
  // Compares the clip rectangle with the quad's bounding box, so a rotated quad may be kept
  // although none of it shows, but one that reaches into the rectangle is not dropped. An empty
  // clip rectangle culls nothing. The comparisons are strict: with clip.right at 100, a quad
  // starting at 100 is kept.
  TRect clip = renderer.GetClipRect();
  if (clip.right <= clip.left) return false;
  const TRect viewport = renderer.GetViewport();
  clip = TRect(clip.left - viewport.left, clip.top - viewport.top, clip.right - viewport.left,
               clip.bottom - viewport.top);
  float left = quad[0].position.x, right = left, top = quad[0].position.y, bottom = top;
  for (int i = 1; i < 4; ++i) {
    left = std::min(left, quad[i].position.x);
    right = std::max(right, quad[i].position.x);
    top = std::min(top, quad[i].position.y);
    bottom = std::max(bottom, quad[i].position.y);
  }
  return float(clip.right) < left || float(clip.left) > right || float(clip.bottom) < top ||
         float(clip.top) > bottom;
}

}  // namespace

// ---- making --------------------------------------------------------------------

TSurfaceTexture::TSurfaceTexture() : mData(CreateTextureData()) {
  // The account current at creation is kept, so that UpdateCharge can book the bytes there even
  // when the load runs later under another account.
  if (const std::shared_ptr<TMemoryAccount>* current = TMemoryAccountScope::Current()) mAccount = *current;
}

TSurfaceTexture::~TSurfaceTexture() {
  // Destroying a locked texture must still release the renderer mutex that Lock took.
  if (mLocked) Unlock();
  if (mData && mData->GetFileName().IsEmpty())
    if (TAssetManager* manager = GetAssetManager()) manager->UnregisterAsset(GeneratedName());
}

// Unique only while the object lives, since the name is its address. The destructor therefore
// unregisters it before a new texture can get the same address.
TString TSurfaceTexture::GeneratedName() const {
  return TString::Format("%llx:tex:r", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
}

std::shared_ptr<TSurfaceTexture> TSurfaceTexture::Make(const TString& name, bool unregistered) {
  auto texture = std::make_shared<TSurfaceTexture>();
  if (!unregistered)
    if (TAssetManager* manager = GetAssetManager())
      manager->RegisterAsset(name.IsEmpty() ? texture->GeneratedName() : name, texture, false);
  return texture;
}

TString TSurfaceTexture::FindImageFile(const TString& name) { return ::FindImageFile(name); }

std::shared_ptr<TTexture> TSurfaceTexture::Get(const TString& name, bool urgent) {
  if (FindImageFile(name).IsEmpty()) return nullptr;
  // The name as given is tried first, then its key. With the noqueue option the key is not looked
  // up, and the new texture is neither registered nor queued; it loads on first use.
  if (std::shared_ptr<TTexture> found = TTexture::Find(name)) return found;
  TString base, options;
  SplitImageName(name, base, options);
  const bool noQueue = HasImageOption(options, "noqueue");
  const TString key = GetTextureKey(name);
  if (!noQueue)
    if (std::shared_ptr<TTexture> found = TTexture::Find(key)) return found;
  std::shared_ptr<TSurfaceTexture> texture = Make(key, noQueue);
  if (texture->mData) {
    texture->mData->SetFileName(key);
    texture->mData->SetFlag(kTextureAutoAlpha, true);
  }
  if (!noQueue) texture->QueueLoad(urgent);
  if (urgent && texture->GetLoadState() == kAssetFailed) return nullptr;
  return texture;
}

std::shared_ptr<TTexture> TSurfaceTexture::GetWithMask(const TString& image, const TString& mask, bool loadNow) {
  if (FindImageFile(image).IsEmpty() || FindImageFile(mask).IsEmpty()) return nullptr;
  const TString imageKey = GetTextureKey(image);
  // The mask is part of the key, so one image with two masks makes two textures. The file name
  // leaves it out, as Load passes image and mask separately.
  const TString key = imageKey + "?mask=" + mask;
  if (std::shared_ptr<TTexture> found = TTexture::Find(key)) return found;
  std::shared_ptr<TSurfaceTexture> texture = Make(key, false);
  if (texture->mData) {
    texture->mData->SetFlag(kTextureAlpha, true);
    texture->mData->SetFileName(imageKey);
    texture->mData->SetMaskName(mask);
  }
  if (loadNow) {
    texture->EnsureLoaded();
    if (texture->GetLoadState() == kAssetFailed) return nullptr;
  }
  return texture;
}

std::shared_ptr<TTexture> TSurfaceTexture::Create(int width, int height, bool hasAlpha, int kind, bool unregistered) {
  std::shared_ptr<TSurfaceTexture> texture = Make(TString(), unregistered);
  TTextureData* data = texture->mData.get();
  if (!data) return nullptr;
  data->SetFlag(kTextureAlpha, hasAlpha);
  data->SetFlag(KindFlags(kind), true);
  data->SetState(kTextureCreatedBlank, true);
  if (!data->SetSize(width, height, true)) return nullptr;
  texture->UpdateTexCoordScale();
  texture->UpdateCharge();
  texture->OnLoaded();
  // There is no file to read, so the texture is marked loaded by hand; otherwise LoadIfNeeded
  // would try to load it from an empty name.
  texture->SetLoadState(kAssetLoaded);
  return texture;
}

// ---- asset -----------------------------------------------------------------------

bool TSurfaceTexture::Load() {
  if (!mData) return false;
  const TString fileName = mData->GetFileName(), maskName = mData->GetMaskName();
  const bool loaded = mData->LoadFromFile(fileName, maskName);
  // Before the failure check, so the charge matches what mData holds after a failed load too.
  UpdateCharge();
  if (!loaded) return false;
  UpdateTexCoordScale();
  OnLoaded();
  return true;
}

void TSurfaceTexture::UpdateCharge() {
  TMemoryAccountScope account(&mAccount);
  mCharge.Set(mData ? mData->GetHeldBytes() : 0);
}

bool TSurfaceTexture::CanPrepare() const { return mData && mData->GetFileName().IsNotEmpty(); }

void TSurfaceTexture::Prepare() {
  if (mData) mData->PrepareFromFile(mData->GetFileName(), mData->GetMaskName());
}

void TSurfaceTexture::DropPreparation() {
  if (mData) mData->DropPrepared();
}

void TSurfaceTexture::ReleaseDeviceObjects() {
  if (mData) mData->ReleaseDeviceObjects();
}

void TSurfaceTexture::RestoreDeviceObjects() {
  if (!mData) return;
  mData->Restore();
  // Textures that keep their pixels are left to Restore; the rest are read from their file again.
  // A blank texture has no file, so nothing is queued for it.
  if (!mData->HasFlag(kTextureKeepPixels) && mData->GetFileName().IsNotEmpty()) QueueLoad(false);
}

void TSurfaceTexture::LoadIfNeeded() {
  // A load that failed is not tried again, since its state is no longer kAssetNotLoaded.
  if (GetLoadState() == kAssetNotLoaded) EnsureLoaded();
}

void TSurfaceTexture::UpdateTexCoordScale() {
  if (mData) mData->UpdateTexCoordScale();
}

// ---- queries ---------------------------------------------------------------------

int TSurfaceTexture::GetWidth() {
  if (!mData) return 0;
  // A size known before loading is answered at once; only a width of 0 forces the load.
  if (mData->GetWidth() == 0 && GetLoadState() == kAssetNotLoaded) EnsureLoaded();
  return mData->GetWidth();
}

int TSurfaceTexture::GetHeight() {
  if (!mData) return 0;
  if (mData->GetHeight() == 0 && GetLoadState() == kAssetNotLoaded) EnsureLoaded();
  return mData->GetHeight();
}

TString TSurfaceTexture::GetFileName() { return mData ? mData->GetFileName() : TString(); }

bool TSurfaceTexture::IsSlow() {
  LoadIfNeeded();
  return mData && mData->HasFlag(kTextureSlow);
}

bool TSurfaceTexture::HasAlpha() {
  LoadIfNeeded();
  return mData && mData->HasFlag(kTextureAlpha);
}

bool TSurfaceTexture::IsRenderTarget() { return mData && mData->HasFlag(kTextureRenderTarget); }

bool TSurfaceTexture::IsLocked() const { return mLocked; }

TPoint TSurfaceTexture::GetDeviceSize() {
  LoadIfNeeded();
  return mData ? mData->GetDeviceSize() : TPoint();
}

bool TSurfaceTexture::GetTexCoordTransform(float transform[4], bool* rotated) {
  if (!mData || !mData->HasFlag(kTextureSizeDiffers)) return false;
  std::copy_n(mData->GetTexCoordRect(), 4, transform);
  if (rotated) *rotated = false;
  return true;
}

// ---- pixels ----------------------------------------------------------------------

bool TSurfaceTexture::Lock(uint32_t** pixels, int* pitch, int mode) {
  if (mLocked) return false;
  LoadIfNeeded();
  if (!mData) return false;
  if (mData->HasFlag(kTextureRenderTarget) && mode != kLockReadOnly) return false;
  // The mutex stays held until Unlock, and only a failed mData->Lock gives it back here.
  // mLockMutex remembers which one was taken, so Unlock need not look for the renderer again.
  TMutex* mutex = RendererMutex();
  if (mutex) mutex->Lock();
  if (!mData->Lock(pixels, pitch, mode)) {
    if (mutex) mutex->Unlock();
    return false;
  }
  mLocked = true;
  mLockMutex = mutex;
  return true;
}

void TSurfaceTexture::Unlock() {
  if (!mLocked) return;
  mLocked = false;
  mData->Unlock();
  if (mLockMutex) mLockMutex->Unlock();
  mLockMutex = nullptr;
}

void TSurfaceTexture::Clear() {
  LoadIfNeeded();
  if (!mData) return;
  if (mData->HasFlag(kTextureRenderTarget)) {
    // Lock refuses writing to a render target, so the renderer fills it instead.
    const TPoint size = mData->GetDeviceSize();
    GetRenderer()->FillRect(TRect(0, 0, size.x, size.y), TColor(0, 0, 0, 0), GetShared());
  } else {
    mData->Clear();
  }
}

bool TSurfaceTexture::CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) {
  LoadIfNeeded();
  if (!mData) return false;
  TMutexLock lock(RendererMutex());
  if (!destination) return false;
  // Not into the middle of a frame this thread is drawing. The loader thread
  // copies while the main thread waits inside its frame for an urgent load.
  if (TRenderer* renderer = FindRenderer(); renderer && renderer->IsDrawingOnThisThread()) return false;
  const int width = GetWidth(), height = GetHeight();
  TRect rect = source ? *source : TRect(0, 0, width, height);
  rect.left = std::max(rect.left, 0);
  rect.top = std::max(rect.top, 0);
  rect.right = std::min(rect.right, width);
  rect.bottom = std::min(rect.bottom, height);
  // A negative position skips source columns instead. Copying 64 columns to x = -10 in a
  // destination 32 wide gives left 10 and x 0, then right min(64, 32 + 10 - 0) = 42, so 32 columns
  // are copied. This step must come before the right edge is cut, which uses the new left and x.
  if (x < 0) {
    rect.left -= x;
    x = 0;
  }
  if (y < 0) {
    rect.top -= y;
    y = 0;
  }
  rect.right = std::min(rect.right, destination->GetWidth() + rect.left - x);
  rect.bottom = std::min(rect.bottom, destination->GetHeight() + rect.top - y);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  return mData->CopyTo(x, y, &rect, destination);
}

bool TSurfaceTexture::Save(const TString& fileName, float quality) {
  // Lock takes this mutex again, so TMutex has to allow nested locking by one thread.
  TMutexLock lock(RendererMutex());
  LoadIfNeeded();
  const TImageFormat format = GetImageFormat(fileName);
  if (format != TImageFormat::Jpeg && format != TImageFormat::Png) {
    WriteLog("TSurfaceTexture::Save only supports .jpg and .png files");
    return false;
  }
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!Lock(&pixels, &pitch, kLockReadOnly)) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(pixels);
  const uint32_t width = uint32_t(GetWidth()), height = uint32_t(GetHeight());
  // pitch counts pixels of 4 bytes: 256 gives rows of 1024 bytes.
  const size_t rowBytes = size_t(pitch) * 4;
  bool saved = format == TImageFormat::Jpeg ? SaveJpeg(fileName, quality, width, height, rowBytes, bytes)
                                            : SavePng(fileName, quality, width, height, rowBytes, bytes);
  Unlock();
  return saved;
}

// ---- drawing ---------------------------------------------------------------------

void TSurfaceTexture::Draw(const TDrawParams& params) {
  LoadIfNeeded();
  if (!mData) return;
  TRenderer* renderer = GetRenderer();
  // Outside a 2D block, or for a slow texture, the call draws nothing and reports nothing.
  if (!renderer->Is2d() || mData->HasFlag(kTextureSlow)) return;
  TVec2 corners[4], texCoords[2];
  BuildQuad(params, corners, texCoords);
  TLitVertex quad[4];
  BuildQuadVertices(quad, corners, texCoords, params.alpha, params.color);
  if (renderer->IsSoftwareCulling() && CulledBySoftware(*renderer, quad)) return;

  auto* effect = static_cast<TBasicEffect*>(renderer->Get2dEffect().get());
  // The effect usually holds this texture already; sharing again costs two atomic counts.
  if (effect->GetTexture().get() != this) effect->SetTexture(GetShared());
  const bool ownBlend = params.blendMode != -1;
  const int32_t savedBlend = effect->GetBlendMode();
  if (ownBlend) effect->SetBlendMode(params.blendMode);
  // quad is on the stack, so its vertices must have been taken over by the time this returns.
  renderer->DrawVertices(kTriangleFan, TVertexSet(quad, 4));
  // Later draws share the effect, so a blend mode of this draw's own must not stay in it.
  if (ownBlend) effect->SetBlendMode(savedBlend);
}
