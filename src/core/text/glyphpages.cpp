/*
 * Packs glyph pictures into a few square textures and sends just the changed rectangle of a page
 * to the device. A caller gets a room from Allocate, writes it through GetPixels, marks it with
 * Touch and calls Upload before drawing. Page numbers index mPages unchecked and hold until
 * Release.
 */
#include "core/text/glyphpages.h"

#include <algorithm>

#include "core/base/log.h"
#include "core/render/surfacetexture.h"
#include "core/render/texturedata.h"

namespace {

// A page keeps its pixels, so that a device reset brings its glyphs back.
constexpr int kKeepPixels = 4;

}  // namespace

TGlyphPages::TGlyphPages() = default;
TGlyphPages::~TGlyphPages() = default;

bool TGlyphPages::MakePage() {
  if (mCannotMake || int(mPages.size()) >= kMaxPages) return false;
  std::shared_ptr<TTexture> texture = TSurfaceTexture::Create(kPageSize, kPageSize, true, kKeepPixels, false);
  TTextureData* data = texture ? texture->GetTextureData() : nullptr;
  // One failure latches mCannotMake, so later calls return early until Retry; reaching kMaxPages
  // does not latch it.
  if (!data || !data->HasDeviceTexture() || data->GetWidth() != kPageSize || data->GetHeight() != kPageSize) {
    // Without a device there is nothing to make pages on; glyphs draw from their spans.
    mCannotMake = true;
    return false;
  }
  // GetPixels and Upload index this buffer as kPageSize rows of kPageSize pixels, so it needs its
  // full size before the page is listed.
  data->KeptPixels().assign(size_t(kPageSize) * kPageSize, 0);
  Page page;
  page.texture = std::move(texture);
  page.data = data;
  mPages.push_back(std::move(page));
  return true;
}

bool TGlyphPages::Fit(Page& page, int width, int height, int* u, int* v) {
  const int needWidth = width + 1, needHeight = height + 1;
  // Includes the free pixel: a picture 9 high needs 10 and gets a shelf of 12, one 12 high needs
  // 13 and gets 16.
  const int shelfHeight = (needHeight + 3) & ~3;
  Shelf* best = nullptr;
  for (Shelf& shelf : page.shelves) {
    if (shelf.height < needHeight || shelf.used + needWidth > kPageSize) continue;
    if (shelf.height == shelfHeight) {
      best = &shelf;
      break;
    }
    // A taller shelf only when no new shelf of this height fits any more.
    if (page.nextTop + shelfHeight > kPageSize && (!best || shelf.height < best->height)) best = &shelf;
  }
  if (!best) {
    if (page.nextTop + shelfHeight > kPageSize) return false;
    page.shelves.push_back({page.nextTop, shelfHeight, 0});
    page.nextTop += shelfHeight;
    best = &page.shelves.back();
  }
  *u = best->used;
  *v = best->top;
  best->used += needWidth;
  return true;
}

bool TGlyphPages::Allocate(int width, int height, int* page, int* u, int* v) {
  // At most 1023 a side, so that with the free pixel the picture still fits an empty page.
  if (width <= 0 || height <= 0 || width >= kPageSize || height >= kPageSize) return false;
  for (size_t i = 0; i < mPages.size(); ++i)
    if (Fit(mPages[i], width, height, u, v)) {
      *page = int(i);
      ++mRooms;
      return true;
    }
  if (!MakePage() || !Fit(mPages.back(), width, height, u, v)) return false;
  *page = int(mPages.size()) - 1;
  ++mRooms;
  return true;
}

uint32_t* TGlyphPages::GetPixels(int page) { return mPages[size_t(page)].data->KeptPixels().data(); }

void TGlyphPages::Touch(int page, const TRect& rect) {
  Page& p = mPages[size_t(page)];
  // One rectangle grows round all touches, so pixels between two distant glyphs are uploaded too.
  if (p.hasTouched) {
    p.touched.left = std::min(p.touched.left, rect.left);
    p.touched.top = std::min(p.touched.top, rect.top);
    p.touched.right = std::max(p.touched.right, rect.right);
    p.touched.bottom = std::max(p.touched.bottom, rect.bottom);
  } else {
    p.touched = rect;
    p.hasTouched = true;
  }
}

bool TGlyphPages::Upload(int page) {
  Page& p = mPages[size_t(page)];
  if (!p.data->HasDeviceTexture()) return false;
  if (!p.hasTouched) return true;
  const TRect& r = p.touched;
  // The rectangle's first pixel: top 2, left 5 gives 2 * 1024 + 5 = 2053.
  const uint32_t* pixels = p.data->KeptPixels().data() + size_t(r.top) * kPageSize + size_t(r.left);
  if (!p.data->UploadSubRect(r, pixels, kPageSize)) return false;
  // Cleared after success only, so a failed upload is tried again by the next call.
  p.hasTouched = false;
  ++p.uploads;
  return true;
}

bool TGlyphPages::HasDeviceTexture(int page) const { return mPages[size_t(page)].data->HasDeviceTexture(); }

const std::shared_ptr<TTexture>& TGlyphPages::GetTexture(int page) const { return mPages[size_t(page)].texture; }

// Rooms handed out earlier may be given out again afterwards, so their positions no longer hold.
void TGlyphPages::Empty() {
  for (Page& p : mPages) {
    p.shelves.clear();
    p.nextTop = 0;
  }
  mRooms = 0;
  ++mEmptied;
}

void TGlyphPages::Release() {
  mPages.clear();
  mRooms = 0;
}
