/*
 * Turns a name with options into a texture whose frames are cut from one image. Get checks that
 * the files exist, then Create registers the texture, reads its options and, without "proxyload",
 * gives it an atlas. Load reads the description first and the image second, and refuses frames
 * that would cost more pixels than the image has. The atlas then asks for the frame rectangles and
 * the source image, and can have that image released. The frame accessors load the description on
 * demand, so a plain question such as the frame count may wait for files.
 */
#include "core/anim/animatedtexture.h"

#include <algorithm>

#include "core/assets/assetmanager.h"
#include "core/assets/assetname.h"
#include "core/base/log.h"
#include "core/files/pathalias.h"
#include "core/render/surfacetexture.h"
#include "core/render/textureatlas.h"

namespace {

// The text of the options: the first "?" and all after it; empty without one.
TString OptionsOf(const TString& name) {
  // The "?" stays in the result, so it can be appended to a path as it is; LoadImages cuts it off
  // where it joins options with commas.
  const int32_t question = name.FindChar('?');
  return question < 0 ? TString() : name.Substr(question);
}

// The text after "key=" up to the next "," or "?" or the end; false when the
// options do not hold the key.
bool OptionValue(const TString& options, const char* key, TString& value) {
  // With "?mask=m.png,keepsurface" and the key "mask=", at is 1, rest starts at 6 and end is 5,
  // which gives "m.png". When the key is missing, value is left untouched, and Create relies on
  // that to keep the image name it had.
  const int32_t at = options.Find(key);
  if (at < 0) return false;
  TString rest = options.Substr(at + TString(key).Length());
  const int32_t end = rest.FindFirstOf("?,");
  value = end < 0 ? rest : rest.Substr(0, end);
  return true;
}

}  // namespace

// ---- making ------------------------------------------------------------------------

TAnimatedTexture::TAnimatedTexture(const TString& name) : mData(std::make_unique<TAnimatedTextureData>(name)) {}

TAnimatedTexture::~TAnimatedTexture() = default;

std::shared_ptr<TAnimatedTexture> CastToAnimatedTexture(const std::shared_ptr<TAsset>& asset) {
  if (!asset || !asset->IsKindOf(TAnimatedTexture::ClassId())) return nullptr;
  return std::static_pointer_cast<TAnimatedTexture>(std::static_pointer_cast<TTexture>(asset));
}

bool TAnimatedTexture::IsGameDataName(const TString& name) {
  const TString key = NormaliseEngineName(name);
  for (const char* prefix : {"user:", "common:", "desktop:"}) {
    if (!key.View().starts_with(prefix)) continue;
    WriteLog("ERROR: animation %s: descriptions are read from the game's data and packages only", name);
    return false;
  }
  return true;
}

TString TAnimatedTexture::FindDescriptionFile(const TString& name) {
  if (!IsGameDataName(name)) return TString();
  // The options are taken off before lower-casing and put back from the original name, so their
  // case survives: "Fx/Boom?mask=M.png" becomes "fx/boom.xml?mask=M.png" when that file exists.
  TString path = StripAssetOptions(name);
  path.MakeLower();
  if (!path.View().ends_with(".xml")) path += ".xml";
  if (!FileExists(path)) return TString();
  return path + OptionsOf(name);
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Find(const TString& name) {
  TAssetManager* manager = GetAssetManager();
  return manager ? CastToAnimatedTexture(manager->FindAsset(name)) : nullptr;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Get(const TString& name, bool loadNow) {
  if (FindDescriptionFile(name).IsEmpty()) return nullptr;
  if (std::shared_ptr<TAnimatedTexture> found = Find(name)) return found;
  TString mask;
  // Tested before Create, because Create registers the texture: a name with a missing mask must
  // not leave an entry behind.
  if (OptionValue(OptionsOf(name), "mask=", mask) && TSurfaceTexture::FindImageFile(mask).IsEmpty()) return nullptr;
  std::shared_ptr<TAnimatedTexture> texture = Create(name, loadNow);
  if (loadNow) texture->EnsureLoaded();
  return texture;
}

std::shared_ptr<TAnimatedTexture> TAnimatedTexture::Create(const TString& name, bool loadNow) {
  auto texture = std::make_shared<TAnimatedTexture>(name);
  if (TAssetManager* manager = GetAssetManager()) manager->RegisterAsset(name, texture, true);
  TAnimatedTextureData& data = *texture->mData;
  const TString options = OptionsOf(name);
  bool proxyLoad = false;
  if (options.IsNotEmpty()) {
    data.keepSurface = options.Find("keepsurface") >= 0;
    proxyLoad = options.Find("proxyload") >= 0;
    OptionValue(options, "image=", data.imageName);
  }
  if (proxyLoad) return texture;  // a shared atlas lays the frames out
  // The atlas is the texture's before it can run, so that its build knows
  // whose it is.
  std::shared_ptr<TTextureAtlas> atlas = TTextureAtlas::Create(TString());
  data.atlas = atlas;
  atlas->AddTexture(texture);
  atlas->Build(loadNow);
  return texture;
}

void RegisterAnimationAssetKinds() {
  TAssetKind kind;
  // Both makers pass false for loadNow, so looking up a name does not ask for the load at once.
  kind.make = [](const TString& name) -> std::shared_ptr<TAsset> { return TAnimatedTexture::Get(name, false); };
  RegisterAssetKind("xml", kind);
  RegisterAssetKind("anm", kind);
  SetAnimatedTextureMaker([](const TString& name) -> std::shared_ptr<TTexture> {
    return TAnimatedTexture::Get(name, false);
  });
}

// ---- loading -----------------------------------------------------------------------

bool TAnimatedTexture::Load() {
  // Copies: reading the description writes the names it overrides.
  const TString image = mData->imageName, mask = mData->maskName;
  // The order matters: LoadImages needs the image and mask names, the folder and the frames that
  // the description fills in, and it does not run when the reading failed.
  return ReadDescription(image, mask) && LoadImages();
}

bool TAnimatedTexture::LoadImages() {
  TAnimatedTextureData& data = *mData;
  TAssetManager* manager = GetAssetManager();
  // Frame 0 being registered means an atlas already holds these frames, so the image is not read
  // again. For "fx/boom.xml?mask=m.png" the name looked up is "fx/boom.xml[0]", which textures
  // differing only in options share.
  if (manager && manager->FindAsset(StripAssetOptions(data.assetName) + "[0]")) return true;
  const TString file = StripAssetOptions(data.imageName);
  // The image's own options follow the ones set here: "boom.png?a,b" is asked for as
  // "boom.png?noqueue,a,b", first in the description's folder and then by its name alone.
  const TString imageOptions = OptionsOf(data.imageName).Substr(1);
  const TString extra = imageOptions.IsEmpty() ? TString() : "," + imageOptions;
  // A description's pictures come from the data, as its own file does.
  const TString reader = "animation " + data.assetName;
  if (!IsDataPictureName(file, reader) || (data.maskName.IsNotEmpty() && !IsDataPictureName(data.maskName, reader)))
    return false;
  std::shared_ptr<TTexture> image;
  if (data.maskName.IsNotEmpty()) {
    image = TSurfaceTexture::GetWithMask(data.folder + file + "?alpha,noqueue" + extra, data.folder + data.maskName,
                                         false);
    if (!image) image = TSurfaceTexture::GetWithMask(file + "?alpha,noqueue" + extra, data.maskName, false);
  } else {
    image = TSurfaceTexture::Get(data.folder + file + "?noqueue" + extra, false);
    if (!image) image = TSurfaceTexture::Get(file + "?noqueue" + extra, false);
  }
  if (!image) {
    WriteLog("ERROR: animation %s: its image %s was not found", data.assetName, file);
    return false;
  }
  if (!image->Load()) return false;
  // Each rectangle of the frames becomes a picture of its own in the atlas:
  // one larger than its whole image only copies blank pixels, and many of
  // them take gigabytes. The rectangles of a strip cut it up, so together
  // they are no larger than it either; frames that show a rectangle again
  // share its picture. The atlas places each picture among those placed
  // before it, so the number of frames is bounded too.
  const int64_t area = int64_t(image->GetWidth()) * image->GetHeight();
  if (data.frames.size() > kMaxFrames) {
    WriteLog("ERROR: animation %s: its %d frames are more than %d; the animation is refused", data.assetName,
             static_cast<int64_t>(data.frames.size()), static_cast<int64_t>(kMaxFrames));
    return false;
  }
  for (size_t i = 0; i < data.frames.size(); ++i) {
    const TAnimFrame& frame = data.frames[i];
    // Negative sizes count as 0, since two of them would multiply to a positive area, and the
    // product is taken in 64 bits so that it cannot overflow. Only areas are compared: for a
    // 256x128 image (32768 pixels) a 512x64 frame passes, while one of 300x128 (38400) is refused.
    if (int64_t(std::max(frame.w, 0)) * std::max(frame.h, 0) <= area) continue;
    WriteLog("ERROR: animation %s: frame %d (%dx%d) is larger than its image %s (%dx%d); the animation is refused",
             data.assetName, static_cast<int64_t>(i), frame.w, frame.h, file, image->GetWidth(), image->GetHeight());
    return false;
  }
  // For a 256x128 image, eight different 64x64 rectangles add up to exactly 32768 pixels and pass;
  // a ninth makes 36864 and is refused, but a frame repeating one of the eight adds nothing.
  if (const int64_t framesArea = data.DistinctFramesArea(); framesArea > area) {
    WriteLog("ERROR: animation %s: the rectangles of its %d frames (%d pixels) are larger than its image %s (%dx%d); "
             "the animation is refused",
             data.assetName, static_cast<int64_t>(data.frames.size()), framesArea, file, image->GetWidth(),
             image->GetHeight());
    return false;
  }
  // Load was called directly on the image, so its state is set by hand, once the checks have
  // passed. The alpha flag is copied because HasAlpha must still answer after the source image is
  // released.
  image->SetLoadState(kAssetLoaded);
  data.hasAlpha = image->HasAlpha();
  data.SetSourceImage(image);
  return true;
}

// Calls the base version on purpose: the atlas itself asks for frame counts and rectangles, and
// this class's EnsureLoaded would turn back to the atlas to load it.
void TAnimatedTexture::LoadIfNeeded() {
  if (GetLoadState() == kAssetNotLoaded) TAsset::EnsureLoaded();
}

void TAnimatedTexture::EnsureLoaded() {
  LoadIfNeeded();
  if (mData->atlas && mData->atlas->GetLoadState() == kAssetNotLoaded) mData->atlas->EnsureLoaded();
}

void TAnimatedTexture::ReleaseSourceImage() {
  if (mData->keepSurface) return;
  std::shared_ptr<TTexture> image = mData->GetSourceImage();
  // The member is emptied first, while the local reference keeps the image alive until the manager
  // takes it for a later release. With "keepsurface" the image stays, and Lock, Clear and Save go
  // on working on it.
  mData->SetSourceImage(nullptr);
  if (!image) return;
  if (TAssetManager* manager = GetAssetManager()) manager->DeferRelease(image);
}

// ---- frames ------------------------------------------------------------------------

int TAnimatedTexture::GetFrameCount() {
  LoadIfNeeded();
  return mData->GetFrameCount();
}

void TAnimatedTexture::SetFrame(int index) {
  LoadIfNeeded();
  if (index < -1 || index >= mData->GetFrameCount()) return;
  mCurrentFrame.store(index);
}

const TAnimFrame* TAnimatedTexture::GetFrameInfo(int index) {
  LoadIfNeeded();
  if (index < 0 || index >= mData->GetFrameCount()) return nullptr;
  // Points into the frames list, so it is good only until that list changes or the texture is
  // destroyed.
  return &mData->frames[size_t(index)];
}

const TAnimFrame* TAnimatedTexture::CurrentFrame() const {
  // The index is read once, so the range check and the access use the same value even if SetFrame
  // runs in between. This method does not load; GetWidth and GetHeight do so before calling it.
  const int index = mCurrentFrame.load();
  if (index < 0 || index >= mData->GetFrameCount()) return nullptr;
  return &mData->frames[size_t(index)];
}

TRect TAnimatedTexture::GetFrameRect(int index) {
  const TAnimFrame* frame = GetFrameInfo(index);
  return frame ? frame->GetRect() : TRect();
}

TPoint TAnimatedTexture::GetFrameRegistration(int index) {
  const TAnimFrame* frame = GetFrameInfo(index);
  return frame ? TPoint(frame->regx, frame->regy) : TPoint();
}

std::shared_ptr<TKeyFramedAnimation> TAnimatedTexture::GetAnimation(const TString& name) {
  EnsureLoaded();
  auto found = mData->animations.find(name);
  return found == mData->animations.end() ? nullptr : found->second;
}

std::shared_ptr<TTexture> TAnimatedTexture::GetCurrentFrameTexture() {
  EnsureLoaded();
  return mData->GetFrameTexture(mCurrentFrame.load());
}

// ---- drawing -----------------------------------------------------------------------

void TAnimatedTexture::Draw(const TDrawParams& params) {
  // Before the description is read there is no frame to show.
  if (GetLoadState() == kAssetNotLoaded) return;
  const int index = mCurrentFrame.load();
  if (index < 0 || index >= mData->GetFrameCount()) return;
  // The description has been dealt with by now, so what this can still load is the texture's own
  // atlas.
  EnsureLoaded();
  const TAnimFrame& frame = mData->frames[size_t(index)];
  TDrawParams drawn = params;
  if (!(drawn.flags & kDrawByOrigin)) {
    drawn.flags |= kDrawByOrigin;
    drawn.origin = TVec2(float(frame.regx), float(frame.regy));
  }
  // The frame's transform goes in front of the caller's, the same order as in
  // TAnimatedSprite::GetBounds; changing one alone would part the measured box from the picture.
  // Alphas multiply: 0.5 on a frame of 0.5 draws at 0.25.
  if (frame.HasTransform()) drawn.transform = frame.GetMatrix() * drawn.transform;
  drawn.alpha *= frame.alpha;
  if (std::shared_ptr<TTexture> texture = mData->GetFrameTexture(index)) texture->Draw(drawn);
}

void TAnimatedTexture::DrawAt(float x, float y, float alpha, float scale, float rotation, int32_t flags) {
  TDrawParams params(TVec2(x, y), alpha, scale, flags);
  params.transform.Rotate(rotation);
  Draw(params);
}

int TAnimatedTexture::GetWidth() {
  // The size comes from the description, so the atlas need not be built for it.
  LoadIfNeeded();
  const TAnimFrame* frame = CurrentFrame();
  return frame ? frame->w : 0;
}

int TAnimatedTexture::GetHeight() {
  LoadIfNeeded();
  const TAnimFrame* frame = CurrentFrame();
  return frame ? frame->h : 0;
}

// ---- pixels and flags: the source image while it exists, else the frame ---------------

bool TAnimatedTexture::CopyTo(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) {
  // The frame's own texture does the copying even while the source image exists, so the source
  // rectangle counts from the frame's corner.
  std::shared_ptr<TTexture> frame = GetCurrentFrameTexture();
  return frame && frame->CopyTo(x, y, source, destination);
}

bool TAnimatedTexture::Lock(uint32_t** pixels, int* pitch, int mode) {
  // While the source image exists, the caller gets the pixels and pitch of the whole image, not
  // those of the current frame.
  std::shared_ptr<TTexture> target = GetSourceImage();
  if (!target) target = mData->GetFrameTexture(mCurrentFrame.load());
  if (!target || !target->Lock(pixels, pitch, mode)) return false;
  // Unlock goes to the same texture even when the atlas drops the source
  // image meanwhile.
  mLocked = target;
  return true;
}

void TAnimatedTexture::Unlock() {
  // The move empties mLocked, so a second Unlock does nothing and the texture is no longer held.
  std::shared_ptr<TTexture> locked = std::move(mLocked);
  if (locked) locked->Unlock();
}

bool TAnimatedTexture::IsSlow() {
  std::shared_ptr<TTexture> image = GetSourceImage();
  return image && image->IsSlow();
}

bool TAnimatedTexture::IsRenderTarget() {
  std::shared_ptr<TTexture> image = GetSourceImage();
  return image && image->IsRenderTarget();
}

bool TAnimatedTexture::HasAlpha() {
  std::shared_ptr<TTexture> image = GetSourceImage();
  return image ? image->HasAlpha() : mData->hasAlpha;
}

void TAnimatedTexture::Clear() {
  // As with Lock, a source image that still exists is cleared whole, with the areas of all frames;
  // after its release only the current frame's texture is.
  std::shared_ptr<TTexture> target = GetSourceImage();
  if (!target) target = mData->GetFrameTexture(mCurrentFrame.load());
  if (target) target->Clear();
}

bool TAnimatedTexture::Save(const TString& fileName, float quality) {
  std::shared_ptr<TTexture> target = GetSourceImage();
  if (!target) target = mData->GetFrameTexture(mCurrentFrame.load());
  return target && target->Save(fileName, quality);
}
