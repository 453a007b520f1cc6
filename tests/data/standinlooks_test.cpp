// The stand-in content as a player sees it, from the build's manifest and the
// descriptions the content tool draws it from: no picture shows its file's
// or an asset's name, every object's word reads on its badge, the main menu's
// waves ride on its sea, every animation a screen plays shows a figure moving
// rather than numbered frames, and the credits name roles rather than their
// keys spelt out; every hotspot says in words what it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "animgen.h"
#include "core/strings/stringtable.h"
#include "descriptions.h"
#include "filenamewords.h"
#include "game/content/names/assetneed.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "labelfont.h"
#include "paint.h"
#include "plan.h"
#include "scenepicture.h"
#include "support/readfile.h"

namespace {

constexpr size_t kListed = 20;

class StandInLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ParseManifest(ReadWholeFile(QZ_CONTENT_MANIFEST), needs, error)) << error;
    ASSERT_FALSE(needs.empty());
    const std::string looks = QZ_DATA_SOURCE "/content/looks.txt";
    ASSERT_TRUE(content::ParseLooks(ReadWholeFile(looks), looks, descriptions.looks, error)) << error;
    table.AddRows(ReadWholeFile(QZ_DATA_SOURCE "/strings.xml"), TString("strings.xml"));
    ASSERT_GT(table.GetCount(), 1000u);
  }

  const content::Look& LookOf(const AssetNeed& need) {
    const auto look = descriptions.looks.looks.find(need.look);
    EXPECT_NE(look, descriptions.looks.looks.end()) << need.name;
    return look == descriptions.looks.looks.end() ? fallback : look->second;
  }

  std::string Text(const std::string& key) const { return table.GetRaw(TString(key)).CStr(); }

  const AssetNeed* Picture(const std::string& name) const {
    for (const AssetNeed& need : needs)
      if (need.kind == AssetKind::kPicture && need.name == name) return &need;
    ADD_FAILURE() << name << " is not in the manifest";
    return nullptr;
  }

  void Problem(const AssetNeed& need, const std::string& what) {
    problems.push_back(need.name + " (" + need.from + "): " + what);
  }
  std::string Report() const {
    std::string text = std::to_string(problems.size()) + " problems:\n";
    for (size_t i = 0; i < problems.size() && i < kListed; ++i) text += "  " + problems[i] + "\n";
    if (problems.size() > kListed) text += "  ...\n";
    return text;
  }

  std::vector<AssetNeed> needs;
  content::Descriptions descriptions;
  content::Look fallback;
  TStringTable table;
  std::vector<std::string> problems;
};

TEST_F(StandInLooks, NoPictureShowsAFileOrAssetName) {
  // Whatever gave a picture its words (a table's rule, a layout, a caption
  // whose key has no text), they are words for the player: not its file's
  // name ("ho maiacave", "cutscene 01 a layer2", "gui head maia default",
  // "feather blue") nor anything of a name's form ("mc_crate"). A caption's
  // text may be the word its file was named after.
  size_t shown = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture) continue;
    const std::string words = content::DrawnWords(LookOf(need), need);
    if (words.empty()) continue;
    ++shown;
    const bool caption = !need.caption.empty() && table.Has(TString(need.caption)) && Text(need.caption) == need.label;
    if (caption ? content::HasAFileNamesForm(words) : content::NamesItsFile(words, need.name))
      Problem(need, "shows \"" + words + "\"");
  }
  EXPECT_GT(shown, 1000u) << "the objects show their words";
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, EveryObjectsWordReadsOnItsBadge) {
  // The word against the badge around it, as the screenshots' texts are
  // measured: its colour against the pixel of middle lightness among the
  // others of its box, at 4.5:1.
  content::LabelFont font;
  std::string error;
  std::string fontPath = QZ_FONT_SOURCE_DIR;
  fontPath += "/";
  fontPath += descriptions.looks.font;
  ASSERT_TRUE(font.Open(fontPath, error)) << error;
  size_t measured = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture || need.look != "object" || content::DrawnWords(LookOf(need), need).empty())
      continue;
    content::Image image;
    ASSERT_TRUE(content::DrawNeed(need, descriptions, font, image, error)) << error;
    if (image.words.empty()) continue;
    const paint::Rgb text = paint::FromArgb(image.labelColour);
    std::vector<double> around;
    for (int y = image.labelTop; y < image.labelTop + image.labelHeight; ++y)
      for (int x = image.labelLeft; x < image.labelLeft + image.labelWidth; ++x) {
        const uint32_t pixel = image.At(x, y);
        const paint::Rgb c = paint::FromArgb(pixel);
        const double distance = std::max({std::abs(c.r - text.r), std::abs(c.g - text.g), std::abs(c.b - text.b)});
        if (pixel >> 24 && distance > 40) around.push_back(paint::Luminance(c));
      }
    ASSERT_FALSE(around.empty()) << need.name;
    std::nth_element(around.begin(), around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2), around.end());
    const double a = around[around.size() / 2], b = paint::Luminance(text);
    const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    ++measured;
    if (ratio < 4.5) Problem(need, "\"" + image.words + "\" reads at " + std::to_string(ratio) + ":1");
  }
  EXPECT_GT(measured, 1000u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, EveryHotspotSaysWhatItIsInWordsDrawnOnIt) {
  // A place the scene takes clicks on (a close-up, a board, a thing to use
  // something on) reads as what it is, as the findable objects do: a bare
  // shape tells the player nothing. One too small for its words has them
  // from its row, which the speech bubble shows while the pointer is on it.
  content::LabelFont font;
  std::string error;
  std::string fontPath = QZ_FONT_SOURCE_DIR;
  fontPath += "/";
  fontPath += descriptions.looks.font;
  ASSERT_TRUE(font.Open(fontPath, error)) << error;
  size_t hotspots = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture || need.look != "hotspot") continue;
    ++hotspots;
    content::Image image;
    ASSERT_TRUE(content::DrawNeed(need, descriptions, font, image, error)) << error;
    if (image.words.empty() && need.caption.empty()) Problem(need, "draws no word and has none to show");
  }
  EXPECT_GT(hotspots, 50u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, EveryMarkedObjectsWordStandsUpright) {
  // A carried item, the place it goes and what shows it set there carry one
  // colour and number, and their word reads upright, as the player matches
  // them by sight (the clearing's stones lay on their side where their
  // room was narrow).
  content::LabelFont font;
  std::string error;
  std::string fontPath = QZ_FONT_SOURCE_DIR;
  fontPath += "/";
  fontPath += descriptions.looks.font;
  ASSERT_TRUE(font.Open(fontPath, error)) << error;
  size_t marked = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture || need.look != "object" || need.fill.empty() || need.caption.empty()) continue;
    content::Image image;
    ASSERT_TRUE(content::DrawNeed(need, descriptions, font, image, error)) << error;
    ++marked;
    if (image.labelTurned) Problem(need, "\"" + image.words + "\" lies on its side");
  }
  EXPECT_GT(marked, 100u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, EveryEncyclopediaPictureShowsWhatItsEntryNames) {
  // Not a flat square with the entry's name on it: a god's or a creature's
  // picture is a figure, a place's a place (or the thing a secret is
  // about), neither with words, and no colour fills most of it.
  content::LabelFont font;
  std::string error;
  std::string fontPath = QZ_FONT_SOURCE_DIR;
  fontPath += "/";
  fontPath += descriptions.looks.font;
  ASSERT_TRUE(font.Open(fontPath, error)) << error;
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries) {
    const AssetNeed* need = Picture(EncyclopediaPicture(entry.pictureKey));
    ASSERT_NE(need, nullptr);
    const content::Shape shape = LookOf(*need).shape;
    if (shape != (entry.category == 1 ? content::Shape::kPlace : content::Shape::kFigure))
      Problem(*need, entry.category == 1 ? "is no place" : "is no figure");
    content::Image image;
    ASSERT_TRUE(content::DrawNeed(*need, descriptions, font, image, error)) << error;
    if (!image.words.empty()) Problem(*need, "shows \"" + image.words + "\"");
    std::map<uint32_t, size_t> colours;
    for (const uint32_t pixel : image.pixels) ++colours[pixel];
    size_t most = 0;
    for (const auto& [colour, count] : colours) most = std::max(most, count);
    if (most * 2 > image.pixels.size()) Problem(*need, "is mostly one colour");
  }
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, TheMainMenusWavesRideOnItsSea) {
  // The menu moves its waves down from y 176 to 240 and back: all the way
  // they lie on the sea of the backdrop, under its sky and above its beach.
  const AssetNeed* backdrop = Picture("graphics/menu_main/menu_background");
  const AssetNeed* waves = Picture("graphics/menu_main/wave");
  ASSERT_TRUE(backdrop && waves);
  const content::Look& look = LookOf(*backdrop);
  ASSERT_EQ(look.shape, content::Shape::kScene);
  const content::SceneLayout layout =
      content::LayOutScene(look, backdrop->label, backdrop->size.width, backdrop->size.height);
  EXPECT_EQ(layout.kind, 1) << "a coast";
  EXPECT_LT(layout.horizon, kMenuWaveTop) << "the sky ends above the waves' highest place";
  const int wavesHeight = waves->size.IsSet() ? waves->size.height : LookOf(*waves).height;
  EXPECT_GT(layout.shore, kMenuWaveBottom + wavesHeight) << "the beach begins below their lowest";
}

TEST_F(StandInLooks, EveryAnimationTheGameShowsIsAFigureMoving) {
  // An animation without a figure is a row of numbered squares (the tool's
  // stand-in for one nobody described): the main menu's butterfly and blink,
  // the tutorial's arrow, the guide's heads and the scenes' creatures are
  // drawn as what they are.
  size_t checked = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kAnimation) continue;
    ++checked;
    const std::filesystem::path text =
        std::filesystem::path(QZ_DATA_SOURCE "/animations") / std::filesystem::path(need.name).replace_extension(".txt");
    animgen::Spec spec;
    std::string error;
    if (!std::filesystem::exists(text)) {
      Problem(need, "not described: numbered frames");
    } else if (!animgen::ParseSpec(ReadWholeFile(text), spec, error)) {
      Problem(need, error);
    } else if (spec.look == animgen::Spec::Look::kNumbered) {
      Problem(need, "numbered frames");
    }
  }
  EXPECT_GT(checked, 10u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(StandInLooks, TheCreditsNameRolesNotTheirKeysSpeltOut) {
  // "Code person 1" for code_person1 is the key, not a credit.
  auto squeezed = [](const std::string& text) {
    std::string out;
    for (const unsigned char c : text)
      if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    return out;
  };
  for (const CreditsLine& line : gCreditsLines)
    for (const char* key : {line.roleKey, line.personKey}) {
      const std::string text = Text(key);
      const bool numbered = std::any_of(key, key + std::char_traits<char>::length(key),
                                        [](unsigned char c) { return std::isdigit(c); });
      if (text.empty() || (numbered && squeezed(text) == squeezed(key)))
        problems.push_back(std::string(key) + ": \"" + text + "\"");
    }
  EXPECT_TRUE(problems.empty()) << Report();
}

}  // namespace
