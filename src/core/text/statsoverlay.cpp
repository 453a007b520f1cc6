/*
 * Gives the renderer's statistics overlay its text object: installing registers a factory, and an
 * object it makes keeps one text layout, so drawing unchanged text again skips the new layout and
 * goes straight to drawing.
 */
#include "core/text/statsoverlay.h"

#include <memory>

#include "core/render/renderer.h"
#include "core/text/fontcache.h"
#include "core/text/textlayout.h"

namespace {

// 512 x 512, no flags, the default font at 16 pixels, opaque red.
class TStatsTextLayout : public TStatsText {
 public:
  void Draw(const TString& text) override {
    mLayout.SetText(text);
    mLayout.Draw(TVec2(0, 0), float(mLayout.GetHeight()), 1.0f, 1.0f);
  }

 private:
  TTextLayout mLayout{TString(), 512, 512, 0, TString(kDefaultFontName), 16, TColor(1, 0, 0, 1)};
};

std::unique_ptr<TStatsText> MakeStatsText() { return std::make_unique<TStatsTextLayout>(); }

}  // namespace

void InstallStatsOverlayText() { SetStatsTextFactory(&MakeStatsText); }
