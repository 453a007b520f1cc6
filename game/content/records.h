#pragma once
// The records of the game's static content tables. Tables are arrays of these,
// generated at build time from the files in tables/ (see tables/README.md) and
// constant from before main until the process ends. Texts are never null ("" for
// none); a record refers to another table by a count and a pointer, 0 and null
// for none. The field order is the stored order and is checked against
// tables/records.schema when the tables compile.
#include <cstdint>

#include "core/base/mathtypes.h"

// Which screen a stage opens.
enum StageKind : int32_t {
  kStageMainMenu = 3,
  kStageSelectionMap = 4,
  kStageHOWordList = 5,  // hidden-object scene, find list of names
  kStageHOShapes = 6,    // hidden-object scene, find list of silhouettes
  kStageMGColor = 9,
  kStageMGPathfinder = 10,
  kStageMGThreadbeads = 11,
  kStageMGFishingnet = 12,
  kStageMGSuperpose = 13,
  kStageMGDifference = 14,
  kStageMGDifference2 = 15,
  kStageMGMikado = 16,
  kStageMGShuffle = 17,
  kStageMGMemory = 18,
  kStageMGPicturePuzzle = 23,
  kStageMGPearlMaking = 24,
  kStageCutScene = 25,
  kStageCongratulations = 26,
};

// What a screen builds from an element row.
enum ElementKind : int32_t {
  kElemBackground = 0,
  kElemPicture = 1,
  kElemWater = 2,
  kElemOverlay = 3,
  kElemItem = 4,
  kElemGem = 5,
  kElemPiece = 7,
  kElemButton = 8,
  kElemColorWater = 9,
  kElemColorRipple = 10,
  kElemClouds = 11,
  kElemColorDecor = 12,
  kElemDirt = 13,
  kElemBrush = 14,
  kElemForcepsBig = 15,
  kElemForcepsSmall = 16,
  kElemHotspot = 17,
  kElemHotspotState = 18,
  kElemAnimPath = 21,
  kElemAnim = 22,
  kElemEffect = 23,
  kElemFlame = 24,
  kElemTutorialDialog = 25,
};

// The per-player state of one element of a hidden-object stage.
enum ElementState : int32_t {
  kElemStateUntouched = 0,
  kElemStateRemoved = 1,  // found, collected or used up
  kElemStateItemShown = 2,
  kElemStateItemHidden = 3,
  kElemStateHotspotShown = 4,
  kElemStateHotspotHidden = 5,
  kElemStateShown = 6,
  kElemStateHidden = 7,
};

// One thing placed on a screen: a picture, item, hotspot, button or animation.
struct SceneElement {
  int32_t id = 0;  // in hidden-object tables its row, and the index of its element state
  int32_t kind = 0;  // ElementKind
  int32_t code = -1;  // inventory link, button or reaction code
  int32_t subCode = -1;
  uint8_t flag = 0;
  int32_t group = -1;
  const char* name = "";  // find-list or hotspot id; rows with one name are one find-list entry
  uint8_t visibleAtStart = 0;
  uint8_t interactive = 0;
  TPoint speed;  // hundredths of a pixel per step, or a second point
  TPoint pos;    // top-left corner in the 800 x 600 game area
  TPoint endPos;
  const char* picture = "";  // without "graphics/" and mostly without extension
  const char* sound = "";    // a sound id such as "008"
};

// A particle effect that runs for a whole stage.
struct SceneEffect {
  int32_t id = 0;
  const char* name = "";
  uint8_t active = 1;
  uint8_t flag2 = 0;
  TPoint reserved;
  TPoint pos;
  const char* script = "";  // such as "effects/maiacave_fire_torch.lua"
};

// A background sound of a stage.
struct AmbientSound {
  int32_t id = 0;
  uint8_t loop = 0;    // plays continuously from the start of the visit
  uint8_t repeat = 0;  // replayed every interval
  int32_t interval = -1;  // milliseconds between replays
  int32_t reserved1 = -1;
  int32_t reserved2 = -1;
  const char* sound = "";
};

// One stage of the story: one screen visit.
struct StageRecord {
  int32_t step = 0;    // 0-36, never decreasing along the table
  int32_t kind = -1;   // StageKind
  const char* name = "";
  int32_t findCount = 0;  // find-list picks a new game draws
  int32_t elementCount = 0;
  const SceneElement* elements = nullptr;
  int32_t effectCount = 0;
  const SceneEffect* effects = nullptr;
  int32_t ambientCount = 0;
  const AmbientSound* ambients = nullptr;
  int32_t mapLocation = -1;  // selection-map location id 500-515 of a hidden-object visit
  int32_t dialogHead = -1;   // portrait: 0, 1, 2, -1 none
  const char* music = "";    // "audio/<tune>.ogg?group=1"
  const char* startDialog = "";
  int32_t startDialogHead = -1;  // 0 when startDialog is set
  int32_t winDialog = -1;        // -1 none, 0 random, 1 encyclopedia, 2 pearl
  int32_t unlockEntry = -1;      // EncyclopediaEntry::index, -1 none
};

// A hidden-object location of the seven whose tables the validator checks:
// what names its stage, pictures, find ids and hotspots.
struct LocationRecord {
  const char* word = "";         // names its tables: gHOElements_<word><visit>
  int32_t mapLocation = -1;
  const char* stageName = "";
  const char* folder = "";       // every picture lies in it
  const char* findPrefix = "";   // of its find ids, as "rm_"
  const char* hotspotWord = "";  // hs_<word><n>_...
  const char* picturePrefix = "";  // of an item's picture after the folder, as "ho_room_"
  int32_t cloudSpeed = 0;        // the clouds' speed to the right; 0 without clouds
  TPoint effectPos;              // where its effect rows say they play
  int32_t rules = 1;             // which set of claims its tables keep (the validator's)
};

// One visit of such a location: its stage, its tables and its rows by kind.
struct LocationVisit {
  const char* location = "";
  int32_t visit = 0;
  int32_t stage = -1;
  int32_t step = 0;
  int32_t stageKind = -1;
  int32_t elementCount = 0;
  const SceneElement* elements = nullptr;
  int32_t effectCount = 0;
  const SceneEffect* effects = nullptr;
  int32_t ambientCount = 0;
  const AmbientSound* ambients = nullptr;
  int32_t backgrounds = 0, pictures = 0, overlays = 0, items = 0, gems = 0, clouds = 0, hotspots = 0,
          hotspotStates = 0, anims = 0, effectRows = 0, waters = 0, flames = 0;
  // Claims some locations make and others do not (-1, 0 or empty: none):
  // the rows of the story chain, the distinct find ids of the plain items,
  // and the element states a new game gives, as "state:rows ..." with rows
  // as "81", "1-80" or lists of them joined by commas; rows not listed start at 0.
  int32_t storyFirst = -1, storyLast = -1;
  int32_t poolIds = 0;
  const char* startStates = "";
};

// A jewellery reward and the gem count that earns it.
struct RewardThreshold {
  int32_t reward = 0;
  int32_t gemsRequired = 0;
  const char* textId = "";
  const char* head = "";
};

// One page of the encyclopedia.
struct EncyclopediaEntry {
  uint8_t unlockedAtStart = 0;
  int32_t index = 0;     // the key stages unlock it by; not always its row
  int32_t category = 0;  // 1 places and secrets, 2 gods, 3 creatures
  int32_t page = 0;      // double page, from 0
  int32_t number = 0;    // page number in its book, from 1
  TPoint pos;
  const char* nameKey = "";
  const char* textKey = "";
  const char* pictureKey = "";  // under "graphics/menu_encyclopedia/"
};

// An item the player can carry in the inventory bar. Rows whose itemId is
// empty are placeholders: they stand for no item.
struct InventoryItemRecord {
  int32_t index = 0;  // the row; the id of the item's pictures in the bar
  const char* itemId = "";  // rows for the same kind of item share it
  const char* picture = "";  // without "graphics/"; "_over" and "_big" name the other two
  int32_t group = -1;  // interchangeable items share a group 0-8; -1 none
};

// What a cut-scene event does.
enum class CutSceneEventKind : int32_t {
  Picture = 0,   // a picture layer that appears, may slide, and may disappear
  Portrait = 1,  // shows a portrait window
  Text = 5,      // shows a subtitle
  EndShot = 6,   // goes on to the next shot
  Stop = 7,      // ends the comic
};

// One timed event of a cut-scene shot; times in ms from the shot's start.
struct CutSceneEvent {
  int32_t shot = 0;
  int32_t layer = 0;  // not read: pictures are drawn in table order
  int32_t kind = 0;   // CutSceneEventKind
  const char* picture = "";  // picture under "graphics/", or a portrait window's name
  const char* textId = "";   // a subtitle's string-table label
  TPoint from;
  TPoint to;       // the end of a picture's slide
  uint8_t flag = 0;  // slide at the speed of the picture event above in the shot
  float reserved[3] = {};
  uint32_t startMs = 0;
  uint32_t endMs = 0;   // 0: a picture or text stays until the shot changes
  uint32_t moveMs = 0;  // a picture's slide from `from` to `to`, 0 none
};

// A shot of a comic; the n-th row of a comic is its n-th shot.
struct ComicShot {
  int32_t comic = 0;  // 0 for "cs_001"
  int32_t shot = 0;
};

// The name of a portrait window of the cut-scene screen.
struct CutScenePortrait {
  const char* name = "";
};

// One line of the credits: string-table keys of a role and its person.
struct CreditsLine {
  const char* roleKey = "";
  const char* personKey = "";
};

// One step of the hidden-object tutorial.
struct TutorialHint {
  TPoint pos;   // the tutorial panel; the text goes 118 right and 10 down of it
  TPoint pos2;  // the first arrow
  TPoint pos3;  // the second arrow; x -1: none
  const char* textId = "";
};

// One layer of a mahjong board layout: 5 rows of 9 cells, row-major (cell =
// row x 9 + column); 0 = no tile, 1-8 = the tile's picture. Each layout has
// two layers; the layer's offset moves it from the board origin.
struct MahjongLayoutLayer {
  int32_t layout = 0;  // the scene-puzzle number the layout is for
  int32_t layer = 0;
  uint8_t empty = 0;
  TPoint offset;
  uint8_t kinds[45] = {};
};

// The gearing of a spinning picture's ring: up to three rings that turn with
// it, each the same way (1) or the other way (0); -1 for no link.
struct SpinRingLinks {
  int32_t link1 = -1;
  int32_t link2 = -1;
  int32_t link3 = -1;
  uint8_t same1 = 0;
  uint8_t same2 = 0;
  uint8_t same3 = 0;
};
