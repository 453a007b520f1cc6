// The tutorial pages.
#include <gtest/gtest.h>

#include <string>

#include "game/shell/screens/tutorial.h"
#include "screentesting.h"

namespace {

// Turns the tutorial's pages through its click handlers and reads the outcome from the alpha of
// the page images. Each test adds its controls first, then calls Open, then compares the pages
// found opaque after the turns.
class Tutorial : public ScreenControlsTest {
 protected:
  C_Tutorial* Open() {
    auto* tutorial = static_cast<C_Tutorial*>(C_Tutorial::Create());
    controls->AddChild(tutorial, true);
    tutorial->Init(TMapWindowStyle{{"name", "tutorial"}, {"w", 800}, {"h", 600}});
    return tutorial;
  }
  // The opaque pages, as their numbers.
  std::string Opaque() const {
    // Every opaque page adds its digit, so comparing the whole string also catches two pages
    // showing at once, as "12", or none, as "".
    std::string pages;
    for (int page = 1; page <= 5; ++page) {
      TWindow* window = Get(("tutorial0" + std::to_string(page) + "_bg").c_str());
      // The kind check must precede the cast, since a text can bear a page's name.
      if (window && window->IsKindOf(TImage::ClassId()) && static_cast<TImage*>(window)->GetAlpha() == 1)
        pages += std::to_string(page);
    }
    return pages;
  }
};

TEST_F(Tutorial, PagesTurnAndWrapBothWays) {
  AddImages({"tutorial01_bg", "tutorial02_bg", "tutorial03_bg", "tutorial04_bg", "tutorial05_bg"});
  C_Tutorial* tutorial = Open();
  EXPECT_EQ(Opaque(), "1");
  std::string seen;
  for (int k = 0; k < 5; ++k) {
    tutorial->ClickTutorialNext();
    seen += Opaque();
  }
  // From page 1, four turns reach 5 and the fifth wraps to 1.
  EXPECT_EQ(seen, "23451");
  tutorial->ClickTutorialPrev();
  EXPECT_EQ(Opaque(), "5");
  tutorial->ClickTutorialPrev();
  EXPECT_EQ(tutorial->GetPage(), 4);
  EXPECT_EQ(std::string(tutorial->GetClassName()), "C_Tutorial");
}

TEST_F(Tutorial, AMissingPageShowsNothingButTheTurnsGoOn) {
  AddImages({"tutorial01_bg", "tutorial02_bg", "tutorial04_bg", "tutorial05_bg"});
  AddTexts({"tutorial03_bg"});  // a text of that name is no picture: skipped
  C_Tutorial* tutorial = Open();
  tutorial->ClickTutorialNext();
  tutorial->ClickTutorialNext();
  // The page number still advances onto the page without a picture.
  EXPECT_EQ(tutorial->GetPage(), 3);
  EXPECT_EQ(Opaque(), "");
  tutorial->ClickTutorialNext();
  EXPECT_EQ(Opaque(), "4");
}

}  // namespace
