#pragma once
// Text tests over a fresh file layer: the box font as "fonts/box.mvec", a
// second copy as "fonts/box2.mvec", and as "fonts/default.mvec" the box font
// with a snowman (U+2603) that the others lack. The font cache starts empty.
#include "core/files/assetindex.h"
#include "core/files/filelayerfixture.h"
#include "core/text/fontcache.h"
#include "core/text/textlayout.h"
#include "testfont.h"

constexpr uint32_t kSnowman = 0x2603;

class TextTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    Write("assets/fonts/box.mvec", BoxFont());
    Write("assets/fonts/box2.mvec", BoxFont());
    Write("assets/fonts/default.mvec", BoxFont({kSnowman}));
    BuildAssetIndex(false, false);
    DestroyFontCache();
  }
  void TearDown() override {
    DestroyFontCache();
    FileLayerTest::TearDown();
  }
  // Size 25 in the box font: every character 10 pixels wide.
  static TTextLayout Make(const char* text, int width = 100, int height = 100, int flags = 0) {
    return TTextLayout(TString(text), width, height, flags, "fonts/box.mvec", 25, TColor(1, 1, 1, 1));
  }
  // The text of each line's runs that hold characters, "|" between runs.
  static std::vector<std::string> LineTexts(const TTextLayout& layout) {
    std::vector<std::string> lines;
    for (const TTextLine& line : layout.GetLines()) {
      std::string text;
      bool first = true;
      for (const TTextRun& run : line.runs) {
        if (run.last < run.first) continue;
        if (!first) text += "|";
        first = false;
        for (int32_t i = run.first; i <= run.last; ++i) {
          uint32_t c = layout.GetChars()[size_t(i)];
          text += c < 128 ? char(c) : c == 173 ? '-' : '?';
        }
      }
      lines.push_back(text);
    }
    return lines;
  }
};
