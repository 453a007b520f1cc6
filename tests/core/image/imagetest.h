#pragma once
// The file layer of filelayerfixture.h plus what the image tests share.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/files/filelayerfixture.h"
#include "core/image/image.h"

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Counts how often a reader asked for storage, to show that a refused header
// never reaches an allocation.
class CountingSink : public TImageSink {
 public:
  TPixelRows Allocate(uint32_t width, uint32_t height) override {
    ++calls;
    return image.Allocate(width, height);
  }
  int calls = 0;
  TPixelImage image;
};

class ImageTest : public FileLayerTest {
 protected:
  // Puts bytes at user/<name> and answers the engine name "user:<name>".
  TString Put(const std::string& name, const std::string& bytes) {
    Write("user/" + name, bytes);
    return TString(("user:" + name).c_str());
  }
  // The same below the assets folder, indexed under its plain name.
  TString PutAsset(const std::string& name, const std::string& bytes) {
    Write("assets/" + name, bytes);
    SetAlias(TString(name.c_str()), TString(Path("assets/" + name).c_str()));
    return TString(name.c_str());
  }
  bool LogHas(const std::string& text) const { return LogText().find(text) != std::string::npos; }
};

// Largest difference of the colour bytes of two pixels.
inline int ColourDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    most = std::max(most, d < 0 ? -d : d);
  }
  return most;
}
