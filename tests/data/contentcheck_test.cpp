// The content check: every name the game can open (the manifest exporter's
// list, made afresh from the tables, the shell and the screen scripts) opens
// through the file layer from the program's data folder, with the size the
// game relies on, and every label has a row in the string table; a label
// whose text tells the player what to do (a help page, a tutorial step) says
// more than a stand-in; the bag names what was found by the list's word, and the
// encyclopedia's pages tell of their entries.
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <vorbis/vorbisfile.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "animgen.h"
#include "core/base/log.h"
#include "core/files/assetindex.h"
#include "core/files/exclusions.h"
#include "core/files/file.h"
#include "core/files/package.h"
#include "core/files/pathalias.h"
#include "core/image/imagefile.h"
#include "core/strings/stringtable.h"
#include "game/content/names/assetneed.h"
#include "game/content/names/contentnames.h"
#include "game/content/tables.h"
#include "support/process.h"
#include "support/readfile.h"
#include "support/tempdir.h"

namespace {

constexpr size_t kListed = 20;  // problems shown in full

std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The whole of an engine file, or nothing when it does not open.
std::optional<std::string> ReadEngineFile(const std::string& name) {
  TFile file;
  if (!file.Open(TString(name), kFileRead)) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (unsigned n = file.Read(buffer, sizeof buffer)) bytes.append(buffer, n);
  return bytes;
}

struct PictureSize {
  bool found = false;
  AssetSize size;
};

PictureSize ReadPictureSize(const std::string& name) {
  TPixelImage pixels;
  TImageFileInfo info;
  PictureSize result;
  result.found = LoadImageFile(TString(name), TString(), pixels, info);
  result.size = {static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
  return result;
}

// Whether the middle of a picture (its centre half each way, where a label is
// drawn) holds nothing but the fill: one colour along each row.
std::optional<bool> MiddleIsPlain(const std::string& name) {
  TPixelImage pixels;
  TImageFileInfo info;
  if (!LoadImageFile(TString(name), TString(), pixels, info) || pixels.IsEmpty()) return std::nullopt;
  const uint32_t w = pixels.GetWidth(), h = pixels.GetHeight();
  for (uint32_t y = h / 4; y < h - h / 4; ++y)
    for (uint32_t x = w / 4; x < w - w / 4; ++x)
      if (pixels.GetPixel(x, y) != pixels.GetPixel(w / 4, y)) return false;
  return true;
}

// Sample frames an Ogg Vorbis file decodes to; negative when it does not decode.
long OggFrames(const std::string& bytes) {
  struct Reader {
    const std::string* bytes;
    size_t at = 0;
  } reader{&bytes};
  ov_callbacks callbacks{};
  callbacks.read_func = [](void* out, size_t size, size_t count, void* source) -> size_t {
    auto* r = static_cast<Reader*>(source);
    const size_t n = std::min(size * count, r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
  };
  callbacks.seek_func = [](void* source, ogg_int64_t offset, int whence) -> int {
    auto* r = static_cast<Reader*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(r->at)
                                                                      : static_cast<int64_t>(r->bytes->size());
    if (base + offset < 0 || base + offset > static_cast<int64_t>(r->bytes->size())) return -1;
    r->at = static_cast<size_t>(base + offset);
    return 0;
  };
  callbacks.tell_func = [](void* source) -> long { return static_cast<long>(static_cast<Reader*>(source)->at); };
  OggVorbis_File file;
  if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) return -1;
  const long frames = static_cast<long>(ov_pcm_total(&file, -1));
  ov_clear(&file);
  return frames;
}

// Whether a text that should tell the player what to do says nothing: empty,
// the label itself, words and a number ("Tutorial hint 2."), or too short for
// a sentence.
bool SaysNothing(const std::string& label, const std::string& text) {
  static const std::regex numbered("[A-Za-z_ ]*[0-9]+[.!]?");
  if (text.empty() || text == label || std::regex_match(text, numbered)) return true;
  std::istringstream in(text);
  size_t words = 0;
  for (std::string word; in >> word;) ++words;
  return words < 4;
}

class ContentCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ExportManifest();
    // The program's view: "assets" is the data folder, as beside the program.
    std::filesystem::create_symlink(QZ_DATA_DIR, temp.Path() / "assets");
    for (const char* folder : {"user", "common", "desktop"}) std::filesystem::create_directories(temp.Path() / folder);
    oldFolder = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    InitLog((temp / "log").c_str());
    ClearAliases();
    ClearExclusions();
    SetDataFolders(TString(temp / "user/"), TString(temp / "common/"), TString(temp / "desktop/"));
    BuildAssetIndex(false, false);
  }

  void TearDown() override {
    ClearAliases();
    UnmountAllPackages();
    SetDataFolders(TString(), TString(), TString());
    InitLog(nullptr);
    std::filesystem::current_path(oldFolder);
  }

  void ExportManifest() {
    const std::vector<std::string> args = {MANIFESTEXPORT, "--out", temp / "manifest.txt", "--data", QZ_DATA_SOURCE};
    const int err = open((temp / "export.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = SpawnProcess(args, -1, err);
    close(err);
    ASSERT_EQ(WaitExit(pid), 0) << ReadWholeFile(temp / "export.txt");
    std::string error;
    ASSERT_TRUE(ParseManifest(ReadWholeFile(temp / "manifest.txt"), needs, error)) << error;
    ASSERT_FALSE(needs.empty());
  }

  void Problem(const AssetNeed& need, const std::string& what) {
    problems.push_back(need.name + " (" + AssetKindName(need.kind) + ", " + need.from + "): " + what);
  }

  std::string Report() const {
    std::string text = std::to_string(problems.size()) + " of " + std::to_string(needs.size()) + " names fail:\n";
    for (size_t i = 0; i < problems.size() && i < kListed; ++i) text += "  " + problems[i] + "\n";
    if (problems.size() > kListed) text += "  ...\n";
    return text;
  }

  void CheckPictures() {
    std::map<std::string, AssetSize> sizes;  // pictures by file
    for (const AssetNeed& need : needs) {
      if (need.kind != AssetKind::kPicture) continue;
      const PictureSize read = ReadPictureSize(need.name);
      if (!read.found) {
        Problem(need, "no picture opens");
        continue;
      }
      sizes[AssetFile(need)] = read.size;
      if (need.size.IsSet() && read.size != need.size) Problem(need, "the game relies on another size");
      if (need.max.IsSet() && (read.size.width > need.max.width || read.size.height > need.max.height))
        Problem(need, "larger than the room it has");
    }
    for (const AssetNeed& need : needs) {
      if (!IsPictureKind(need.kind) || need.kind == AssetKind::kPicture) continue;
      auto base = sizes.find(PictureFileOf(need.of));
      if (base == sizes.end()) continue;  // reported with its picture
      AssetSize expected = base->second;
      if (need.kind == AssetKind::kMask) {
        const std::optional<std::string> mask = ReadEngineFile(need.name);
        if (!mask)
          Problem(need, "missing");
        else if (mask->size() != static_cast<size_t>(expected.width) * static_cast<size_t>(expected.height))
          Problem(need, "holds " + std::to_string(mask->size()) + " bytes for a picture of " +
                            std::to_string(expected.width) + " x " + std::to_string(expected.height));
        continue;
      }
      if (need.kind == AssetKind::kBig) expected = {2 * expected.width, 2 * expected.height};
      const PictureSize read = ReadPictureSize(need.name);
      if (!read.found)
        Problem(need, "no picture opens");
      else if (read.size != expected)
        Problem(need, "not the size of its picture");
    }
  }

  void CheckSoundsAndAnimations() {
    for (const AssetNeed& need : needs) {
      if (need.kind == AssetKind::kSound || need.kind == AssetKind::kMusic) {
        const std::optional<std::string> ogg = ReadEngineFile(AssetFile(need));
        if (!ogg)
          Problem(need, "missing");
        else if (OggFrames(*ogg) <= 0)
          Problem(need, "does not decode as Ogg Vorbis");
      } else if (need.kind == AssetKind::kAnimation) {
        const std::optional<std::string> xml = ReadEngineFile(need.name);
        TiXmlDocument document;
        const TiXmlElement* image = nullptr;
        if (xml) document.Parse(xml->c_str());
        if (document.RootElement()) image = document.RootElement()->FirstChildElement("img");
        if (!image || !image->Attribute("name")) {
          Problem(need, xml ? "not an animation description" : "missing");
          continue;
        }
        const std::string folder = std::filesystem::path(need.name).parent_path().generic_string();
        const PictureSize strip = ReadPictureSize(folder + "/" + image->Attribute("name"));
        int width = 0, height = 0;
        image->QueryIntAttribute("w", &width);
        image->QueryIntAttribute("h", &height);
        if (!strip.found || strip.size != AssetSize{width, height}) Problem(need, "its frame strip is missing or mis-sized");
      }
    }
  }

  // Hand-written files not written yet are listed; the list may only shrink.
  void CheckHandWritten() {
    std::set<std::string> unwritten;
    for (const std::string& line : Split(ReadWholeFile(QZ_UNWRITTEN), '\n'))
      if (line[0] != '#') unwritten.insert(line);
    std::set<std::string> named;
    for (const AssetNeed& need : needs) {
      if (IsGeneratedKind(need.kind) || need.kind == AssetKind::kLabel) continue;
      named.insert(need.name);
      const bool exists = FileExists(TString(need.name));
      if (!exists && !unwritten.count(need.name)) Problem(need, "missing");
      if (exists && unwritten.count(need.name)) Problem(need, "written now: take it off data/content/unwritten.txt");
    }
    for (const std::string& name : unwritten)
      if (!named.count(name)) problems.push_back(name + ": on data/content/unwritten.txt but no longer named");
  }

  void CheckLabels(const std::string& stringsFile = "strings.xml") {
    TStringTable table;
    if (!table.Load(TString(stringsFile))) {
      problems.push_back(stringsFile + " does not load");
      return;
    }
    for (const AssetNeed& need : needs) {
      if (need.kind != AssetKind::kLabel) continue;
      if (!table.Has(TString(need.name))) {
        Problem(need, "no row in data/strings.xml");
      } else if (need.text == kInstructionsText) {
        const std::string text = table.GetRaw(TString(need.name)).CStr();
        if (SaysNothing(need.name, text)) Problem(need, "tells the player nothing: \"" + text + "\"");
      }
    }
  }

  // Whether the one problem found is about this name.
  ::testing::AssertionResult OnlyProblemIs(const std::string& name) const {
    if (problems.size() == 1 && problems[0].rfind(name + " (", 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Report();
  }

  TempDir temp;
  std::filesystem::path oldFolder;
  std::vector<AssetNeed> needs;
  std::vector<std::string> problems;
};

TEST_F(ContentCheck, EveryNameTheGameCanOpenOpensWithTheSizeItNeeds) {
  CheckPictures();
  CheckSoundsAndAnimations();
  CheckHandWritten();
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(ContentCheck, EveryLabelHasARowInTheStringTable) {
  CheckLabels();
  EXPECT_TRUE(problems.empty()) << Report();
  // Among them the help pages and the tutorial's steps, which must say what to do.
  std::set<std::string> instructions;
  for (const AssetNeed& need : needs)
    if (need.kind == AssetKind::kLabel && need.text == kInstructionsText) instructions.insert(need.name);
  for (const char* label : {"tutorial_02", "tutorial_05", "tutorial_09", "help_progresscreen", "rewardscreen_help",
                            "mcg_help_spinningpict", "mcg_help_inlay", "mcg_help_mahjong", "mg_help_musicmemory",
                            "mg_help_musicmemory_short", "mg_help_comparison1_short", "mg_help_picturecreator"})
    EXPECT_TRUE(instructions.count(label)) << label;
}

TEST_F(ContentCheck, AHelpOrTutorialTextThatSaysNothingIsListed) {
  // A copy of the string table with one text changed; only that label is reported.
  const std::string strings = ReadWholeFile(std::string(QZ_DATA_DIR) + "/strings.xml");
  const struct {
    const char* label;
    const char* text;
  } cases[] = {{"tutorial_04", "Tutorial hint 4."}, {"mg_help_mikado", "mg_help_mikado"},
               {"mcg_help_inlay", ""},             {"help_progresscreen", "Help page 2"},
               {"mg_help_wayfinder_short", "Turn tiles."}};
  std::filesystem::create_directories("extra");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string cell = "<Data ss:Type=\"String\">" + std::string(c.label) + "</Data></Cell><Cell><Data ss:Type=\"String\">";
    const size_t at = strings.find(cell);
    ASSERT_NE(at, std::string::npos);
    const size_t text = at + cell.size(), end = strings.find("</Data>", text);
    std::ofstream("extra/strings_changed.xml", std::ios::binary)
        << strings.substr(0, text) + c.text + strings.substr(end);
    IndexAssetFolder("extra", ".");
    problems.clear();
    CheckLabels("strings_changed.xml");
    EXPECT_TRUE(OnlyProblemIs(c.label));
  }
}

TEST_F(ContentCheck, AMissingOrMisSizedFileIsListed) {
  // The same checks over a data folder with one picture gone and a mask cut.
  AssetNeed picture;
  picture.name = "graphics/check/gone";
  picture.look = "object";
  picture.from = "this test";
  AssetNeed mask;
  mask.kind = AssetKind::kMask;
  mask.name = "graphics/check/cut_mask.raw";
  mask.of = "graphics/check/cut";
  mask.from = "this test";
  AssetNeed cut = picture;
  cut.name = "graphics/check/cut";
  AssetNeed label;
  label.kind = AssetKind::kLabel;
  label.name = "no_such_label_anywhere";
  label.from = "this test";
  needs = {picture, cut, mask, label};
  // A 2 x 2 picture with a mask of 3 bytes, in a folder indexed under plain names.
  std::filesystem::create_directories("extra/graphics/check");
  std::string error;
  ASSERT_TRUE(animgen::WritePng("extra/graphics/check/cut.png", std::vector<uint32_t>(4, 0xFF336699u), 2, 2, error));
  std::ofstream("extra/graphics/check/cut_mask.raw", std::ios::binary) << "abc";
  IndexAssetFolder("extra", ".");
  ASSERT_TRUE(ReadPictureSize("graphics/check/cut").found) << "the fixture picture decodes";
  CheckPictures();
  CheckLabels();
  const std::string report = Report();
  EXPECT_EQ(problems.size(), 3u) << report;
  EXPECT_NE(report.find("graphics/check/gone (picture, this test): no picture opens"), std::string::npos) << report;
  EXPECT_NE(report.find("cut_mask.raw (mask, this test): holds 3 bytes for a picture of 2 x 2"), std::string::npos)
      << report;
  EXPECT_NE(report.find("no_such_label_anywhere (label, this test): no row"), std::string::npos) << report;
}

TEST_F(ContentCheck, NamesTheShellOpensByItselfAreCheckedToo) {
  // Each file taken out of the data folder is reported...
  for (const char* name : {"effects/win_big.lua", "fonts/roman_caps.mvec", "graphics/menu_main/butterflyanim.xml",
                           "scripts/encyclopedia.lua", "scripts/menu_reward.lua"}) {
    SCOPED_TRACE(name);
    problems.clear();
    ReadExclusionList(name, true);  // the index leaves it out
    ClearAliases();
    BuildAssetIndex(false, false);
    CheckSoundsAndAnimations();
    CheckHandWritten();
    ReadExclusionList(name, false);
    EXPECT_TRUE(OnlyProblemIs(name));
  }
  ClearAliases();
  BuildAssetIndex(false, false);
  // ... and each label taken out of a copy of the string table.
  const std::string strings = ReadWholeFile(std::string(QZ_DATA_DIR) + "/strings.xml");
  for (const std::string label : {"sm_encyclopedia", "deleteconfirm", "windowtitle"}) {
    SCOPED_TRACE(label);
    const std::string cell = "<Data ss:Type=\"String\">" + label + "</Data>";
    const size_t at = strings.find(cell);
    ASSERT_NE(at, std::string::npos);
    const size_t row = strings.rfind("<Row>", at), end = strings.find("</Row>", at) + 6;
    std::filesystem::create_directories("extra");
    std::ofstream("extra/strings_without.xml", std::ios::binary) << strings.substr(0, row) + strings.substr(end);
    IndexAssetFolder("extra", ".");
    problems.clear();
    CheckLabels("strings_without.xml");
    EXPECT_TRUE(OnlyProblemIs(label));
  }
}

TEST_F(ContentCheck, ControlsThatDrawTheirOwnTextHaveNoLabelDrawnIn) {
  // Buttons with a text window over them, the profile lines under the
  // player's name, in every face, the options page under its controls, the
  // help pages under their texts and the skip button's cover under its label;
  // other pictures still show their label.
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"graphics/menu_main/button_play", true},        {"graphics/menu_main/button_play_over", true},
      {"graphics/menu_main/button_quit_click", true},  {"graphics/menu_options/button_ok", true},
      {"graphics/menu_profile/button_over", true},     {"graphics/menu_dialog/button_yesno_click", true},
      {"graphics/menu_help/button_close", true},       {"buttons/profile_line_name", true},
      {"buttons/profile_line_name_click.png", true},   {"buttons/profile_line_del_button", false},
      {"buttons/profile_line_del_button_over.png", false}, {"graphics/gui/gui_bag_closed", false},
      // The skip button's own label shows over its cover while it charges.
      {"graphics/mg_pieces/mg_button_skipcover", true},
      {"graphics/menu_options/options_bg", true},      {"graphics/menu_help/mg_help_bg", true},
      {"graphics/menu_help/help_bg", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<bool> plain = MiddleIsPlain(c.name);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, c.plain);
  }
}

TEST_F(ContentCheck, EveryLocationOnTheMapShowsItsName) {
  // A name too long for the circle at the smallest size is left out, and
  // the circle shows nothing but its colour.
  for (const SceneElement& row : gSelectionMapElements) {
    if (row.kind != kElemPiece) continue;
    const std::string picture = SelectionMapPictures(row).picture;
    SCOPED_TRACE(picture);
    const std::optional<bool> plain = MiddleIsPlain(picture);
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(*plain);
  }
}

TEST_F(ContentCheck, TheMapsCountsLieBesideTheirLocationsNotOnThem) {
  // An open location shows how many things are still to find at an offset
  // from its position, where its picture is centred: in every face the
  // picture leaves the count's box clear, so the digits lie on the map.
  const int32_t side = 2 * kLocationHoverRadius;
  size_t checked = 0;
  for (const SceneElement& row : gSelectionMapElements) {
    if (row.kind != kElemPiece) continue;
    const ElementPictures pictures = SelectionMapPictures(row);
    std::vector<std::string> faces = {pictures.picture};
    for (const char* ending : pictures.endings) faces.push_back(PictureVariant(pictures.picture, ending));
    for (const std::string& face : faces) {
      TPixelImage pixels;
      TImageFileInfo info;
      ASSERT_TRUE(LoadImageFile(TString(PictureFileOf(face)), TString(), pixels, info)) << face;
      ASSERT_EQ(pixels.GetWidth(), static_cast<uint32_t>(side)) << face;
      int covered = 0;
      for (int32_t y = kLocationHoverRadius + kLocationCountY;
           y < std::min(side, kLocationHoverRadius + kLocationCountY + kLocationCountHeight); ++y)
        for (int32_t x = kLocationHoverRadius + kLocationCountX;
             x < std::min(side, kLocationHoverRadius + kLocationCountX + kLocationCountWidth); ++x)
          covered += (pixels.GetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) >> 24) != 0;
      ++checked;
      if (covered) problems.push_back(face + ": " + std::to_string(covered) + " pixels under the count");
    }
  }
  EXPECT_GE(checked, 16u * 3u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(ContentCheck, EveryInventoryItemFitsItsPlaceOnTheBar) {
  // The bar lays the carried items one position after another from its
  // corner: a picture wider than a position lies over its neighbour, and one
  // taller than the bar leaves the game area. The big pictures that fly in
  // are another file and may be larger.
  for (const InventoryItemRecord& item : gInventoryItems) {
    if (!*item.itemId || !*item.picture) continue;
    SCOPED_TRACE(item.picture);
    const PictureSize read = ReadPictureSize(GraphicsPicture(item.picture));
    ASSERT_TRUE(read.found);
    EXPECT_LE(read.size.width, kInventoryBarStep);
    EXPECT_LE(kInventoryBarTop + read.size.height, 600);
  }
}

TEST_F(ContentCheck, APictureSaysTheWordThePlayerReadsForIt) {
  // The find list, the hint and the hotspots name a word-list visit's rows by
  // their names' texts, the bar names a carried item by its id's, the reward
  // dialog a piece by its title's and the encyclopedia an entry by its
  // name's: the picture shows that text, not the label ("Bellows", not
  // "ha windbag"). A picture that several rows show says the word of one.
  TStringTable table;
  ASSERT_TRUE(table.Load(TString("strings.xml")));
  std::map<std::string, std::set<std::string>> words;  // picture file -> the words it may say
  auto add = [&](const std::string& picture, const std::string& key) {
    if (!picture.empty() && table.Has(TString(key)))
      words[PictureFileOf(picture)].insert(table.GetRaw(TString(key)).CStr());
  };
  for (const StageRecord& stage : gStageTable)
    for (int32_t i = 0; stage.elements && i < stage.elementCount; ++i) {
      const SceneRowFiles files = GetSceneRowFiles(stage.elements[i], stage.kind);
      if (files.nameIsLabel) add(files.picture, stage.elements[i].name);
    }
  for (const InventoryItemRecord& item : gInventoryItems)
    if (*item.itemId && *item.picture) add(GraphicsPicture(item.picture), item.itemId);
  for (const SceneElement& row : gRewardElements) add(RewardPiecePictures(row).picture, RewardTitleLabel(row.name));
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries) add(EncyclopediaPicture(entry.pictureKey), entry.nameKey);
  ASSERT_GT(words.size(), 500u);
  ASSERT_TRUE(words.count(PictureFileOf("graphics/ho_hephaistos_a/ho_hephaistos_a_windbag")));

  size_t checked = 0;
  for (const AssetNeed& need : needs) {
    if (need.kind != AssetKind::kPicture) continue;
    const auto said = words.find(AssetFile(need));
    if (said == words.end()) continue;
    ++checked;
    if (!said->second.count(need.label)) Problem(need, "says \"" + need.label + "\", not \"" + *said->second.begin() + "\"");
  }
  EXPECT_EQ(checked, words.size());
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(ContentCheck, EveryDialogAndCutSceneLineSaysWhatHappens) {
  // A visit's opening, a scene's dialog object, a won visit's dialog and
  // each cut-scene line are read as they come: a sentence about the story,
  // not a stand-in made of the label ("A visit begins: maia home (1).",
  // "Narrator: line 1 of cut-scene 1a.").
  TStringTable table;
  ASSERT_TRUE(table.Load(TString("strings.xml")));
  std::set<std::string> labels;
  for (const StageRecord& stage : gStageTable)
    if (*stage.startDialog) labels.insert(stage.startDialog);
  for (const HotspotDialogName& dialog : GetHotspotDialogNames()) labels.insert(dialog.textId);
  for (int32_t n = 1; n <= kRandomWinDialogs; ++n) labels.insert(RandomWinDialogLabel(n));
  for (const CutSceneEvent& event : gCutSceneEvents)
    if (event.kind == static_cast<int32_t>(CutSceneEventKind::Text) && *event.textId) labels.insert(event.textId);
  ASSERT_GT(labels.size(), 80u);
  static const std::regex standIn("\\([^)]*[0-9][^)]*\\)|\\bline [0-9]+ of\\b|[a-z]+_[a-z]+");
  for (const std::string& label : labels) {
    const std::string text = table.GetRaw(TString(label)).CStr();
    if (SaysNothing(label, text) || std::regex_search(text, standIn))
      problems.push_back(label + ": \"" + text + "\"");
  }
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(ContentCheck, EveryEncyclopediaPageTellsOfItsEntry) {
  // A page is a few sentences of its own about its figure or place, not the
  // stand-in that names it ("Maia: the page of the encyclopedia about this.").
  TStringTable table;
  ASSERT_TRUE(table.Load(TString("strings.xml")));
  std::set<std::string> texts;
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries) {
    const std::string name = table.GetRaw(TString(entry.nameKey)).CStr();
    const std::string text = table.GetRaw(TString(entry.textKey)).CStr();
    std::istringstream in(text);
    size_t words = 0;
    for (std::string word; in >> word;) ++words;
    if (words < 20 || text.find("page of the encyclopedia") != std::string::npos || text.rfind(name + ":", 0) == 0)
      problems.push_back(std::string(entry.textKey) + ": \"" + text + "\"");
    if (!texts.insert(text).second) problems.push_back(std::string(entry.textKey) + ": the text of another page");
  }
  EXPECT_EQ(texts.size(), std::size(gEncyclopediaEntries));
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST_F(ContentCheck, TheBagNamesAFoundItemByTheWordOfTheList) {
  // An item found in a scene goes into the bag under its item id, whose text
  // the bar shows: the word the find list asked for. Where one find id gives
  // items of several ids (four plugs, two weights), each bag name holds the
  // list's word and says which it is. An item id that also names a hotspot
  // (the tree whose leaves are cut) says the same there.
  TStringTable table;
  ASSERT_TRUE(table.Load(TString("strings.xml")));
  auto text = [&](const char* label) { return std::string(table.GetRaw(TString(label)).CStr()); };
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  size_t checked = 0;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    // Per find id: the item ids its rows give.
    std::map<std::string, std::set<std::string>> given;
    for (int32_t i = 0; stage.elements && i < stage.elementCount; ++i) {
      const SceneElement& row = stage.elements[i];
      if (row.kind != kElemItem || row.code < 0 || row.code >= static_cast<int32_t>(std::size(gInventoryItems))) continue;
      const char* itemId = gInventoryItems[row.code].itemId;
      if (*itemId && *row.name) given[row.name].insert(itemId);
    }
    for (const auto& [findId, itemIds] : given) {
      const std::string word = text(findId.c_str());
      for (const std::string& itemId : itemIds) {
        ++checked;
        const std::string bag = text(itemId.c_str());
        const bool fits = itemIds.size() == 1 ? bag == word : lower(bag).find(lower(word)) != std::string::npos;
        if (!fits)
          problems.push_back(std::string(stage.name) + " (stage " + std::to_string(s) + "): " + findId + " \"" + word +
                             "\" goes into the bag as " + itemId + " \"" + bag + "\"");
      }
    }
  }
  EXPECT_GT(checked, 60u);
  EXPECT_TRUE(problems.empty()) << Report();
}

// The numbers a picture's sign shows, at its levels from the top.
std::vector<std::string> SignsOf(const std::string& sign) {
  std::vector<std::string> signs;
  for (size_t start = 0; start < sign.size();) {
    const size_t comma = std::min(sign.find(',', start), sign.size());
    signs.push_back(sign.substr(start, comma - start));
    start = comma + 1;
  }
  return signs;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

TEST_F(ContentCheck, ACarriedItemAndThePlaceItIsUsedOnShowOneMark) {
  // Where a scene's hotspot takes an item (by its row, or any item of the
  // hotspot's group), the bag's picture of the item and the hotspot's picture
  // are drawn in one colour; where the hotspot carries a number, the item
  // carries the same, and where it carries several (a statue that takes its
  // pieces one after the other, one number at each level), the item carries
  // one of them and every item it takes has its own there. The sockets of one
  // place that take different items tell themselves apart by colour and
  // number.
  std::map<std::string, const AssetNeed*> pictures;
  for (const AssetNeed& need : needs)
    if (need.kind == AssetKind::kPicture) pictures[AssetFile(need)] = &need;
  auto picture = [&](const std::string& name) -> const AssetNeed* {
    const auto found = pictures.find(PictureFileOf(name));
    return found == pictures.end() ? nullptr : found->second;
  };
  auto usable = [](int32_t item) {
    return item >= 0 && item < static_cast<int32_t>(std::size(gInventoryItems)) && *gInventoryItems[item].itemId;
  };
  size_t pairs = 0;
  for (size_t s = 0; s < std::size(gStageTable); ++s) {
    const StageRecord& stage = gStageTable[s];
    if (stage.kind != kStageHOWordList && stage.kind != kStageHOShapes) continue;
    const std::string where = std::string(stage.name) + " (stage " + std::to_string(s) + ")";
    // Place -> its pictures -> the items each takes.
    std::map<std::string, std::map<std::string, std::set<int32_t>>> sockets;
    for (int32_t r = 0; stage.elements && r < stage.elementCount; ++r) {
      const SceneElement& row = stage.elements[r];
      if (row.kind != kElemHotspot || !usable(row.code)) continue;
      const std::string placeName = GetSceneRowFiles(row, stage.kind).picture;
      const AssetNeed* place = picture(placeName);
      if (!place) {
        problems.push_back(where + " row " + std::to_string(r) + ": " + placeName + " is not listed");
        continue;
      }
      std::vector<int32_t> items = {row.code};
      for (size_t i = 0; row.subCode != -1 && i < std::size(gInventoryItems); ++i)
        if (gInventoryItems[i].group == row.subCode && usable(static_cast<int32_t>(i))) items.push_back(static_cast<int32_t>(i));
      sockets[row.name][AssetFile(*place)].insert(items.begin(), items.end());
      for (int32_t item : items) {
        ++pairs;
        const AssetNeed* carried = picture(GraphicsPicture(gInventoryItems[item].picture));
        const std::string pair = where + ": item " + std::to_string(item) + " on " + row.name + " (row " +
                                 std::to_string(r) + ")";
        if (!carried) {
          problems.push_back(pair + ": its picture is not listed");
        } else if (place->fill.empty() || carried->fill != place->fill) {
          problems.push_back(pair + ": drawn in " + (carried->fill.empty() ? "its own colour" : carried->fill) +
                             ", the place in " + (place->fill.empty() ? "its own" : place->fill));
        } else if (!place->sign.empty() && carried->sign != place->sign &&
                   !Contains(SignsOf(place->sign), carried->sign)) {
          problems.push_back(pair + ": signed \"" + carried->sign + "\", the place \"" + place->sign + "\"");
        }
      }
    }
    // A picture that takes several items told apart by their numbers shows them all.
    for (const auto& [name, files] : sockets)
      for (const auto& [file, items] : files) {
        std::set<std::string> signs;
        for (int32_t item : items)
          if (const AssetNeed* carried = picture(GraphicsPicture(gInventoryItems[item].picture)))
            signs.insert(carried->sign);
        if (items.size() < 2 || signs.size() != items.size() || signs.count("")) continue;
        const std::vector<std::string> shown = SignsOf(pictures[file]->sign);
        for (const std::string& sign : signs)
          if (!Contains(shown, sign))
            problems.push_back(where + ": " + name + " (" + file + ") takes the item numbered " + sign +
                               " but shows \"" + pictures[file]->sign + "\"");
      }
    for (const auto& [name, files] : sockets) {
      std::set<std::set<int32_t>> takes;
      std::set<std::string> fills, signs;
      for (const auto& [file, items] : files) {
        if (!takes.insert(items).second) continue;  // the same socket in another state
        fills.insert(pictures[file]->fill);
        signs.insert(pictures[file]->sign);
      }
      if (takes.size() > 1 && (fills.size() != takes.size() || signs.size() != takes.size() || signs.count("")))
        problems.push_back(where + ": the " + std::to_string(takes.size()) + " sockets of " + name +
                           " do not each show a colour and a number of their own");
    }
  }
  EXPECT_GT(pairs, 80u);
  EXPECT_TRUE(problems.empty()) << Report();
}

TEST(DataFolder, TheProgramsAssetsFolderIsTheGeneratedDataFolder) {
  EXPECT_EQ(std::filesystem::canonical(QZ_PROGRAM_ASSETS), std::filesystem::canonical(QZ_DATA_DIR));
  // Hand-written files are in it beside the generated ones.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QZ_DATA_DIR) / "settings.xml"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(QZ_DATA_DIR) / "strings.xml"));
}

}  // namespace
