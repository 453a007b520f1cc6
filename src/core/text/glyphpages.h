#pragma once
// TGlyphPages: textures holding cached glyphs as pictures, so that a glyph
// drawn again costs one textured quad instead of a line per span. A page is
// a blank texture that keeps its pixels: they are written here in memory,
// the rectangles written since the last upload go to the device just before
// a draw uses them, and a device reset uploads them whole again, as for any
// texture that keeps its pixels.
//
// Room is handed out on shelves: glyph pictures are short and of a few
// heights, so a shelf per height class (rounded up to 4 pixels) wastes
// little, and placing one is a walk over a few shelves. (The atlas packer
// sorts a whole set first; glyphs come one at a time.)
#include <cstdint>
#include <memory>
#include <vector>

#include "core/base/mathtypes.h"

class TTexture;
class TTextureData;

class TGlyphPages {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMaxPages = 4;

  TGlyphPages();
  ~TGlyphPages();
  TGlyphPages(const TGlyphPages&) = delete;
  TGlyphPages& operator=(const TGlyphPages&) = delete;

  // Room for a picture of width x height on a page, made when no page has
  // room and fewer than kMaxPages exist: the page and the picture's top-left
  // corner. The room keeps a pixel free right of and below the picture.
  // false when no page has room or no page can be made (no device).
  bool Allocate(int width, int height, int* page, int* u, int* v);
  // A page's pixels (engine pixels, kPageSize per row); write only inside
  // allocated rooms, then mark what was written with Touch.
  uint32_t* GetPixels(int page);
  void Touch(int page, const TRect& rect);
  // Sends what was touched on the page since its last upload to the device;
  // false when the page cannot be drawn (no device texture, a failed upload:
  // the touched rectangle then stays marked).
  bool Upload(int page);
  // Uploads that sent pixels so far; a picture written after the n-th one
  // is on the device from the (n + 1)-th on.
  uint32_t GetUploadCount(int page) const { return mPages[size_t(page)].uploads; }
  bool HasDeviceTexture(int page) const;
  const std::shared_ptr<TTexture>& GetTexture(int page) const;

  // Frees every room (the pages and their textures stay).
  void Empty();
  // Drops the pages and their textures.
  void Release();
  // Allows making pages again after one could not be made.
  void Retry() { mCannotMake = false; }

  int GetPageCount() const { return int(mPages.size()); }
  // Rooms handed out since the pages were last emptied; times emptied.
  size_t GetRoomCount() const { return mRooms; }
  size_t GetEmptyCount() const { return mEmptied; }

 private:
  struct Shelf {
    int top, height, used;
  };
  struct Page {
    std::shared_ptr<TTexture> texture;
    TTextureData* data = nullptr;
    std::vector<Shelf> shelves;
    int nextTop = 0;
    TRect touched;
    bool hasTouched = false;
    uint32_t uploads = 0;
  };
  bool MakePage();
  static bool Fit(Page& page, int width, int height, int* u, int* v);

  std::vector<Page> mPages;
  bool mCannotMake = false;
  size_t mRooms = 0;
  size_t mEmptied = 0;
};
