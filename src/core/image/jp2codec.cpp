// JPEG-2000 through OpenJPEG: jp2 files and raw code streams, told apart by
// their signatures. OpenJPEG reports errors by return value, so plain RAII
// holds its objects here.
#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "core/files/file.h"
#include "core/image/codecsupport.h"
#include "core/image/imagecodecs.h"

namespace {

constexpr uint8_t kJp2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr uint8_t kCodeStreamSignature[4] = {0xFF, 0x4F, 0xFF, 0x51};
constexpr OPJ_SIZE_T kStreamChunk = 64 * 1024;

struct CodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// OpenJPEG expects -1 in its size type at the end of the data, so a read of nothing is turned into
// that. Returning fewer bytes than asked is allowed, which is why the count can be capped to fit
// unsigned.
OPJ_SIZE_T OnStreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
  unsigned piece = static_cast<unsigned>(std::min<OPJ_SIZE_T>(count, UINT_MAX / 2));
  unsigned got = FileRead(static_cast<TFile*>(user), buffer, piece);
  return got == 0 ? static_cast<OPJ_SIZE_T>(-1) : got;
}

OPJ_BOOL OnStreamSeek(OPJ_OFF_T position, void* user) {
  // The file layer takes positions as int, so offsets beyond that are refused before the cast
  // could cut them.
  if (position < 0 || position > INT_MAX) return OPJ_FALSE;
  return FileSeek(static_cast<TFile*>(user), static_cast<int>(position), kSeekStart) == 0;
}

OPJ_OFF_T OnStreamSkip(OPJ_OFF_T count, void* user) {
  int here = FileTell(static_cast<TFile*>(user));
  // The skip is made as an absolute seek. The sum is formed in the wider offset type, and
  // OnStreamSeek rejects it when it is negative or too large.
  if (here < 0 || !OnStreamSeek(here + count, user)) return -1;
  return count;
}

// The user pointer is the message that DecodeJp2 registers. Set copies the text, and a later error
// replaces an earlier one.
void OnOpjError(const char* text, void* user) { static_cast<TCodecMessage*>(user)->Set(text); }

void OnOpjQuiet(const char*, void*) {}

// The signature decides the codec; anything else is no JPEG-2000 data.
bool DetectFormat(TFile& file, OPJ_CODEC_FORMAT& format) {
  uint8_t head[12] = {};
  unsigned got = file.Read(head, sizeof head);
  // Rewinds before the signatures are compared, since the decoder has to read the signature again
  // from byte 0.
  if (!file.Seek(0, kSeekStart)) return false;
  if (got == sizeof head && std::memcmp(head, kJp2Signature, sizeof kJp2Signature) == 0) {
    format = OPJ_CODEC_JP2;
    return true;
  }
  if (got >= sizeof kCodeStreamSignature && std::memcmp(head, kCodeStreamSignature, sizeof kCodeStreamSignature) == 0) {
    format = OPJ_CODEC_J2K;
    return true;
  }
  return false;
}

// Rounds up: 5 over 2 gives 3. A divisor of 0 gives the value itself, so a component with a zero
// step causes no division by zero.
uint64_t CeilDiv(uint64_t value, uint32_t divisor) { return divisor == 0 ? value : (value + divisor - 1) / divisor; }

// What decoding will allocate must be bounded before the decode runs: the
// image area, and all the components' samples together.
bool IsDecodeSizeAllowed(const opj_image_t& image) {
  if (image.x1 <= image.x0 || image.y1 <= image.y0) return false;
  uint64_t width = image.x1 - image.x0, height = image.y1 - image.y0;
  if (!IsImageSizeAllowed(width, height)) return false;
  uint64_t samples = 0;
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    const opj_image_comp_t& comp = image.comps[i];
    // A component has samples only at multiples of its step: with x0 = 1, x1 = 6 and dx = 2 it has
    // 3 - 1 = 2 columns, at 2 and 4.
    samples += (CeilDiv(image.x1, comp.dx) - CeilDiv(image.x0, comp.dx)) *
               (CeilDiv(image.y1, comp.dy) - CeilDiv(image.y0, comp.dy));
    // The limit equals four full components of the largest allowed image, 134217728 samples.
    // Testing inside the loop stops at the first component that exceeds it.
    if (samples > 4 * kMaxImagePixels) return false;
  }
  return true;
}

// One component turned into bytes, or none when it cannot be read (missing,
// subsampled, or an impossible precision).
class TComponentBytes {
 public:
  TComponentBytes(const opj_image_t& image, OPJ_UINT32 index, uint32_t width, uint32_t height) {
    if (index >= image.numcomps) return;
    const opj_image_comp_t& comp = image.comps[index];
    // At is called with indexes computed from the image's full width and height, so a component of
    // another size would be read at wrong places or past its end. Each early return leaves mData
    // null, which is what IsReadable tests.
    if (!comp.data || comp.w != width || comp.h != height || comp.prec < 1 || comp.prec > 31) return;
    mData = comp.data;
    mPrecision = static_cast<int>(comp.prec);
    // Signed samples are moved up to start at 0: with 8 bits the offset is 128, and -128..127
    // becomes 0..255.
    mOffset = comp.sgnd ? int64_t{1} << (mPrecision - 1) : 0;
  }

  bool IsReadable() const { return mData != nullptr; }

  // Narrower samples are shifted up, wider ones down to their top 8 bits.
  uint8_t At(size_t index) const {
    // A 12-bit 2048 becomes 2048 >> 4 = 128, a 4-bit 9 becomes 9 << 4 = 144. The clamp catches
    // samples outside the range their precision declares, which the cast would otherwise wrap.
    int64_t value = int64_t{mData[index]} + mOffset;
    value = mPrecision <= 8 ? value << (8 - mPrecision) : value >> (mPrecision - 8);
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255));
  }

 private:
  const OPJ_INT32* mData = nullptr;
  int mPrecision = 8;
  int64_t mOffset = 0;
};

bool IsGrey(const opj_image_t& image) {
  if (image.color_space == OPJ_CLRSPC_GRAY) return true;
  // When the file names no colour space the component count decides: one or two are grey with
  // optional alpha, three or more are colour.
  bool unspecified = image.color_space == OPJ_CLRSPC_UNSPECIFIED || image.color_space == OPJ_CLRSPC_UNKNOWN;
  return unspecified && image.numcomps <= 2;
}

void WritePixels(const opj_image_t& image, uint32_t width, uint32_t height, const TPixelRows& rows, bool& hasAlpha) {
  // Byte order blue, green, red, alpha: a grey image repeats component 0.
  bool grey = IsGrey(image);
  // Component 0 serves as red in a colour image and as all three colours in a grey one.
  TComponentBytes first(image, 0, width, height);
  TComponentBytes blue = grey ? first : TComponentBytes(image, 2, width, height);
  TComponentBytes green = grey ? first : TComponentBytes(image, 1, width, height);
  TComponentBytes alpha(image, grey ? 1 : 3, width, height);
  hasAlpha = alpha.IsReadable();
  // A grey image whose component 0 cannot be read comes out fully transparent, unless it has alpha
  // of its own, instead of opaque black.
  bool blank = grey && !first.IsReadable();
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* out = rows.Row(y);
    for (uint32_t x = 0; x < width; ++x, out += 4) {
      // Samples lie without padding, so their index uses width, while the output rows step by the
      // sink's rowBytes.
      size_t i = size_t{y} * width + x;
      out[0] = blue.IsReadable() ? blue.At(i) : 0;
      out[1] = green.IsReadable() ? green.At(i) : 0;
      out[2] = first.IsReadable() ? first.At(i) : 0;
      out[3] = alpha.IsReadable() ? alpha.At(i) : (blank ? 0 : 255);
    }
  }
}

// On failure the message is set either here or by OnOpjError during a library call; if neither
// happened, Text falls back to its default wording.
bool DecodeJp2(TFile& file, TImageSink& sink, bool& hasAlpha, TCodecMessage& message) {
  OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
  if (!DetectFormat(file, format)) {
    message.Set("not a JPEG-2000 file");
    return false;
  }
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(kStreamChunk, OPJ_TRUE));
  if (!codec || !stream) {
    message.Set("out of memory");
    return false;
  }
  // The handlers are installed before the decoder is set up, so that errors from the setup and
  // everything after it reach the message.
  opj_set_error_handler(codec.get(), OnOpjError, &message);
  opj_set_warning_handler(codec.get(), OnOpjQuiet, nullptr);
  opj_set_info_handler(codec.get(), OnOpjQuiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) return false;
  // A cut-off code stream is a damaged file here, not a coarser picture.
  opj_decoder_set_strict_mode(codec.get(), OPJ_TRUE);

  opj_stream_set_user_data(stream.get(), &file, nullptr);
  // OpenJPEG has to be told the length, as the callbacks give it no other way to learn it. The max
  // keeps a negative size from turning into a huge unsigned one.
  opj_stream_set_user_data_length(stream.get(), static_cast<OPJ_UINT64>(std::max(file.GetSize(), 0)));
  opj_stream_set_read_function(stream.get(), OnStreamRead);
  opj_stream_set_skip_function(stream.get(), OnStreamSkip);
  opj_stream_set_seek_function(stream.get(), OnStreamSeek);

  opj_image_t* header = nullptr;
  bool read = opj_read_header(stream.get(), codec.get(), &header);
  // Ownership is taken before the result is tested, so a header image left by a failed read is
  // still released.
  std::unique_ptr<opj_image_t, ImageDeleter> image(header);
  if (!read || !image) return false;
  if (!IsDecodeSizeAllowed(*image)) {
    message.Set("image size out of range");
    return false;
  }
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return false;

  uint32_t width = image->x1 - image->x0, height = image->y1 - image->y0;
  // The sink is asked only after the whole decode has succeeded, so a damaged file leaves it
  // untouched.
  TPixelRows rows = AllocateRows(sink, width, height);
  if (!rows.first) {
    message.Set("out of memory");
    return false;
  }
  WritePixels(*image, width, height, rows, hasAlpha);
  return true;
}

}  // namespace

// The file and the message live here, outside DecodeJp2, because the stream and codec hold plain
// pointers to them and must be destroyed first. The caller's hasAlpha is cleared at once and set
// only on success; both kinds of failure end in the single log line below.
bool LoadJp2(const TString& fileName, TImageSink& sink, bool* hasAlpha) {
  bool alpha = false;
  if (hasAlpha) *hasAlpha = false;
  TFile file;
  TCodecMessage message;
  if (!file.Open(fileName, kFileRead)) {
    message.Set("cannot open the file");
  } else if (DecodeJp2(file, sink, alpha, message)) {
    if (hasAlpha) *hasAlpha = alpha;
    return true;
  }
  return FailCodec("LoadJp2", fileName, message.Text());
}
