/*
 * Builds small PNG, JPEG and JPEG 2000 images in memory with libpng, libjpeg and OpenJPEG and
 * returns their bytes as strings. PNG and JPEG 2000 output arrives through callbacks that write to
 * a string, while libjpeg fills a buffer of its own that is copied and freed. Samples of the wrong
 * size and failed PNG or JPEG 2000 encodes throw std::runtime_error. RgbaPng and FlatJpeg only
 * prepare samples for the general encoders, and RepeatLastScan edits finished JPEG bytes.
 */
#include "imagefixtures.h"

#include <cstdio>
// stdio first: jpeglib.h needs FILE.
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace {

// The io pointer is the output string that EncodePng registers; libpng calls this many times, and
// the pieces add up in order.
void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// Empty but needed: given a null flush function, libpng falls back on one that treats the io
// pointer as a FILE.
void OnPngFlush(png_structp) {}

// A palette pixel is a single index, hence one channel; the default case serves RGBA.
size_t ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    default: return 4;
  }
}

// The guarded part: nothing with a destructor lives here.
bool WritePng(png_structp png, png_infop info, const PngSpec* spec, png_bytepp rows) {
  // An error inside libpng jumps back here and turns into false, which lets EncodePng free the
  // structs before it throws.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, spec->width, spec->height, spec->bitDepth, spec->colourType,
               spec->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec->palette.empty())
    png_set_PLTE(png, info, spec->palette.data(), static_cast<int>(spec->palette.size()));
  if (!spec->paletteAlpha.empty())
    png_set_tRNS(png, info, spec->paletteAlpha.data(), static_cast<int>(spec->paletteAlpha.size()), nullptr);
  if (spec->transparentColour) {
    png_color_16 colour = *spec->transparentColour;
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  if (spec->gamma != 0) png_set_gAMA(png, info, spec->gamma);
  png_write_info(png, info);
  // Gives 7 passes for Adam7 and 1 otherwise. Every pass is handed all the rows, and libpng picks
  // the pixels that belong to it.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (uint32_t y = 0; y < spec->height; ++y) png_write_row(png, rows[y]);
  png_write_end(png, info);
  return true;
}

}  // namespace

std::string EncodePng(const PngSpec& spec) {
  std::string out;
  // Rounds up to whole bytes: 5 palette pixels of 1 bit give (5 + 7) / 8 = 1 byte, 3 RGBA pixels
  // of 8 bits give (96 + 7) / 8 = 12.
  size_t rowBytes = (size_t{spec.width} * ChannelsOf(spec.colourType) * spec.bitDepth + 7) / 8;
  // The row pointers below point straight into spec.rows, so a short buffer would be read past its
  // end.
  if (spec.rows.size() != rowBytes * spec.height) throw std::runtime_error("PngSpec rows have the wrong size");
  std::vector<png_bytep> rows(spec.height);
  for (uint32_t y = 0; y < spec.height; ++y) rows[y] = const_cast<png_bytep>(spec.rows.data() + y * rowBytes);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, OnPngWrite, OnPngFlush);
  bool ok = WritePng(png, info, &spec, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("EncodePng failed");
  return out;
}

std::string EncodeJpeg(uint32_t width, uint32_t height, int colourSpace, int components, const uint8_t* samples,
                       size_t rowBytes, int quality, bool progressive, bool fullChroma) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);  // fixtures are well-formed: its exit never comes
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates one with malloc and leaves it to the caller to free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = static_cast<J_COLOR_SPACE>(colourSpace);
  // Must follow the input colour space, from which it derives the file's own, and come before the
  // quality, sampling and progression settings, which it would reset.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (fullChroma)
    for (int i = 0; i < cinfo.num_components; ++i) cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
  while (cinfo.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

namespace {

// The position may lie beyond the end after a skip or seek; the next write fills the gap with
// zeros.
struct MemoryStream {
  std::string bytes;
  size_t position = 0;
};

// Overwrites or grows as needed: with 10 bytes held, 3 bytes at position 4 leave the size at 10,
// and 3 at position 9 make it 12. The encoder needs this to go back and fill in lengths.
OPJ_SIZE_T OnJp2Write(void* buffer, OPJ_SIZE_T count, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (stream->bytes.size() < stream->position + count) stream->bytes.resize(stream->position + count);
  std::memcpy(stream->bytes.data() + stream->position, buffer, count);
  stream->position += count;
  return count;
}

OPJ_OFF_T OnJp2Skip(OPJ_OFF_T count, void* user) {
  static_cast<MemoryStream*>(user)->position += static_cast<size_t>(count);
  return count;
}

OPJ_BOOL OnJp2Seek(OPJ_OFF_T position, void* user) {
  static_cast<MemoryStream*>(user)->position = static_cast<size_t>(position);
  return OPJ_TRUE;
}

// Rounds up, so 5 columns at a step of 2 give 3 samples. b must not be 0.
uint32_t CeilDiv(uint32_t a, uint32_t b) { return (a + b - 1) / b; }

}  // namespace

std::string EncodeJp2(bool codeStream, uint32_t width, uint32_t height, OPJ_COLOR_SPACE space,
                      const std::vector<Jp2Component>& components) {
  std::vector<opj_image_cmptparm_t> parameters(components.size());
  for (size_t i = 0; i < components.size(); ++i) {
    opj_image_cmptparm_t& p = parameters[i];
    std::memset(&p, 0, sizeof p);
    p.dx = components[i].dx;
    p.dy = components[i].dy;
    p.w = CeilDiv(width, p.dx);
    p.h = CeilDiv(height, p.dy);
    p.prec = components[i].precision;
    p.sgnd = components[i].isSigned;
    // Checked before the OpenJPEG image exists, so the throw leaves nothing to free, and the
    // memcpy below can rely on the count.
    if (components[i].samples.size() != size_t{p.w} * p.h) throw std::runtime_error("Jp2Component has the wrong size");
  }
  opj_image_t* image =
      opj_image_create(static_cast<OPJ_UINT32>(components.size()), parameters.data(), space);
  image->x0 = image->y0 = 0;
  image->x1 = width;
  image->y1 = height;
  for (size_t i = 0; i < components.size(); ++i)
    std::memcpy(image->comps[i].data, components[i].samples.data(), components[i].samples.size() * sizeof(int32_t));

  opj_cparameters_t settings;
  opj_set_default_encoder_parameters(&settings);
  settings.tcp_numlayers = 1;
  settings.tcp_rates[0] = 0;  // lossless
  settings.cp_disto_alloc = 1;
  // One resolution means no wavelet halving, which suits images as small as 2x1.
  settings.numresolution = 1;
  // Without the colour transform each component is coded alone, so they may differ in size and
  // precision.
  settings.tcp_mct = 0;
  opj_codec_t* codec = opj_create_compress(codeStream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  MemoryStream memory;
  opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  opj_stream_set_user_data(stream, &memory, nullptr);
  opj_stream_set_write_function(stream, OnJp2Write);
  opj_stream_set_skip_function(stream, OnJp2Skip);
  opj_stream_set_seek_function(stream, OnJp2Seek);
  // The steps must run in this order, and && stops at the first that fails; the objects are
  // destroyed either way before the throw.
  bool ok = opj_setup_encoder(codec, &settings, image) && opj_start_compress(codec, image, stream) &&
            opj_encode(codec, stream) && opj_end_compress(codec, stream);
  opj_stream_destroy(stream);
  opj_destroy_codec(codec);
  opj_image_destroy(image);
  if (!ok) throw std::runtime_error("EncodeJp2 failed");
  return memory.bytes;
}

// Turns packed ARGB into PNG's byte order: 0x80010203 becomes 01 02 03 80. The bit depth stays at
// PngSpec's default, and four bytes per pixel pass the size check only if that is 8.
std::string RgbaPng(uint32_t width, uint32_t height, const std::function<uint32_t(uint32_t, uint32_t)>& colour) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.colourType = PNG_COLOR_TYPE_RGBA;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t c = colour(x, y);
      spec.rows.insert(spec.rows.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                         static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
    }
  return EncodePng(spec);
}

std::string FlatJpeg(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> samples;
  for (uint32_t i = 0; i < width * height; ++i) samples.insert(samples.end(), {r, g, b});
  return EncodeJpeg(width, height, JCS_RGB, 3, samples.data(), width * 3, 100);
}

// Copies the bytes from the last start-of-scan marker (FF DA) up to the end marker (FF D9) and
// inserts them before the end marker. With times = 2 the last scan appears three times in all,
// with 0 the result equals the input. Searching for the marker works because JPEG puts a 00 after
// any FF in the coded data.
std::string RepeatLastScan(const std::string& jpeg, int times) {
  size_t scan = jpeg.rfind("\xFF\xDA");
  size_t end = jpeg.rfind("\xFF\xD9");
  if (scan == std::string::npos || end == std::string::npos || end < scan) throw std::runtime_error("no scan to repeat");
  std::string result = jpeg.substr(0, end);
  for (int i = 0; i < times; ++i) result += jpeg.substr(scan, end - scan);
  return result + jpeg.substr(end);
}
