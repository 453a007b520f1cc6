// JPEG through libjpeg-turbo, which reads and writes engine pixels directly
// (its BGRA and BGRX extended colour spaces). Its fatal errors longjmp back to
// a recovery point: as with PNG, the functions holding one own no object with
// a destructor, and the state lives in the caller's frame.
#include <cstdio>
// stdio first: jpeglib.h needs FILE and size_t.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>

#include "core/base/log.h"
#include "core/files/file.h"
#include "core/image/codecsupport.h"
#include "core/image/imagecodecs.h"

namespace {

// The decoder's working memory (a progressive file's coefficients) stays below this.
constexpr long kJpegMemoryLimit = 0x1000000;
// Every scan of a progressive file passes over the whole picture; real files
// have about ten, a hostile one thousands that take minutes to decode.
constexpr int kMaxJpegScans = 100;
constexpr size_t kBufferBytes = 4096;

struct JpegError {
  jpeg_error_mgr manager;  // first, so the library's pointer is also ours
  std::jmp_buf jump;
  const char* operation;
  const TString* fileName;
  TCodecMessage message;
  bool hitEnd;     // the file ended and an end marker was supplied
  bool dataShort;  // the decoder ran out of scan data
};

void OnJpegFatal(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  error->message.Set(text);
  std::longjmp(error->jump, 1);
}

// Warnings reach the log, the first of each file only; trace messages never.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  if (error->manager.msg_code == JWRN_HIT_MARKER) error->dataShort = true;
  if (error->manager.num_warnings++ > 0) return;
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  WriteLog("Warning: %s %s: %s", error->operation, *error->fileName, text);
}

void InitError(JpegError& error, const char* operation, const TString& fileName) {
  jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegFatal;
  error.manager.emit_message = OnJpegMessage;
  error.operation = operation;
  error.fileName = &fileName;
}

struct JpegReadState {
  jpeg_decompress_struct cinfo;
  JpegError error;
  jpeg_progress_mgr progress;
  jpeg_source_mgr source;
  TFile* file;
  JOCTET buffer[kBufferBytes];
};

JpegReadState* ReadStateOf(j_decompress_ptr cinfo) { return static_cast<JpegReadState*>(cinfo->client_data); }

// Called while the decoder reads the file: stops it at too many scans.
void OnJpegProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number <= kMaxJpegScans) return;
  auto* error = reinterpret_cast<JpegError*>(cinfo->err);
  char text[64];
  std::snprintf(text, sizeof text, "more than %d scans", kMaxJpegScans);
  error->message.Set(text);
  std::longjmp(error->jump, 1);
}

void OnSourceInit(j_decompress_ptr) {}

boolean OnSourceFill(j_decompress_ptr cinfo) {
  JpegReadState* s = ReadStateOf(cinfo);
  unsigned got = FileRead(s->file, s->buffer, kBufferBytes);
  if (got == 0) {
    // Inside the headers the end is fatal. Later an end marker is supplied, as
    // a file may lack only that; whether scan data was missing too is decided
    // after the decode.
    if (cinfo->output_height == 0) ERREXIT(cinfo, JERR_INPUT_EOF);
    s->error.hitEnd = true;
    WARNMS(cinfo, JWRN_JPEG_EOF);
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    got = 2;
  }
  s->source.next_input_byte = s->buffer;
  s->source.bytes_in_buffer = got;
  return TRUE;
}

void OnSourceSkip(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* source = cinfo->src;
  while (count > static_cast<long>(source->bytes_in_buffer)) {
    count -= static_cast<long>(source->bytes_in_buffer);
    OnSourceFill(cinfo);
  }
  if (count > 0) {
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
  }
}

void OnSourceTerm(j_decompress_ptr) {}

bool ReadJpegHeader(JpegReadState* s) {
  if (setjmp(s->error.jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->cinfo.client_data = s;
  s->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
  s->source.init_source = OnSourceInit;
  s->source.fill_input_buffer = OnSourceFill;
  s->source.skip_input_data = OnSourceSkip;
  s->source.resync_to_restart = jpeg_resync_to_restart;
  s->source.term_source = OnSourceTerm;
  s->cinfo.src = &s->source;
  s->progress.progress_monitor = OnJpegProgress;
  s->cinfo.progress = &s->progress;
  jpeg_read_header(&s->cinfo, TRUE);
  s->cinfo.out_color_space = JCS_EXT_BGRA;
  return true;
}

bool ReadJpegRows(JpegReadState* s, TPixelRows rows) {
  if (setjmp(s->error.jump)) return false;
  j_decompress_ptr cinfo = &s->cinfo;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != cinfo->image_width || cinfo->output_height != cinfo->image_height ||
      cinfo->output_components != 4)
    ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = rows.Row(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) ERREXIT(cinfo, JERR_INPUT_EOF);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

struct JpegWriteState {
  jpeg_compress_struct cinfo;
  JpegError error;
  jpeg_destination_mgr destination;
  TFile* file;
  JOCTET buffer[kBufferBytes];
};

JpegWriteState* WriteStateOf(j_compress_ptr cinfo) { return static_cast<JpegWriteState*>(cinfo->client_data); }

void OnDestinationInit(j_compress_ptr cinfo) {
  JpegWriteState* s = WriteStateOf(cinfo);
  s->destination.next_output_byte = s->buffer;
  s->destination.free_in_buffer = kBufferBytes;
}

boolean OnDestinationFull(j_compress_ptr cinfo) {
  JpegWriteState* s = WriteStateOf(cinfo);
  if (!WriteFully(s->file, s->buffer, kBufferBytes)) ERREXIT(cinfo, JERR_FILE_WRITE);
  OnDestinationInit(cinfo);
  return TRUE;
}

void OnDestinationTerm(j_compress_ptr cinfo) {
  JpegWriteState* s = WriteStateOf(cinfo);
  if (!WriteFully(s->file, s->buffer, kBufferBytes - s->destination.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

bool WriteJpegRows(JpegWriteState* s, int quality, uint32_t width, uint32_t height, size_t rowBytes,
                   const uint8_t* pixels) {
  if (setjmp(s->error.jump)) return false;
  j_compress_ptr cinfo = &s->cinfo;
  jpeg_create_compress(cinfo);
  cinfo->client_data = s;
  s->destination.init_destination = OnDestinationInit;
  s->destination.empty_output_buffer = OnDestinationFull;
  s->destination.term_destination = OnDestinationTerm;
  cinfo->dest = &s->destination;
  cinfo->image_width = width;
  cinfo->image_height = height;
  cinfo->input_components = 4;
  cinfo->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + cinfo->next_scanline * rowBytes);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

bool LoadJpeg(const TString& fileName, TImageSink& sink) {
  TFile file;
  if (!file.Open(fileName, kFileRead)) return FailCodec("LoadJpeg", fileName, "cannot open the file");
  // Zeroed, so that destroying a decompressor never created is harmless.
  auto s = std::make_unique<JpegReadState>();
  s->file = &file;
  s->cinfo.err = &s->error.manager;
  InitError(s->error, "LoadJpeg", fileName);
  bool ok = ReadJpegHeader(s.get());
  if (ok && !IsImageSizeAllowed(s->cinfo.image_width, s->cinfo.image_height)) {
    s->error.message.Set("image size out of range");
    ok = false;
  }
  TPixelRows rows;
  if (ok) {
    rows = AllocateRows(sink, s->cinfo.image_width, s->cinfo.image_height);
    if (!rows.first) {
      s->error.message.Set("out of memory");
      ok = false;
    }
  }
  ok = ok && ReadJpegRows(s.get(), rows);
  // A cut file is damaged, not a picture with a grey bottom.
  if (ok && s->error.hitEnd && s->error.dataShort) {
    s->error.message.Set("Premature end of JPEG file");
    ok = false;
  }
  jpeg_destroy_decompress(&s->cinfo);
  if (!ok) return FailCodec("LoadJpeg", fileName, s->error.message.Text());
  return true;
}

bool SaveJpeg(const TString& fileName, float quality, uint32_t width, uint32_t height, size_t rowBytes,
              const uint8_t* pixels) {
  if (!IsWritableImage(width, height, rowBytes, pixels)) return FailCodec("SaveJpeg", fileName, "no image to write");
  TFile file;
  if (!file.Open(fileName, kFileWrite)) return FailCodec("SaveJpeg", fileName, "cannot open the file");
  auto s = std::make_unique<JpegWriteState>();
  s->file = &file;
  s->cinfo.err = &s->error.manager;
  InitError(s->error, "SaveJpeg", fileName);
  int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100.0f));
  bool ok = WriteJpegRows(s.get(), percent, width, height, rowBytes, pixels);
  jpeg_destroy_compress(&s->cinfo);
  if (!ok) return FailCodec("SaveJpeg", fileName, s->error.message.Text());
  return true;
}
