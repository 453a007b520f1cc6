#pragma once
// The words drawn into the stand-in pictures (a findable object's word on its
// badge): where a screen shows them and in which colour, as the content tool
// draws them from the build's manifest and looks, and whether they read
// against the picture around them in a screenshot, as the texts of the
// screen's text windows must (textcontrast.h).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/mathtypes.h"
#include "support/screenshot.h"

struct PictureWord {
  std::string picture;
  std::string words;
  TRect rect;           // where they lie on the screen
  uint32_t colour = 0;  // 0xAARRGGBB
};

class PictureWords {
 public:
  PictureWords();
  ~PictureWords();

  // The build's manifest, looks and labels' font; false with the reason.
  bool Load(std::string& error);
  // The words of a picture drawn with its top-left corner at (x, y); none
  // when it shows no words (or is no picture of the manifest).
  std::optional<PictureWord> At(const std::string& picture, int x, int y);

 private:
  struct Content;
  std::unique_ptr<Content> mContent;
};

// Every picture's words read at `ratio` at least against the picture around
// them in the shot, but for words covered by what is drawn later; the
// failure names each that does not, with its ratio. At least one must be given.
::testing::AssertionResult PictureWordsRead(const Screenshot& shot, const std::vector<PictureWord>& words,
                                            double ratio = 4.5);
