// PNG through libpng. libpng reports errors by longjmp to a recovery point, so
// every call into it runs in a "guarded" function that holds the setjmp and no
// object with a destructor; the C++ state lives in the caller's frame, which a
// longjmp never crosses.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "core/files/file.h"
#include "core/image/codecsupport.h"
#include "core/image/imagecodecs.h"

namespace {

// Ancillary chunks (text, profiles) a file may make libpng allocate.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

struct PngState {
  TFile* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  TCodecMessage message;
};

void OnPngError(png_structp png, png_const_charp text) {
  static_cast<PngState*>(png_get_error_ptr(png))->message.Set(text);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep data, size_t length) {
  if (!ReadFully(static_cast<PngState*>(png_get_io_ptr(png))->file, data, length)) png_error(png, "Read Error");
}

void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  if (!WriteFully(static_cast<PngState*>(png_get_io_ptr(png))->file, data, length)) png_error(png, "Write Error");
}

void OnPngFlush(png_structp) {}

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  bool hasAlpha = false;
};

// Reads the header and sets up the transformations to engine pixels.
bool ReadPngHeader(PngState* s, PngHeader* header) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_structp png = s->png;
  png_infop info = s->info;
  png_set_read_fn(png, s, OnPngRead);
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  // Text chunks are never used, and the chunk limit above is only a warning
  // for them: a file claiming 2 GiB of text would have it allocated. Skipped,
  // their bytes are read past in small pieces.
  static const png_byte kTextChunks[] = {'t', 'E', 'X', 't', 0, 'z', 'T', 'X', 't', 0, 'i', 'T', 'X', 't', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kTextChunks, 3);
  png_read_info(png, info);

  int depth = png_get_bit_depth(png, info);
  int colourType = png_get_color_type(png, info);
  bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (depth < 8) png_set_expand(png);
  if (transparency) png_set_tRNS_to_alpha(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(colourType & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  double fileGamma = 0;
  if (png_get_gAMA(png, info, &fileGamma)) png_set_gamma(png, 2.2, fileGamma);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  // A palette decides after expansion: with tRNS it has become RGBA.
  int finalType = colourType == PNG_COLOR_TYPE_PALETTE ? png_get_color_type(png, info) : colourType;
  header->hasAlpha = (finalType & PNG_COLOR_MASK_ALPHA) != 0;
  if (png_get_rowbytes(png, info) != size_t{header->width} * 4) png_error(png, "Unexpected row layout");
  return true;
}

bool ReadPngRows(PngState* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  return true;
}

bool WritePngRows(PngState* s, uint32_t width, uint32_t height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_write_fn(s->png, s, OnPngWrite, OnPngFlush);
  png_set_IHDR(s->png, s->info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(s->png, s->info);
  png_set_bgr(s->png);
  png_write_image(s->png, rows);
  png_write_end(s->png, nullptr);
  return true;
}

// The row table for height rows starting at first; false when it cannot be made.
bool MakeRowTable(std::vector<png_bytep>& table, uint8_t* first, size_t rowBytes, uint32_t height) {
  try {
    table.resize(height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t y = 0; y < height; ++y) table[y] = first + size_t{y} * rowBytes;
  return true;
}

}  // namespace

bool LoadPng(const TString& fileName, TImageSink& sink, bool* hasAlpha) {
  if (hasAlpha) *hasAlpha = false;
  TFile file;
  if (!file.Open(fileName, kFileRead)) return FailCodec("LoadPng", fileName, "cannot open the file");
  png_byte signature[8];
  if (file.Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0)
    return FailCodec("LoadPng", fileName, "not a PNG file");

  PngState s;
  s.file = &file;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  PngHeader header;
  bool ok = s.info && ReadPngHeader(&s, &header);
  std::vector<png_bytep> rows;
  if (ok && !IsImageSizeAllowed(header.width, header.height)) {
    s.message.Set("image size out of range");
    ok = false;
  }
  if (ok) {
    TPixelRows target = AllocateRows(sink, header.width, header.height);
    if (!target.first || !MakeRowTable(rows, target.first, target.rowBytes, header.height)) {
      s.message.Set("Visual PNG: out of memory");
      ok = false;
    }
  }
  ok = ok && ReadPngRows(&s, rows.data());
  png_destroy_read_struct(&s.png, &s.info, nullptr);
  if (!ok) return FailCodec("LoadPng", fileName, s.message.Text());
  if (hasAlpha) *hasAlpha = header.hasAlpha;
  return true;
}

bool SavePng(const TString& fileName, float, uint32_t width, uint32_t height, size_t rowBytes,
             const uint8_t* pixels) {
  if (!IsWritableImage(width, height, rowBytes, pixels)) return FailCodec("SavePng", fileName, "no image to write");
  std::vector<png_bytep> rows;
  if (!MakeRowTable(rows, const_cast<uint8_t*>(pixels), rowBytes, height))
    return FailCodec("SavePng", fileName, "Visualpng: Out of memory");
  TFile file;
  if (!file.Open(fileName, kFileWrite)) return FailCodec("SavePng", fileName, "cannot open the file");

  PngState s;
  s.file = &file;
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnPngError, OnPngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  bool ok = s.info && WritePngRows(&s, width, height, rows.data());
  png_destroy_write_struct(&s.png, &s.info);
  if (!ok) return FailCodec("SavePng", fileName, s.message.Text());
  return true;
}
