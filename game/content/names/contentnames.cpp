/*
 * Turns table rows, ids and numbers into the names of the content files and string-table labels
 * they stand for. The functions keep no state and open nothing: each result depends on its
 * arguments and on constant tables, so calls may come in any order. The row functions take a
 * SceneElement, switch on its kind and return a small struct of paths, face endings and flags,
 * left empty for a kind that shows nothing. Endings and masks are returned apart from the picture,
 * and the caller puts them together with PictureVariant and MaskFile.
 */
#include "game/content/names/contentnames.h"

#include <cstdio>
#include <iterator>

namespace {

// Reserves the full length first, so the appends never reallocate. The third part defaults to
// empty, which lets the same helper join two parts or three.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string out;
  out.reserve(a.size() + b.size() + c.size());
  out.append(a).append(b).append(c);
  return out;
}

// The index is the head number given to GetStagePortraitPicture, so the order matters. Raising
// kStagePortraitCount without adding a path here would leave a null entry inside the accepted
// range.
const char* const kStagePortraits[kStagePortraitCount] = {
    "graphics/gui_heads/gui_head_maia_default.png",
    "graphics/gui_heads/gui_head_hermes_smile.png",
    "graphics/gui_heads/gui_head_thetis_smile.png",
};

const HotspotDialogName kHotspotDialogs[] = {
    {18100, "hs_courtyard1_dialog", "graphics/gui_heads/gui_head_papyri"},
    {18101, "hs_room1_book", "graphics/gui_heads/gui_head_book"},
    {18102, "hs_sanctum1_dialog", "graphics/gui_heads/gui_head_boy"},
    {18103, "hs_port1_dialog", "graphics/gui_heads/gui_head_centaur"},
    {18104, "hs_secretroom1_dialog", "graphics/gui_heads/gui_head_book"},
};

}  // namespace

std::string GraphicsPicture(std::string_view picture) { return Join(kGraphicsFolder, picture); }

// Nothing is stripped from the path, so it must come without an extension: "a.png" with
// "_over.png" would give "a.png_over.png".
std::string PictureVariant(std::string_view picturePath, std::string_view ending) {
  return Join(picturePath, ending);
}

std::string MaskFile(std::string_view picturePath) { return Join(picturePath, kMaskEnding); }

std::string SoundEffectAsset(std::string_view id) { return Join("audio/sfx/", id, ".ogg?group=0"); }

// The zero is literal text, so only choices 0-9 keep the two-digit form: 3 and "1024" give
// "wall03_1024_bg.jpg". The folder is not included.
std::string WallpaperFileName(int32_t choice, std::string_view width) {
  return "wall0" + std::to_string(choice) + "_" + std::string(width) + "_bg.jpg";
}

std::string WallpaperButtonPicture(int32_t choice) {
  return "graphics/menu_selectionmap/progscreen_wall_button_0" + std::to_string(choice) + "_over";
}

std::string OverlaySoundEffectId(int32_t number) {
  // "%03d" sets a least width, not a limit. The longest int32_t takes 11 characters and the
  // terminator, so 16 bytes hold any number; 7 becomes "007".
  char id[16];
  std::snprintf(id, sizeof id, "%03d", number);
  return id;
}

const char* GetStageScreenScript(int32_t kind) {
  switch (kind) {
    case kStageMainMenu: return "scripts/mainmenu.lua";
    case kStageSelectionMap: return "scripts/selectionmap.lua";
    case kStageHOWordList:
    case kStageHOShapes: return "scripts/hogame.lua";
    case kStageMGColor: return "scripts/mg_color.lua";
    case kStageMGPathfinder: return "scripts/mg_pathfinder.lua";
    case kStageMGThreadbeads: return "scripts/mg_threadbeads.lua";
    case kStageMGFishingnet: return "scripts/mg_fishingnet.lua";
    case kStageMGSuperpose: return "scripts/mg_superpose.lua";
    case kStageMGDifference:
    case kStageMGDifference2: return "scripts/mg_difference.lua";
    case kStageMGMikado: return "scripts/mg_mikado.lua";
    case kStageMGShuffle: return "scripts/mg_shuffle.lua";
    case kStageMGMemory: return "scripts/mg_memory.lua";
    case kStageMGPicturePuzzle: return "scripts/mg_picturepuzzle.lua";
    case kStageMGPearlMaking: return "scripts/mg_pearlmaking.lua";
    case kStageCutScene: return "scripts/comicstrip.lua";
    case kStageCongratulations: return "scripts/congratulations.lua";
    default: return nullptr;
  }
}

ElementPictures SelectionMapPictures(const SceneElement& row) {
  ElementPictures pictures;
  switch (row.kind) {
    case kElemButton:
      // Leaves the switch before anything is filled in, so a button of another group returns an
      // empty picture, no endings and no mask.
      if (row.group < 1 || row.group > 4) break;
      pictures.picture = GraphicsPicture(row.picture);
      pictures.mask = true;
      if (row.group == 2 || row.group == 3) pictures.endings = {kClickPng, kOverPng};
      break;
    case kElemPiece:
      pictures.picture = GraphicsPicture(row.picture);
      pictures.endings = {kDonePng, kOverPng};
      break;
    case kElemPicture:
      pictures.picture = GraphicsPicture(row.picture);
      break;
    default:
      break;
  }
  return pictures;
}

ElementPictures ProfileListPictures(const SceneElement& row) {
  if (row.kind != kElemPiece && row.kind != kElemButton) return {};
  return {row.picture, {kClickPng, kOverPng}, true};
}

ElementPictures RewardPiecePictures(const SceneElement& row) {
  if (row.kind != kElemPiece) return {};
  return {row.picture, {kClickPng, kOverPng}, true};
}

std::string RewardTitleLabel(std::string_view pieceName) { return Join("name_", pieceName); }

// The name goes in without a prefix: "ring" gives "reward_ring_rw", the same label
// kRewardPieceLabels spells out. A change to the pattern must be made in both.
std::string RewardBodyLabel(std::string_view pieceName) { return Join("reward_", pieceName, "_rw"); }

std::string EncyclopediaPicture(std::string_view pictureKey) { return Join("graphics/menu_encyclopedia/", pictureKey); }

// Both bounds are tested before the table is read, so -1 and 3 give null, which the caller has to
// expect.
const char* GetStagePortraitPicture(int32_t head) {
  return head >= 0 && head < kStagePortraitCount ? kStagePortraits[head] : nullptr;
}

std::string RandomWinDialogLabel(int32_t number) { return "dialog_win" + std::to_string(number); }

std::span<const HotspotDialogName> GetHotspotDialogNames() { return kHotspotDialogs; }

SceneRowFiles GetSceneRowFiles(const SceneElement& row, int32_t stageKind) {
  SceneRowFiles files;
  // An empty id has to be caught here, since SoundEffectAsset would turn it into
  // "audio/sfx/.ogg?group=0". The test reads the first character, so the pointer itself must not
  // be null.
  files.sound = *row.sound ? SoundEffectAsset(row.sound) : std::string();
  switch (row.kind) {
    case kElemBackground:
    case kElemPicture:
    case kElemWater:
    case kElemOverlay:
    case kElemClouds:
    case kElemFlame:
    case kElemTutorialDialog:
      files.picture = GraphicsPicture(row.picture);
      break;
    case kElemItem:
      files.picture = GraphicsPicture(row.picture);
      files.mask = true;
      // This only flags the need for a silhouette; the path still has to be built with
      // kShapeEnding. A visit has one stage kind, so an item never gets both this flag and
      // nameIsLabel.
      files.shape = stageKind == kStageHOShapes && row.interactive;
      files.nameIsLabel = stageKind == kStageHOWordList && row.interactive && *row.name;
      break;
    case kElemGem:
      files.picture = GraphicsPicture(row.picture);
      files.mask = true;
      break;
    case kElemHotspot:
    case kElemHotspotState:
      files.picture = GraphicsPicture(row.picture);
      files.mask = true;
      // Both hotspot kinds share this case, but a kElemHotspotState row's name is never reported
      // as a label.
      files.nameIsLabel = row.kind == kElemHotspot && *row.name;
      break;
    case kElemAnimPath:
    case kElemAnim:
      files.animation = GraphicsPicture(row.picture);
      break;
    case kElemEffect:
      // Taken as stored, without the graphics folder that the pictures and animations above get.
      files.effect = row.picture;
      break;
    default:
      files.sound.clear();  // kinds the scene does not build
      break;
  }
  return files;
}

ElementPictures MemoryOrbPictures(const SceneElement& row) {
  if (row.kind != kElemPiece) return {};
  return {GraphicsPicture(row.picture), {kClickPng, kOverPng}, false};
}

ElementPictures PearlmakingPiecePictures(const SceneElement& row) {
  if (row.kind != kElemPiece) return {};
  return {GraphicsPicture(row.picture), {kPearlmakingClickEnding, kOverEnding}, true};
}

std::string ColorSplashEffect(int32_t colour) {
  // The splashes are numbered apart from the colours.
  static constexpr int32_t kSplash[] = {3, 6, 4, 5, 2, 1};
  // Must come before the lookup, which uses colour - 1 as its index. Colour 1 reads entry 0 and
  // gives "effects/color_splash_3.lua"; colour 6 reads entry 5 and gives splash 1.
  if (colour < 1 || colour > 6) return std::string();
  return "effects/color_splash_" + std::to_string(kSplash[colour - 1]) + ".lua";
}

ElementPictures ColorGamePictures(const SceneElement& row, int32_t rowIndex) {
  ElementPictures pictures;
  // The index decides here because the row's own content looks like that of a real row.
  if (rowIndex == 0) return pictures;
  pictures.picture = GraphicsPicture(row.picture);
  if (row.kind == kElemPiece) {
    pictures.endings = {kColorClickEnding, kColorSelectEnding};
    pictures.mask = true;
  }
  return pictures;
}

ElementPictures SuperposePictures(const SceneElement& row) {
  ElementPictures pictures;
  switch (row.kind) {
    case kElemPiece:
      pictures.endings = {kSuperposeSelectEnding, kSuperposeClickEnding};
      pictures.mask = true;
      break;
    case kElemBrush:
    case kElemForcepsBig:
    case kElemForcepsSmall:
      pictures.endings = {kSuperposeSelectEnding, kSuperposeCursorEnding};
      pictures.mask = true;
      break;
    case kElemPicture:
    case kElemDirt:
      break;
    default:
      // Returns early because the picture is set after the switch for all the kinds handled above;
      // a break here would give unknown kinds a picture too.
      return pictures;
  }
  pictures.picture = GraphicsPicture(row.picture);
  return pictures;
}

// Names are compared whole and by content. Anything unmatched falls through to the fourth text, so
// the result is never null, but a further board needs its own line here to get a text of its own.
const char* DifferenceSuccessLabel(std::string_view stageName) {
  if (stageName == "mg_difference_room") return kDifferenceSuccessLabels[0];
  if (stageName == "mg_difference_2") return kDifferenceSuccessLabels[1];
  if (stageName == "mg_difference_3") return kDifferenceSuccessLabels[2];
  return kDifferenceSuccessLabels[3];
}

const char* PicturePuzzleSuccessLabel(std::string_view stageName) {
  if (stageName == "mg_picturepuzzle_1") return kPicturePuzzleSuccessLabels[0];
  if (stageName == "mg_picturepuzzle_2") return kPicturePuzzleSuccessLabels[1];
  if (stageName == "mg_picturepuzzle_3") return kPicturePuzzleSuccessLabels[2];
  return kPicturePuzzleSuccessLabels[3];
}
