/*
 * Packs queued images and the frames of animated textures into shared atlas pages and makes a
 * proxy texture for each picture copied. AddTexture fills the queues and Build asks for the load;
 * Process then turns the queues into records, packs and copies them page by page, and at the end
 * lets the animations collect their frames. A run cut short by a device change returns false and
 * leaves its remaining work queued, so the next run continues there. The build mutex guards queues
 * and records, the pages mutex guards the finished pages and their pixel copies, and progress is
 * kept in two atomic counters.
 */
#include "core/render/textureatlas.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "core/assets/assetloaderlink.h"
#include "core/assets/assetmanager.h"
#include "core/assets/assetname.h"
#include "core/assets/loader.h"
#include "core/base/log.h"
#include "core/render/atlasframesource.h"
#include "core/render/proxytexture.h"
#include "core/render/renderer.h"
#include "core/render/surfacetexture.h"
#include "system/os/timer.h"

namespace {

bool StopRequested() {
  TLoader* loader = GetLoader();
  return loader && loader->IsStopRequested();
}

// A device change is under way: the build waits for the next run.
bool Braked() { return GetAssetLoaderLink().IsPausedLoaderThread(); }

// The packer works on the base type; the records pushed in this code are all TTextureImageInfo,
// which is what makes the unchecked cast valid.
TTextureImageInfo& Record(const std::unique_ptr<TImageInfo>& info) { return static_cast<TTextureImageInfo&>(*info); }

// Engine pixels of a lock, one row after the other.
template <typename Visit>
bool WithLock(const std::shared_ptr<TTexture>& texture, int mode, Visit visit) {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  // When the lock fails, the visitor is not run and there is nothing to unlock.
  if (!texture->Lock(&pixels, &pitch, mode)) return false;
  visit(pixels, pitch);
  texture->Unlock();
  return true;
}

}  // namespace

// ---- build -----------------------------------------------------------------------

TTextureAtlasData::~TTextureAtlasData() {
  // Waits for a run that still holds the build mutex before the records and their image references
  // go.
  TMutexLock lock(buildMutex);
  records.clear();
}

// Moves the progress one step but keeps it at least the margin short of the total, so it cannot
// look finished early. With 10 queued and a margin of 2 it stops at 8.
void TTextureAtlasData::Advance(int margin) {
  if (placed.load() < queued.load() - margin) placed.fetch_add(1);
}

// Returns true only when every record has been dealt with and the animations have collected their
// frames. A false result from a pause keeps the state for another run. Each pass builds one page,
// and records that did not fit wait for the next pass.
bool TTextureAtlasData::Process() {
  TMutexLock lock(buildMutex);
  if (!BuildTextures()) return false;
  while (!StopRequested()) {
    if (Braked()) return false;
    if (records.empty()) {
      if (!CollectFrames()) break;
      // The margins above hold the counter back, so the last steps are added here in one go.
      placed.store(queued.load());
      return true;
    }
    if (!BuildPage()) return false;
    if (placed.load() < queued.load() - 3) placed.fetch_add(2);
  }
  WriteLog("TTextureAtlasData::Process: Error! Aborting the build!");
  return false;
}

bool TTextureAtlasData::BuildTextures() {
  const int largest = TTexture::GetMaxSize();
  while (!sources.empty()) {
    if (StopRequested()) {
      WriteLog("TTextureAtlasData::BuildTextures: Aborting the build!");
      return false;
    }
    if (Braked()) return false;
    // The source stays at the front of the queue until its load is over and no pause has come up;
    // popping it earlier would lose it when the run returns in between.
    std::shared_ptr<TTexture> source = sources.front();
    // A source put back in the queue behind the atlas (by a pause) is loaded
    // here, through the loader: a helper may be decoding it for its own job.
    if (source->GetLoadState() == kAssetNotLoaded) LoadNestedAsset(*source);
    if (Braked()) return false;  // the load may have been refused: try it again next time
    sources.pop_front();
    const int width = source->GetWidth(), height = source->GetHeight();
    if (source->GetLoadState() != kAssetLoaded || width <= 0 || height <= 0) {
      WriteLog("TTextureAtlasData::BuildTextures: %s did not load; it stays out of the atlas", source->GetFileName());
      continue;
    }
    if (width > largest || height > largest) {
      WriteLog("TTextureAtlasData::BuildTextures: %s is %dx%d, larger than an atlas page; it stays out of the atlas",
               source->GetFileName(), width, height);
      continue;
    }
    auto record = std::make_unique<TTextureImageInfo>();
    record->rect = TRect(0, 0, width, height);
    record->source = source;
    record->name = source->GetFileName();
    records.push_back(std::move(record));
  }
  return BuildFrameRecords();
}

// Makes one record for each distinct frame rectangle. The framed counter marks how many entries at
// the front of the list are done; new animations are appended behind it, so a repeated run skips
// exactly those already handled.
bool TTextureAtlasData::BuildFrameRecords() {
  const int largest = TTexture::GetMaxSize();
  // The animated textures stay queued until their frames are collected; those
  // in front of the mark have their records already.
  auto entry = animated.begin();
  std::advance(entry, std::min(framed, animated.size()));
  while (entry != animated.end()) {
    if (StopRequested()) {
      WriteLog("TTextureAtlasData::BuildTextures: Aborting the build (second loop)!");
      return false;
    }
    if (Braked()) return false;
    std::shared_ptr<TTexture> texture = entry->lock();
    if (!texture) {
      entry = animated.erase(entry);  // its owner let it go before the build
      continue;
    }
    TTexture& animation = *texture;
    if (animation.GetLoadState() == kAssetNotLoaded) LoadNestedAsset(animation);
    if (Braked()) return false;
    TAtlasFrameSource* frames = AsAtlasFrameSource(&animation);
    const int count = frames && animation.GetLoadState() == kAssetLoaded ? frames->GetFrameCount() : 0;
    // AddTexture counted the animation as a single picture, so 8 frames add 7 more. No return lies
    // between here and the step of the mark, so a repeated run cannot add them twice.
    if (count > 1) queued.fetch_add(count - 1);
    std::shared_ptr<TTexture> image = count > 0 ? frames->GetSourceImage() : nullptr;
    const TString base = StripAssetOptions(animation.GetFileName());
    if (count > 0 && !image)
      WriteLog("TTextureAtlasData::BuildTextures: %s has no source image; its frames stay out of the atlas", base);
    const int imageWidth = image ? image->GetWidth() : 0, imageHeight = image ? image->GetHeight() : 0;
    // A pulse or a ping-pong shows a rectangle again: it is copied once.
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, TTextureImageInfo*> placedRects;
    for (int i = 0; image && i < count; ++i) {
      const TRect rect = frames->GetFrameRect(i);
      const int width = rect.GetWidth(), height = rect.GetHeight();
      // Only frames wholly outside the image are refused, not those that stick out. In an image
      // 100 wide, a frame from 90 to 120 passes, while one from 100 to 130 does not.
      if (width <= 0 || height <= 0 || width > largest || height > largest || rect.right <= 0 || rect.bottom <= 0 ||
          rect.left >= imageWidth || rect.top >= imageHeight) {
        WriteLog("TTextureAtlasData::BuildTextures: frame %d of %s (%d,%d %dx%d) does not fit its image or a page; "
                 "it stays out of the atlas", i, base, rect.left, rect.top, width, height);
        continue;
      }
      const TString name = base + TString::Format("[%d]", i);
      // A new rectangle gets a null entry, which the reference fills in below. With frames A B C
      // B, frame 3 finds the record of frame 1 and only adds its name there. The plain pointer
      // stays good because moving the unique_ptr into the list does not move the record.
      TTextureImageInfo*& shown = placedRects[{rect.left, rect.top, rect.right, rect.bottom}];
      if (shown) {
        shown->sharers.push_back(name);
        continue;
      }
      auto record = std::make_unique<TTextureImageInfo>();
      record->rect = TRect(0, 0, width, height);
      record->source = image;
      record->sourceRect = rect;
      record->name = name;
      shown = record.get();
      records.push_back(std::move(record));
    }
    // The records hold their own references to the image, so it lives on until its frames are
    // copied.
    if (frames) frames->ReleaseSourceImage();
    ++framed;
    ++entry;
    Advance(2);
  }
  return true;
}

// Runs only once no records are left, when the proxies of all pages exist. An entry leaves the
// list together with its place in front of the mark, so both stay in step.
bool TTextureAtlasData::CollectFrames() {
  while (!animated.empty()) {
    if (StopRequested()) return false;
    std::shared_ptr<TTexture> texture = animated.front().lock();
    animated.pop_front();
    if (framed > 0) --framed;
    TAtlasFrameSource* frames = AsAtlasFrameSource(texture.get());
    if (!frames) continue;
    frames->CollectFrameTextures();
    // The last reference to the owner goes on the main thread.
    if (frames->GetOwnAtlas() == owner)
      if (TAssetManager* manager = GetAssetManager()) manager->DeferRelease(texture);
  }
  return true;
}

// Tries growing pages, 128x64, 128x128, 256x128, 256x256 and so on up to 2048x2048, until all
// records fit. At the largest size the count may be smaller than the list; BuildPage then takes
// that many records from the front as the placed ones.
unsigned TTextureAtlasData::PackPage(int& width, int& height) {
  width = 128;
  height = 64;
  for (;;) {
    // Every try starts from the images' own sizes.
    for (const std::unique_ptr<TImageInfo>& record : records) {
      if (!record->rotated) continue;
      // Exchanging the coordinates swaps width and height, so a 20x40 rectangle is 40x20 again.
      std::swap(record->rect.left, record->rect.top);
      std::swap(record->rect.right, record->rect.bottom);
      record->rotated = false;
    }
    unsigned count = PackImages(TRect(0, 0, width, height), records);
    if (count == records.size() || height >= TTexture::GetMaxSize()) return count;
    if (width == height)
      width *= 2;
    else
      height = width;
    // The 0 returned here does not mean that nothing fits, so BuildPage must test for a stop
    // before it judges the count.
    if (StopRequested()) return 0;
  }
}

// Waits until a page with a real device texture can be made; null means a stop or a pause. The
// page is unregistered, so it can't be looked up by name.
std::shared_ptr<TTexture> TTextureAtlasData::MakePage(int width, int height) {
  for (;;) {
    std::shared_ptr<TTexture> page = TSurfaceTexture::Create(width, height, true, 0, true);
    if (page && page->GetTextureData()->HasDeviceTexture()) return page;
    // No device at the moment: wait for one.
    if (StopRequested() || Braked()) return nullptr;
    sys::os::SleepMs(1);
  }
}

bool TTextureAtlasData::CopyRecord(const TTextureImageInfo& record, const std::shared_ptr<TTexture>& page) {
  const int placedWidth = record.rect.GetWidth(), placedHeight = record.rect.GetHeight();
  // Frame records have a right edge above 0, which BuildFrameRecords ensures, so a nonzero one
  // selects the frame rectangle. Otherwise the whole image is copied, with the sides of a rotated
  // place swapped back to the image's own size.
  TRect source = record.sourceRect.right != 0 ? record.sourceRect
                 : record.rotated            ? TRect(0, 0, placedHeight, placedWidth)
                                             : TRect(0, 0, placedWidth, placedHeight);
  if (!record.rotated) return record.source->CopyTo(record.rect.left, record.rect.top, &source, page);
  // Source pixel (left + k, top + i) lands on page pixel (x + i, y + w - 1 - k).
  // A frame rectangle may reach past its image: only pixels inside it are read.
  TRenderer* renderer = FindRenderer();
  TMutexLock lock(renderer ? &renderer->GetMutex() : nullptr);
  const int x = record.rect.left, y = record.rect.top, w = source.GetWidth();
  const int sourceWidth = record.source->GetWidth(), sourceHeight = record.source->GetHeight();
  bool copied = false;
  WithLock(record.source, kLockReadOnly, [&](const uint32_t* from, int fromPitch) {
    copied = WithLock(page, kLockReadWrite, [&](uint32_t* to, int toPitch) {
      for (int i = 0; i < source.GetHeight(); ++i) {
        const int row = source.top + i;
        if (row < 0 || row >= sourceHeight) continue;
        for (int k = 0; k < w; ++k) {
          const int column = source.left + k;
          if (column < 0 || column >= sourceWidth) continue;
          // This is a quarter turn anticlockwise. For a 3x2 picture placed at (0, 0), source pixel
          // (2, 0) goes to page pixel (0, 0) and source pixel (0, 0) to page pixel (0, 2).
          to[size_t(y + w - 1 - k) * toPitch + size_t(x + i)] = from[size_t(row) * fromPitch + size_t(column)];
        }
      }
    });
  });
  return copied;
}

// Keeps the page's pixels without padding for RestoreDeviceObjects. Rows are copied singly because
// the pitch may exceed the width; if the lock fails the result is all zeros.
std::vector<uint32_t> TTextureAtlasData::CopyOfPage(const std::shared_ptr<TTexture>& page, int width, int height) {
  std::vector<uint32_t> copy(size_t(width) * height, 0);
  WithLock(page, kLockReadOnly, [&](const uint32_t* pixels, int pitch) {
    for (int y = 0; y < height; ++y)
      std::memcpy(copy.data() + size_t(y) * width, pixels + size_t(y) * pitch, size_t(width) * 4);
  });
  return copy;
}

// Builds one page in two phases: first all pixel work, then the proxies. Until the pause check has
// passed, no proxy, page or record list entry has been added or removed, so a false return lets
// the next run pack the same records again.
bool TTextureAtlasData::BuildPage() {
  if (StopRequested()) return false;
  int width = 0, height = 0;
  const unsigned count = PackPage(width, height);
  if (StopRequested()) return false;
  if (count == 0) {
    // Cannot happen for images that fit a page; never loop on them.
    WriteLog("TTextureAtlasData::BuildPage: %d images fit no page; they stay out of the atlas", int(records.size()));
    records.clear();
    return true;
  }
  Advance(2);
  std::shared_ptr<TTexture> page = MakePage(width, height);
  if (!page) return false;
  page->Clear();
  std::vector<bool> copied(count);
  for (unsigned i = 0; i < count; ++i) copied[i] = CopyRecord(Record(records[i]), page);
  std::vector<uint32_t> copy = CopyOfPage(page, width, height);
  // Device work refused for a device change: the whole page is made again.
  if (Braked()) return false;
  for (unsigned i = 0; i < count; ++i) {
    const TTextureImageInfo& record = Record(records[i]);
    Advance(1);
    // No proxy for an empty place: the name keeps whatever it had.
    if (!copied[i]) {
      WriteLog("TTextureAtlasData::BuildPage: %s could not be copied into an atlas page; it stays out of the atlas",
               record.name);
      continue;
    }
    proxies.push_back(TProxyTexture::Create(RemoveAssetOptions(record.name, "slow,proxyload"), record.rect, page,
                                            record.rotated));
    // Frames that repeat a rectangle get proxies of their own onto the same place in the page.
    for (const TString& sharer : record.sharers)
      proxies.push_back(TProxyTexture::Create(RemoveAssetOptions(sharer, "slow,proxyload"), record.rect, page,
                                              record.rotated));
  }
  {
    // Device release and restore read these lists under the same mutex. Page and copy go in
    // together because RestoreDeviceObjects pairs them by index.
    TMutexLock lock(pagesMutex);
    pages.push_back(page);
    pageCopies.push_back(std::move(copy));
  }
  // Records that failed to copy are dropped too; otherwise they would be packed again on each
  // pass.
  records.erase(records.begin(), records.begin() + count);
  return true;
}

// ---- the atlas -------------------------------------------------------------------

TClassId TTextureAtlas::ClassId() {
  static const char id = 0;
  return &id;
}

TString TTextureAtlas::GeneratedName() const {
  return TString::Format("atlas:%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
}

std::shared_ptr<TTextureAtlas> TTextureAtlas::Create(const TString& name) {
  auto atlas = std::make_shared<TTextureAtlas>();
  if (TAssetManager* manager = GetAssetManager())
    manager->RegisterAsset(name.IsEmpty() ? atlas->GeneratedName() : name, atlas, false);
  return atlas;
}

TTextureAtlas::~TTextureAtlas() {
  if (TAssetManager* manager = GetAssetManager()) manager->UnregisterAsset(GeneratedName());
}

void TTextureAtlas::AddTexture(const std::shared_ptr<TTexture>& texture) {
  if (!texture) return;
  TMutexLock lock(mData.buildMutex);
  if (TAtlasFrameSource* frames = AsAtlasFrameSource(texture.get())) {
    mData.animated.push_back(texture);
    // The animated queue holds weak references. An animation that owns this very atlas is left out
    // of the second list.
    if (frames->GetOwnAtlas() != this) mData.keptAnimated.push_back(texture);
  } else {
    mData.sources.push_back(texture);
  }
  // A texture still to be loaded counts as two steps, one already loaded as one.
  mData.queued.fetch_add(texture->GetLoadState() == kAssetNotLoaded ? 2 : 1);
}

// The name is tried as an animation first; a plain image is the fallback, and a name that yields
// neither adds nothing.
void TTextureAtlas::AddImage(const TString& name) {
  if (std::shared_ptr<TTexture> animated = MakeAnimatedTexture(AddAssetOptions(name, "slow,alpha,proxyload,keepsurface"))) {
    AddTexture(animated);
    return;
  }
  if (std::shared_ptr<TTexture> texture = TTexture::Get(AddAssetOptions(name, "slow,proxyload"))) AddTexture(texture);
}

void TTextureAtlas::Build(bool loadSourcesNow) {
  // Only the first call has an effect; a later one is ignored even if it asks for the sources to
  // be loaded at once.
  if (mData.buildStarted) return;
  mData.buildStarted = true;
  if (loadSourcesNow) {
    std::list<std::shared_ptr<TTexture>> sources;
    {
      TMutexLock lock(mData.buildMutex);
      // The lists are copied under the mutex so that the loads below run without holding it.
      sources = mData.sources;
      for (const std::weak_ptr<TTexture>& animated : mData.animated)
        if (std::shared_ptr<TTexture> texture = animated.lock()) sources.push_back(texture);
    }
    for (const std::shared_ptr<TTexture>& source : sources) source->EnsureLoaded();
  }
  QueueLoad(loadSourcesNow);
}

// Gives 0 before Build and for an empty queue, which also avoids a division by zero. The value can
// fall during a build: 1 of 4 is 0.25, but an animation of 8 frames raises the total to 11 and
// gives about 0.09.
float TTextureAtlas::GetProgress() {
  const int32_t queued = mData.queued.load();
  if (!mData.buildStarted || queued == 0) return 0.0f;
  return float(mData.placed.load()) / float(queued);
}

void TTextureAtlas::ReleaseDeviceObjects() {
  TMutexLock lock(mData.pagesMutex);
  for (const std::shared_ptr<TTexture>& page : mData.pages) page->ReleaseDeviceObjects();
}

// A page comes back from the device without its picture, so its pixels are written again from the
// copy made when it was built.
void TTextureAtlas::RestoreDeviceObjects() {
  TMutexLock lock(mData.pagesMutex);
  for (size_t i = 0; i < mData.pages.size() && i < mData.pageCopies.size(); ++i) {
    const std::shared_ptr<TTexture>& page = mData.pages[i];
    page->RestoreDeviceObjects();
    const std::vector<uint32_t>& copy = mData.pageCopies[i];
    const int width = page->GetWidth(), height = page->GetHeight();
    // A copy smaller than the page would be read past its end by the row loop.
    if (copy.size() < size_t(width) * height) continue;
    WithLock(page, kLockWriteOnly, [&](uint32_t* pixels, int pitch) {
      for (int y = 0; y < height; ++y)
        std::memcpy(pixels + size_t(y) * pitch, copy.data() + size_t(y) * width, size_t(width) * 4);
    });
  }
}
