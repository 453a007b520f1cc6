// The sources of the content manifest: what the shell opens by fixed name and
// what the screens make of each table's rows. A new table or screen adds a
// function here and a line in GetManifestSources().
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/text/fontcache.h"
#include "game/content/manifest.h"
#include "game/content/manifestmarks.h"
#include "game/content/manifestminigames.h"
#include "game/content/tables.h"

namespace {

std::string RowOrigin(const char* table, size_t row) { return std::string(table) + " row " + std::to_string(row); }

// A row's label: its name when it has one (the caption's text replaces it
// where the string table has one); a row without a name shows no word, since
// its picture's file name is nothing a player reads.
std::string RowLabel(const SceneElement& row) { return row.name; }

// ---- the shell's fixed names -------------------------------------------------

void AddShellNames(ManifestBuilder& b) {
  b.Add(AssetKind::kData, "settings.xml", "the settings read before the engine starts");
  b.Add(AssetKind::kData, "strings.xml", "the string table");
  b.Add(AssetKind::kFont, kDefaultFontFile, "the face text falls back to");
  b.Add(AssetKind::kScript, kMainLoopScript, "the start script");
  b.Add(AssetKind::kScript, kPauseScript, "Escape in the game window");
  b.Add(AssetKind::kMusic, kMenuMusic, "the main menu");
  b.Add(AssetKind::kFont, kGameFont, "the game's font options and the map's labels");
  b.Add(AssetKind::kLabel, kWindowTitleLabel, "the window's title");
  b.Add(AssetKind::kScript, kEncyclopediaScript, "the map's encyclopedia button");
  b.Add(AssetKind::kScript, kRewardScript, "the map's jewellery bag");
  b.Add(AssetKind::kScript, kWallpaperResolutionScript, "the map's wallpaper buttons");
  b.Add(AssetKind::kScript, kYesNoScript, "deleting a profile");
  b.Add(AssetKind::kLabel, kDeleteTitleLabel, "deleting a profile");
  b.Add(AssetKind::kLabel, kDeleteConfirmLabel, "deleting a profile");
  b.Add(AssetKind::kLabel, kSaveFailedTitleLabel, "progress that cannot be saved");
  for (const char* label : kSaveFailedLabels) b.Add(AssetKind::kLabel, label, "progress that cannot be saved");
  b.Add(AssetKind::kAnimation, std::string(kButterflyAnimation) + ".xml", "the main menu");
  b.Add(AssetKind::kAnimation, std::string(kBlinkAnimation) + ".xml", "the main menu");
  b.Add(AssetKind::kEffect, kSunEffect, "the main menu");
  b.Add(AssetKind::kEffect, kPointerEffect, "the main menu");
  for (const char* effect : {kWinEffectSmall, kWinEffectMedium, kWinEffectBig})
    b.Add(AssetKind::kEffect, effect, "a solved puzzle's celebration");
  for (const char* hint : kMapHintLabels) b.Add(AssetKind::kLabel, hint, "the map's hints");
  b.Add(AssetKind::kLabel, kMapHelpTitleLabel, "the map's help page");
  b.Instructions(kMapHelpBodyLabel, "the map's help page");
  for (const RewardPieceLabels& piece : kRewardPieceLabels) {
    b.Add(AssetKind::kLabel, piece.title, "the reward dialog");
    b.Add(AssetKind::kLabel, piece.body, "the reward dialog");
  }
  b.Add(AssetKind::kSound, kKeyClickSound, "the name field's key click");
  // The cover is cut to its visible width, which starts at the picture's full
  // width; its height is the stand-in's own.
  // The skip button's own label shows through it, dimmed: the cover carries none.
  b.Picture(kSkipCoverPicture, "skipcover", "", "the skip cover", {kSkipCoverWidth, 36});
  b.Add(AssetKind::kLabel, kSkipNotReadyLabel, "the skip cover");
  b.Add(AssetKind::kLabel, kNavHintNoteLabel, "the hint under a navigation board");
  b.Add(AssetKind::kLabel, kSpinHintNoteLabel, "the hint under a spinning picture");
  b.Picture(kWinDialogDefaultHead, "portrait", "", "a completion without portrait");
  b.Add(AssetKind::kLabel, kAllGemsRewardLabel, "the reward for every gem");
  b.Picture(kAllGemsRewardHead, "portrait", "", "the reward for every gem");
  for (const HotspotDialogName& dialog : GetHotspotDialogNames()) {
    const std::string from = "the dialog object of group " + std::to_string(dialog.code);
    b.Add(AssetKind::kLabel, dialog.textId, from);
    b.Picture(dialog.head, "portrait", "", from);
  }
}

// The game-wide overlay and the software cursor.
void AddOverlayNames(ManifestBuilder& b) {
  for (int32_t i = 0; i < kOverlaySoundEffects; ++i)
    b.Add(AssetKind::kSound, SoundEffectAsset(OverlaySoundEffectId(i)), "the overlay's sound effects");
  // The engine finds a description by its name without ".xml"; the file has it.
  for (const char* head : kOverlayHeadAnimations)
    b.Add(AssetKind::kAnimation, std::string(head) + ".xml", "the overlay's portraits");
  for (const char* cursor : kCursorPictures) b.Picture(cursor, "pointer", "", "the software cursor", {32, 32});
}

// The map's wallpapers and the pictures of their choices.
void AddWallpaperNames(ManifestBuilder& b) {
  for (int32_t choice = 1; choice <= kWallpaperChoices; ++choice) {
    // The choice's picture shows the wallpaper's scene, darker under the
    // dialog's light words.
    b.Picture(WallpaperButtonPicture(choice), "menubackground", "Wallpaper " + std::to_string(choice),
              "the wallpaper resolution dialog", {400, 300});
    for (const char* width : kWallpaperWidths) {
      const int32_t w = std::stoi(width);
      const int32_t h = w == 1280 ? 1024 : w * 3 / 4;
      b.Picture(kWallpaperFolder + WallpaperFileName(choice, width), "background", "Wallpaper " + std::to_string(choice),
                "the wallpaper export", {w, h});
    }
  }
}

// ---- the hidden-object screen ------------------------------------------------

// A ".png" name without its extension, for the faces that follow it.
std::string WithoutPng(std::string_view name) {
  return std::string(name.ends_with(".png") ? name.substr(0, name.size() - 4) : name);
}

// What the hidden-object screen opens by fixed name: the strip's buttons,
// captions and hint animations, the pointer of the misclick penalty, the
// effects of hints, finds and hotspots, the counters' captions and the win
// dialog. Sizes are the strip's layout (scripts/hogame.lua): the bag and the
// hint button sit in the strip's right-hand block, centred on their points.
void AddHOScreenNames(ManifestBuilder& b) {
  const std::string from = "the hidden-object screen's strip";
  const std::pair<const char*, const char*> buttons[] = {{kHOBagPicture, "Bag"}, {kHOHintPicture, "Hint"}};
  for (const auto& [picture, label] : buttons) {
    b.Picture(picture, "button", label, from, {52, 52});
    b.Variant(WithoutPng(picture), kClickPng, from);
    b.Variant(WithoutPng(picture), kOverPng, from);
  }
  b.Picture(kHOHintOnCaption, "caption", "Ready", from, {56, 12});
  b.Picture(kHOHintOffCaption, "caption", "Charging", from, {56, 12});
  // The engine finds a description by its name without ".xml"; the file has it.
  b.Add(AssetKind::kAnimation, std::string(kHOHintAnimation) + ".xml", from);
  b.Add(AssetKind::kAnimation, std::string(kHOHintTextAnimation) + ".xml", from);
  b.Add(AssetKind::kLabel, kHOItemsFoundLabel, from);
  b.Add(AssetKind::kLabel, kHOGemsFoundLabel, from);
  b.Picture(kHOTiltCursor, "pointer", "", "the misclick penalty", {32, 32});
  b.Add(AssetKind::kEffect, kHOTiltEffect, "the misclick penalty");
  b.Add(AssetKind::kEffect, kHOHintCircleEffect, "a hint");
  b.Add(AssetKind::kEffect, kHOGoalEffect, "a found object");
  b.Add(AssetKind::kEffect, kHOHotspotEffect, "a hotspot");
  b.Add(AssetKind::kEffect, kHOHotspotFastEffect, "a hotspot after the first reward");
  b.Add(AssetKind::kScript, kHOWinDialogScript, "a won visit");
  // The speech bubble: four balloons of growing widths and its fixed labels.
  const int32_t balloonWidths[] = {180, 300, 460, 640};
  for (int i = 0; i < 4; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, kHOBubblePictureFormat, i + 1);
    b.Picture(path, "balloon", "", "the speech bubble", {balloonWidths[i], 48});
  }
  for (const char* label : kHOErrorBubbles) b.Add(AssetKind::kLabel, label, "a useless click");
  for (const char* label : {"bubble_help", "bubble_puzzle", "bubble_hs"}) b.Add(AssetKind::kLabel, label, "a hint");
  for (const char* label : kHONoHintBubbles) b.Add(AssetKind::kLabel, label, "a hint with nothing to ring");
  b.Add(AssetKind::kScript, kHOIngameDialogScript, "a start, reward or story dialog");
  b.Add(AssetKind::kScript, kHOHotspotDialogScript, "a dialog object");
  b.Add(AssetKind::kScript, kHOTutorialVerifyScript, "the tutorial's question");
  b.Add(AssetKind::kScript, kHOEyeWindowScript, "a close-up");
  for (const char* script : {kHONavPalaceHallScript, kHONavTempleGateScript, kHONavPortScript})
    b.Add(AssetKind::kScript, script, "a navigation puzzle");
  b.Add(AssetKind::kAnimation, std::string(kHOTutorialArrow) + ".xml", "the tutorial");
}

// ---- the stage table ---------------------------------------------------------

// What the map's controls show, by group: the encyclopedia's highlight, the
// continue button, the jewellery bag and the pearls' area (never drawn).
const char* MapControlCaption(int32_t group) {
  switch (group) {
    case 1: return "Encyclopedia";
    case 2: return "Continue";
    case 3: return "Jewels";
    case 4: return "Pearls";
    default: return "";
  }
}

// The selection map's rows, as the map screen builds them. A location shows
// its place's name, which its layout line gives (the text of the row's name
// label); the bowl the locations lie in fills its room and shows none.
void AddSelectionMapRows(ManifestBuilder& b, std::span<const SceneElement> rows, const char* table) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string from = RowOrigin(table, i);
    const ElementPictures pictures = SelectionMapPictures(row);
    if (row.kind == kElemPiece) {
      // Centred on its position and hovered within the radius: the picture
      // is the hover circle's square. The count drawn beside it lies on the
      // map, not on the location.
      const int32_t side = 2 * kLocationHoverRadius;
      b.Pictures(pictures, "location", "", from, {side, side});
      AssetNeed count;
      count.name = pictures.picture;
      count.clear = {kLocationHoverRadius + kLocationCountX, kLocationHoverRadius + kLocationCountY,
                     std::min(kLocationCountWidth, side - kLocationHoverRadius - kLocationCountX),
                     std::min(kLocationCountHeight, side - kLocationHoverRadius - kLocationCountY)};
      count.from = from;
      b.Need(count);
      if (*row.name) b.Add(AssetKind::kLabel, row.name, from);
    } else if (row.kind == kElemButton) {
      b.Pictures(pictures, "button", MapControlCaption(row.group), from, {}, RoomInGameArea(row.pos));
    } else {
      b.Pictures(pictures, "map", "", from, RoomInGameArea(row.pos));
    }
  }
}

bool IsSceneKind(int32_t kind) { return kind == kStageHOWordList || kind == kStageHOShapes; }

// Whether a findable item of some hidden-object visit shows the picture: a
// hotspot or a plain picture drawn with it in another visit keeps the item's
// look.
bool IsFindablePicture(const char* picture) {
  for (const StageRecord& stage : gStageTable) {
    if (!IsSceneKind(stage.kind) || !stage.elements) continue;
    for (int32_t i = 0; i < stage.elementCount; ++i)
      if (stage.elements[i].kind == kElemItem && !std::strcmp(stage.elements[i].picture, picture)) return true;
  }
  return false;
}

// Whether some hidden-object visit's hotspot shows the picture: a plain
// picture that takes its place once it is used keeps the hotspot's look.
bool IsHotspotPicture(const char* picture) {
  for (const StageRecord& stage : gStageTable) {
    if (!IsSceneKind(stage.kind) || !stage.elements) continue;
    for (int32_t i = 0; i < stage.elementCount; ++i)
      if (stage.elements[i].kind == kElemHotspot && !std::strcmp(stage.elements[i].picture, picture)) return true;
  }
  return false;
}

// A hidden-object visit's rows, as the scene builds them.
void AddSceneRows(ManifestBuilder& b, const StageRecord& stage, std::span<const SceneElement> rows,
                  const std::string& table) {
  // A background set low leaves the top of the scene to the plain layers
  // listed before it (a sky, clouds, the upper part of a room).
  size_t background = rows.size();
  for (size_t i = 0; i < rows.size() && background == rows.size(); ++i)
    if (rows[i].kind == kElemBackground) background = i;
  const int32_t bandBottom = background < rows.size() ? rows[background].pos.y : 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    const std::string from = table + " row " + std::to_string(i);
    const SceneRowFiles files = GetSceneRowFiles(row, stage.kind);
    const bool layer = i < background && row.code == -1 && (row.kind == kElemPicture || row.kind == kElemClouds) &&
                       row.pos.y >= 0 && row.pos.y < bandBottom && row.pos.x >= 0 && row.pos.x < kGameAreaWidth;
    if (!files.picture.empty()) {
      if (row.kind == kElemBackground) {
        // The background fills the game area from its position.
        b.Picture(files.picture, "background", stage.name, from, RoomInGameArea(row.pos));
      } else if (layer) {
        // They fill the band above it from their place: the top of the
        // location's scene, the sky left open for the sliding clouds, which
        // are that scene's sky.
        b.Picture(files.picture, row.kind == kElemClouds ? "scenesky" : "scenetop", stage.name, from,
                  {kGameAreaWidth - row.pos.x, bandBottom - row.pos.y});
      } else {
        const bool object = row.kind == kElemItem || IsFindablePicture(row.picture);
        const bool hotspot = files.mask || IsHotspotPicture(row.picture);
        const char* look = row.kind == kElemTutorialDialog ? "panel"
                           : row.kind == kElemGem           ? "gem"
                           : object                         ? "object"
                           : hotspot                        ? "hotspot"
                           : row.kind == kElemWater         ? "water"
                                                            : "picture";
        // An object to find shows whole, clear of the edges and the strip;
        // every gem shares one picture, which fits the gem nearest an edge.
        const bool toFind = row.kind == kElemItem || row.kind == kElemGem;
        b.Picture(files.picture, look, RowLabel(row), from, {}, toFind ? RoomInScene(row.pos) : RoomInGameArea(row.pos));
        // The find list, the hint and the hotspots show a named row by its
        // name's text; its picture says the same word. A gem is on no list.
        if (*row.name && row.kind != kElemGem) b.Caption(files.picture, row.name, from);
      }
      if (files.mask) b.Mask(files.picture, from);
      if (files.shape) b.Shape(files.picture, from);
    }
    b.Add(AssetKind::kAnimation, files.animation, from);
    b.Add(AssetKind::kEffect, files.effect, from);
    b.Add(AssetKind::kSound, files.sound, from);
    if (files.nameIsLabel) b.Add(AssetKind::kLabel, row.name, from);
  }
}

void AddStageTableNames(ManifestBuilder& b) {
  for (size_t i = 0; i < std::size(gStageTable); ++i) AddStageNames(b, gStageTable[i], static_cast<int>(i));
}

// ---- the menu tables ---------------------------------------------------------

void AddProfileListNames(ManifestBuilder& b) {
  const std::span<const SceneElement> rows = gProfileListElements;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SceneElement& row = rows[i];
    // Lines of one kind stand one below the other: a picture is no taller
    // than the step between them, and a name line ends where the delete
    // button beside it begins.
    AssetSize room = RoomInGameArea(row.pos);
    for (const SceneElement& other : rows) {
      if (other.kind == row.kind && other.pos.y > row.pos.y)
        room = TighterBound(room, {room.width, other.pos.y - row.pos.y});
      if (other.kind != row.kind && other.pos.x > row.pos.x)
        room = TighterBound(room, {other.pos.x - row.pos.x, room.height});
    }
    // A name line shows the player's name over its picture, and the chosen
    // player's line has a face of its own; a delete button says what it does.
    const bool line = row.kind == kElemPiece;
    b.Pictures(ProfileListPictures(row), line ? "profileline" : "button", line ? RowLabel(row) : "Delete",
               RowOrigin("gProfileListElements", i), {}, room);
  }
}

void AddRewardNames(ManifestBuilder& b) {
  for (size_t i = 0; i < std::size(gRewardElements); ++i) {
    const SceneElement& row = gRewardElements[i];
    const std::string from = RowOrigin("gRewardElements", i);
    const ElementPictures pictures = RewardPiecePictures(row);
    b.Pictures(pictures, "object", RowLabel(row), from, {}, RoomInGameArea(row.pos));
    if (row.kind == kElemPiece) {
      b.Caption(pictures.picture, RewardTitleLabel(row.name), from);
      b.Add(AssetKind::kLabel, RewardTitleLabel(row.name), from);
      b.Add(AssetKind::kLabel, RewardBodyLabel(row.name), from);
    }
  }
  for (size_t i = 0; i < std::size(gRewardThresholds); ++i) {
    const RewardThreshold& reward = gRewardThresholds[i];
    const std::string from = RowOrigin("gRewardThresholds", i);
    b.Add(AssetKind::kLabel, reward.textId, from);
    b.Picture(reward.head, "portrait", "", from);
  }
  b.Instructions(kRewardHelpBodyLabel, "the reward screen's help page");
}

void AddEncyclopediaNames(ManifestBuilder& b) {
  // The pictures of a double page stand side by side: the left one ends where
  // the right one begins, the right one at the edge of the game area.
  AssetSize room;
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries)
    for (const EncyclopediaEntry& other : gEncyclopediaEntries)
      if (other.pos.y == entry.pos.y && other.pos.x > entry.pos.x)
        room = TighterBound(room, {other.pos.x - entry.pos.x, kGameAreaHeight - entry.pos.y});
  for (const EncyclopediaEntry& entry : gEncyclopediaEntries) room = TighterBound(room, RoomInGameArea(entry.pos));

  for (size_t i = 0; i < std::size(gEncyclopediaEntries); ++i) {
    const EncyclopediaEntry& entry = gEncyclopediaEntries[i];
    const std::string from = RowOrigin("gEncyclopediaEntries", i);
    // Each what it names: the gods' and the creatures' figures, the places and secrets.
    const char* look = entry.category == 1 ? "encyclopediaplace" : "encyclopediafigure";
    b.Picture(EncyclopediaPicture(entry.pictureKey), look, entry.pictureKey, from, {}, room);
    b.Caption(EncyclopediaPicture(entry.pictureKey), entry.nameKey, from);
    b.Add(AssetKind::kLabel, entry.nameKey, from);
    b.Add(AssetKind::kLabel, entry.textKey, from);
  }
  b.Picture(EncyclopediaPicture(kLockedEncyclopediaKey), "encyclopedia", "Locked", "a locked encyclopedia page", {},
            room);
}

// ---- the inventory, cut-scene, credits and tutorial tables --------------------

void AddInventoryNames(ManifestBuilder& b) {
  for (size_t i = 0; i < std::size(gInventoryItems); ++i) {
    const InventoryItemRecord& item = gInventoryItems[i];
    if (!*item.itemId || !*item.picture) continue;  // a placeholder row stands for no item
    const std::string from = RowOrigin("gInventoryItems", i);
    // The bar shows the picture, "_over" under the mouse and "_big" in flight;
    // on the bar each item keeps to its own position.
    const std::string picture = GraphicsPicture(item.picture);
    b.Picture(picture, "object", item.itemId, from, {}, {kInventoryPictureMaxWidth, kInventoryPictureMaxHeight});
    b.Caption(picture, item.itemId, from);
    b.Variant(picture, "_over", from);
    b.Big(picture, from);
    // The bar names the item under the pointer.
    b.Add(AssetKind::kLabel, item.itemId, from);
  }
  b.Picture(kInventoryZoomBackground, "cover", "", "the inventory bar's zoom");
}

// A shot's background ("..._bg", "..._bg_2") is its page.
bool IsComicBackground(std::string_view picture) {
  const std::string base = BaseName(picture);
  return base.ends_with("_bg") || base.find("_bg_") != std::string::npos;
}

void AddCutSceneNames(ManifestBuilder& b) {
  // A background covers the screen wherever it slides: it reaches the right
  // and bottom edges from the leftmost and topmost points of its slides.
  std::map<std::string, TPoint> farthest;  // background -> least x and y
  for (const CutSceneEvent& event : gCutSceneEvents) {
    if (event.kind != static_cast<int32_t>(CutSceneEventKind::Picture) || !IsComicBackground(event.picture)) continue;
    TPoint& least = farthest.emplace(event.picture, TPoint(0, 0)).first->second;
    least.x = std::min(least.x, event.from.x);
    least.y = std::min(least.y, event.from.y);
    if (event.moveMs != 0) {
      least.x = std::min(least.x, event.to.x);
      least.y = std::min(least.y, event.to.y);
    }
  }
  for (size_t i = 0; i < std::size(gCutSceneEvents); ++i) {
    const CutSceneEvent& event = gCutSceneEvents[i];
    const std::string from = RowOrigin("gCutSceneEvents", i);
    const auto kind = static_cast<CutSceneEventKind>(event.kind);
    if (kind == CutSceneEventKind::Picture && *event.picture) {
      const auto page = farthest.find(event.picture);
      if (page != farthest.end()) {
        const AssetSize size{kGameAreaWidth - page->second.x, kGameAreaHeight - page->second.y};
        // The subtitle and the skip button's light label lie on the page.
        b.Picture(GraphicsPicture(event.picture), "menubackground", "", from, size);
      } else {
        // Layers slide across the screen: no room bounds them.
        b.Picture(GraphicsPicture(event.picture), "picture", "", from);
      }
    }
    if (kind == CutSceneEventKind::Text) b.Add(AssetKind::kLabel, event.textId, from);
  }
}

void AddCreditsAndTutorialNames(ManifestBuilder& b) {
  for (size_t i = 0; i < std::size(gCreditsLines); ++i) {
    b.Add(AssetKind::kLabel, gCreditsLines[i].roleKey, RowOrigin("gCreditsLines", i));
    b.Add(AssetKind::kLabel, gCreditsLines[i].personKey, RowOrigin("gCreditsLines", i));
  }
  for (size_t i = 0; i < std::size(gTutorialHints); ++i)
    b.Instructions(gTutorialHints[i].textId, RowOrigin("gTutorialHints", i));
}

}  // namespace

void AddStageNames(ManifestBuilder& b, const StageRecord& stage, int index) {
  const std::string from = RowOrigin("gStageTable", static_cast<size_t>(index));
  if (const char* script = GetStageScreenScript(stage.kind)) b.Add(AssetKind::kScript, script, from);
  b.Add(AssetKind::kMusic, stage.music, from);
  if (const char* portrait = GetStagePortraitPicture(stage.dialogHead))
    b.Picture(portrait, "portrait", "", from);
  if (*stage.startDialog) b.Add(AssetKind::kLabel, stage.startDialog, from);
  // Only the scene's completion reads the win dialog.
  if (IsSceneKind(stage.kind)) {
    if (stage.winDialog == 0)
      for (int32_t n = 1; n <= kRandomWinDialogs; ++n) b.Add(AssetKind::kLabel, RandomWinDialogLabel(n), from);
    if (stage.winDialog == 1) b.Add(AssetKind::kLabel, kWinDialogEncyclopedia, from);
    if (stage.winDialog == 2) b.Add(AssetKind::kLabel, kWinDialogPearl, from);
  }
  for (int32_t i = 0; i < stage.effectCount; ++i)
    b.Add(AssetKind::kEffect, stage.effects[i].script, from + ", effect " + std::to_string(i));
  for (int32_t i = 0; i < stage.ambientCount; ++i)
    if (*stage.ambients[i].sound)
      b.Add(AssetKind::kSound, SoundEffectAsset(stage.ambients[i].sound), from + ", ambient sound " + std::to_string(i));

  if (stage.elementCount <= 0 || !stage.elements) return;
  const std::span<const SceneElement> rows(stage.elements, static_cast<size_t>(stage.elementCount));
  const std::string table = "the elements of " + from;
  if (stage.kind == kStageSelectionMap) {
    AddSelectionMapRows(b, rows, "gSelectionMapElements");
  } else if (IsSceneKind(stage.kind)) {
    AddSceneRows(b, stage, rows, table);
  } else if (!AddMiniGameRows(b, stage, rows, table)) {
    b.Fail(table + " (" + stage.name + ", stage kind " + std::to_string(stage.kind) +
           "): no rule says what its screen opens; add one to game/content/manifestsources.cpp");
  }
}

// The navigation puzzles' boards: grid buttons that touch their neighbours
// (the step between them is their size) and show which way is up, and the
// close and skip buttons (the board lays its "Skip" label over the skip
// button), each hit through its mask.
void AddNavPuzzleNames(ManifestBuilder& b) {
  const struct {
    const char* table;
    std::span<const SceneElement> rows;
    int32_t step;
  } boards[] = {{"gNGElements_palacehall1", gNGElements_palacehall1, 63},
                {"gNGElements_palacehall2", gNGElements_palacehall2, 63},
                {"gNGElements_palacehall3", gNGElements_palacehall3, 63},
                {"gNGElements_templegate1", gNGElements_templegate1, 63},
                {"gNGElements_templegate2", gNGElements_templegate2, 63},
                {"gNGElements_templegate3", gNGElements_templegate3, 63},
                {"gNGElements_templegate4", gNGElements_templegate4, 63},
                {"gNGElements_port", gNGElements_port, 46}};
  for (const auto& board : boards)
    for (size_t i = 0; i < board.rows.size(); ++i) {
      const SceneElement& row = board.rows[i];
      ElementPictures pictures;
      pictures.picture = GraphicsPicture(row.picture);
      pictures.mask = true;
      const bool gridButton = row.code == -1;
      const bool skip = row.code == 1002;
      pictures.endings = gridButton ? std::vector<const char*>{kOverPng} : std::vector<const char*>{kOverPng, kClickPng};
      const AssetSize size = gridButton ? AssetSize{board.step, board.step} : skip ? AssetSize{108, 36} : AssetSize{40, 40};
      const char* look = gridButton ? "tile" : skip ? "textbutton" : "button";
      const std::string label = gridButton ? RowLabel(row) : skip ? "" : "X";
      b.Pictures(pictures, look, label, RowOrigin(board.table, i), size, RoomInGameArea(row.pos));
    }
}

// The inlay puzzles: the board (row 0, not interactive) and its pieces, each
// with an over face and its mask; the board's mask is its recesses. Both are
// drawn from data/content/inlays.txt.
void AddInlayPuzzleNames(ManifestBuilder& b) {
  const struct {
    const char* table;
    std::span<const SceneElement> rows;
  } boards[] = {{"gMCGElements_inlay_hephaistos_a", gMCGElements_inlay_hephaistos_a},
                {"gMCGElements_inlay_palacegarden", gMCGElements_inlay_palacegarden},
                {"gMCGElements_inlay_palacehall", gMCGElements_inlay_palacehall}};
  for (const auto& board : boards)
    for (size_t i = 0; i < board.rows.size(); ++i) {
      const SceneElement& row = board.rows[i];
      if (row.kind != kElemPiece) continue;
      ElementPictures pictures;
      pictures.picture = GraphicsPicture(row.picture);
      pictures.endings = {kOverPng};
      pictures.mask = true;
      b.Pictures(pictures, row.interactive ? "inlaypiece" : "inlayboard", RowLabel(row), RowOrigin(board.table, i), {},
                 RoomInGameArea(row.pos));
    }
  b.Add(AssetKind::kLabel, kInlayHelpTitleLabel, "the inlays' help");
  b.Instructions(kInlayHelpBodyLabel, "the inlays' help");
}

// The mahjong board: its eight tiles showing their number, the two frames
// around a hovered and a selected tile, and a background per layout.
void AddMahjongNames(ManifestBuilder& b) {
  const std::string from = "the mahjong puzzle";
  for (int32_t kind = 1; kind <= kMahjongTileKinds; ++kind)
    b.Picture(MahjongTilePicture(kind), "mahjongtile", std::to_string(kind), from, {38, 52});
  b.Picture(kMahjongHoverPicture, "mahjongover", "", from, {50, 64});
  b.Picture(kMahjongSelectPicture, "mahjongselect", "", from, {50, 64});
  for (int32_t number : {6, 7, 8}) b.Picture(MahjongBackground(number), "background", "Mahjong", from, {800, 600});
  b.Add(AssetKind::kScript, kMahjongScript, from);
  b.Add(AssetKind::kEffect, kMahjongDustEffect, "a pair taken from the mahjong board");
  b.Add(AssetKind::kLabel, kMahjongFailLabel, "a mahjong board without a free pair");
  b.Add(AssetKind::kLabel, kMahjongHelpTitleLabel, "the mahjong's help");
  b.Instructions(kMahjongHelpBodyLabel, "the mahjong's help");
}

// The spinning pictures: the background layer, centred on the centre of
// rotation where the rings lie, and each ring a band of its board's radii with
// its two faces; presses are found by distance, so no masks.
void AddSpinPuzzleNames(ManifestBuilder& b) {
  const struct {
    const char* table;
    std::span<const SceneElement> rows;
    const SpinRingRadii& radii;
  } boards[] = {{"gMCGElements_spin_maiacave", gMCGElements_spin_maiacave, kSpinRadiiMaiacave},
                {"gMCGElements_spin_galleon", gMCGElements_spin_galleon, kSpinRadiiGalleon},
                {"gMCGElements_spin_secretroom", gMCGElements_spin_secretroom, kSpinRadiiSecretroom}};
  for (const auto& board : boards) {
    TPoint centre;
    for (const SceneElement& row : board.rows)
      if (row.kind == kElemPiece) centre = row.pos;
    int32_t ring = 0;
    for (size_t i = 0; i < board.rows.size(); ++i) {
      const SceneElement& row = board.rows[i];
      const std::string picture = GraphicsPicture(row.picture), from = RowOrigin(board.table, i);
      if (row.kind == kElemPicture) {
        const AssetSize size{2 * (centre.x - row.pos.x), 2 * (centre.y - row.pos.y)};
        if (!size.IsSet()) {
          b.Fail(from + ": the background layer does not lie around the rings' centre");
          continue;
        }
        b.Picture(picture, "spinboard", RowLabel(row), from, size, RoomInGameArea(row.pos));
      } else if (row.kind == kElemPiece && ring < board.radii.rings) {
        const int32_t outer = board.radii.radius[ring + 1];
        AssetNeed need;
        need.name = picture;
        need.look = "ring";
        need.size = AssetSize{2 * outer, 2 * outer};
        need.inner = board.radii.radius[ring];
        need.from = from;
        b.Need(need);
        b.Variant(picture, kOverEnding, from);
        b.Variant(picture, kWrongEnding, from);
        ++ring;
      }
    }
  }
  b.Add(AssetKind::kLabel, kSpinHelpTitleLabel, "the spinning pictures' help");
  b.Instructions(kSpinHelpBodyLabel, "the spinning pictures' help");
}

std::vector<ManifestSource> GetManifestSources() {
  return {
      {"shell", AddShellNames},
      {"overlay and cursor", AddOverlayNames},
      {"wallpapers", AddWallpaperNames},
      {"hidden-object screen", AddHOScreenNames},
      {"stage table", AddStageTableNames},
      {"profile list", AddProfileListNames},
      {"reward screen", AddRewardNames},
      {"encyclopedia", AddEncyclopediaNames},
      {"inventory", AddInventoryNames},
      {"cut-scenes", AddCutSceneNames},
      {"credits and tutorial", AddCreditsAndTutorialNames},
      {"navigation puzzles", AddNavPuzzleNames},
      {"inlay puzzles", AddInlayPuzzleNames},
      {"mahjong puzzle", AddMahjongNames},
      {"spinning pictures", AddSpinPuzzleNames},
      // Last: it marks pictures the others list.
      {"items and their places", AddItemPlaceMarks},
  };
}
