// The older binary form of the descriptions (".anm"): little-endian chunks
// "ANIM", "IMGN", "FRMS" and an optional "SCRP". Every count and string
// length is checked against the bytes left before anything is made of it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/anim/animatedtexture.h"
#include "core/base/byteorder.h"
#include "core/base/log.h"
#include "core/files/file.h"

namespace {

class TAnmReader {
 public:
  explicit TAnmReader(TFile* file) : mFile(file) {
    const int size = file->GetSize(), at = file->Tell();
    mLeft = size > at && at >= 0 ? int64_t(size - at) : 0;
  }

  int64_t Left() const { return mLeft; }

  // A tag that cannot be read does not match.
  bool Tag(const char* expected) {
    char tag[4];
    return Read(tag, 4) && std::memcmp(tag, expected, 4) == 0;
  }
  // Past the end of the file a number reads as 0.
  int32_t Int() {
    uint8_t bytes[4] = {0, 0, 0, 0};
    Read(bytes, 4);
    return int32_t(ReadLittleEndian32(bytes));
  }
  float Float() {
    const uint32_t bits = uint32_t(Int());
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }
  // A byte count, then the bytes (a zero byte ends the text). false when the
  // count reaches past the end of the file.
  bool String(TString& text) {
    const int32_t count = Int();
    text = TString();
    if (count < 1) return true;
    if (count > mLeft) return false;
    std::vector<char> bytes(static_cast<size_t>(count));
    Read(bytes.data(), unsigned(count));
    text = TString(bytes.data(), int(std::find(bytes.begin(), bytes.end(), '\0') - bytes.begin()));
    return true;
  }

 private:
  bool Read(void* buffer, unsigned count) {
    const unsigned got = FileRead(mFile, buffer, count);
    mLeft -= std::min<int64_t>(got, mLeft);
    return got == count;
  }

  TFile* mFile;
  int64_t mLeft;
};

struct FileCloser {
  void operator()(TFile* file) const { CloseFile(file); }
};

}  // namespace

bool TAnimatedTexture::ReadOldScript(const TString& path) {
  TAnimatedTextureData& data = *mData;
  std::unique_ptr<TFile, FileCloser> file(OpenFile(path, kFileRead));
  if (!file) return false;
  TAnmReader in(file.get());
  auto damaged = [&](const char* what) {
    WriteLog("ERROR: animation %s: %s is damaged (%s)", data.assetName, path, what);
    return false;
  };

  if (!in.Tag("ANIM")) return false;
  in.Int();
  const int32_t version = in.Int();
  if (!in.String(data.name) || !in.String(data.source)) return damaged("a name reaches past the end");

  if (!in.Tag("IMGN")) return false;
  data.imageRegX = in.Int();
  data.imageRegY = in.Int();
  data.imageWidth = in.Int();
  data.imageHeight = in.Int();
  if (version == 1)
    for (int i = 0; i < 4; ++i) in.Float();
  if (!in.String(data.imageName) || !in.String(data.maskName)) return damaged("an image name reaches past the end");

  if (!in.Tag("FRMS")) return false;
  const int32_t count = std::max(in.Int(), 0);
  // The smallest frame record: 6 ints, the alpha, 6 floats, an empty name
  // and no anchors.
  const int64_t smallestFrame = 4 * (6 + (version > 1 ? 1 : 0) + 6 + 1 + 1);
  if (int64_t(count) * smallestFrame > in.Left()) return damaged("the frame count is larger than the file");
  data.frames.assign(size_t(count), TAnimFrame());
  if (count > 0) data.largestWidth = data.largestHeight = 0;
  for (TAnimFrame& frame : data.frames) {
    frame.regx = in.Int();
    frame.regy = in.Int();
    frame.x = in.Int();
    frame.y = in.Int();
    frame.w = in.Int();
    frame.h = in.Int();
    if (version > 1) frame.alpha = in.Float();
    for (float& value : frame.transform) value = in.Float();
    if (!in.String(frame.name)) return damaged("a frame name reaches past the end");
    const int32_t anchors = std::max(in.Int(), 0);
    // The smallest anchor: two ints and an empty name.
    if (int64_t(anchors) * 12 > in.Left()) return damaged("an anchor count is larger than the file");
    frame.anchors.resize(size_t(anchors));
    for (TAnimAnchor& anchor : frame.anchors) {
      anchor.x = in.Int();
      anchor.y = in.Int();
      if (!in.String(anchor.name)) return damaged("an anchor name reaches past the end");
    }
    data.largestWidth = std::max(data.largestWidth, frame.w);
    data.largestHeight = std::max(data.largestHeight, frame.h);
  }

  // The binary form has no timelines: without a script it plays its frames.
  if (!in.Tag("SCRP")) {
    AddDefaultAnimation();
    return true;
  }
  if (!in.String(data.script)) return damaged("the script reaches past the end");
  return true;
}
