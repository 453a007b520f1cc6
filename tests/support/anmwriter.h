#pragma once
// The binary animation description form (".anm"), written field by field:
// little-endian ints and floats, strings as a byte count and the bytes.
#include <cstdint>
#include <cstring>
#include <string>

class AnmWriter {
 public:
  AnmWriter& Tag(const char* tag) {
    mBytes.append(tag, 4);
    return *this;
  }
  AnmWriter& Int(int32_t value) {
    for (int i = 0; i < 4; ++i) mBytes.push_back(char(uint32_t(value) >> (8 * i) & 255));
    return *this;
  }
  AnmWriter& Float(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return Int(int32_t(bits));
  }
  AnmWriter& String(const std::string& text) {
    Int(int32_t(text.size()));
    mBytes += text;
    return *this;
  }
  // A frame record without anchors and without transform; version 2 and
  // later carry the alpha.
  AnmWriter& Frame(int version, int x, int y, int w, int h, int regx, int regy, float alpha = 1.0f,
                   const std::string& name = "") {
    Int(regx).Int(regy).Int(x).Int(y).Int(w).Int(h);
    if (version > 1) Float(alpha);
    Float(-10000000.0f);
    for (int i = 0; i < 5; ++i) Float(0);
    String(name);
    return Int(0);
  }
  // "ANIM" with the version, "IMGN" with the image, "FRMS" with the count.
  AnmWriter& Header(int version, const std::string& image, int frameCount) {
    Tag("ANIM").Int(0).Int(version).String("seq").String("src");
    Tag("IMGN").Int(1).Int(2).Int(64).Int(32);
    if (version == 1)
      for (int i = 0; i < 4; ++i) Float(9);
    return String(image).String("").Tag("FRMS").Int(frameCount);
  }
  const std::string& Bytes() const { return mBytes; }

 private:
  std::string mBytes;
};
