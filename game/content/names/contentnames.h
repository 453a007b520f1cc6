#pragma once
// How the game names its content files. Screens build these names from table
// rows and from fixed names; the content manifest (game/content/manifest.h)
// lists the same names through the same functions, so what the game opens and
// what the content tool makes cannot drift apart. A screen that derives a new
// name adds the rule here and uses it; the manifest then lists it too.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/records.h"

// ---- rules ---------------------------------------------------------------------

// Tables name most pictures without their folder: the screens put this in front.
inline constexpr std::string_view kGraphicsFolder = "graphics/";
std::string GraphicsPicture(std::string_view picture);

// Endings a screen appends to a picture path for the picture's other faces.
// Some screens write the extension, some leave it to the file layer; both
// open the same file.
inline constexpr const char* kOverPng = "_over.png";
inline constexpr const char* kClickPng = "_click.png";
inline constexpr const char* kDonePng = "_done.png";
// The spinning pictures' rings name their faces without the extension.
inline constexpr const char* kOverEnding = "_over";
inline constexpr const char* kWrongEnding = "_wrong";
inline constexpr const char* kShapeEnding = "_shape";  // the silhouette in a silhouette find list
inline constexpr const char* kBigEnding = "_big";      // the large picture of a found item in flight
std::string PictureVariant(std::string_view picturePath, std::string_view ending);

// The click mask of a picture: its path with "_mask.raw" appended, one byte
// per picture pixel, non-zero inside.
inline constexpr std::string_view kMaskEnding = "_mask.raw";
std::string MaskFile(std::string_view picturePath);

// A sound effect named by its id ("056" -> "audio/sfx/056.ogg?group=0").
std::string SoundEffectAsset(std::string_view id);

// The screen script a stage kind opens, or null for a kind that opens none.
const char* GetStageScreenScript(int32_t kind);

// ---- what screens make of table rows -----------------------------------------

// The pictures a screen makes of one element row: the path its entity keeps
// (empty when the row shows none), the endings of the row's other faces, and
// whether the screen reads the picture's click mask.
struct ElementPictures {
  std::string picture;
  std::vector<const char*> endings;
  bool mask = false;
};

// The selection map: location buttons (kind 7) with done and hover faces,
// drawn centred and found by distance, no mask; the bowl (kind 1); the four
// controls (kind 8), told apart by group: 2 and 3 are buttons, 1 and 4 plain
// pictures; all four are hit through their masks.
ElementPictures SelectionMapPictures(const SceneElement& row);
// The profile list's lines and delete buttons: the picture as stored (no
// folder in front), with click and hover faces, hit through their masks.
ElementPictures ProfileListPictures(const SceneElement& row);
// The reward screen's pieces (kind 7): the picture as stored (it holds its
// folder), with click and hover faces, hovered through their masks.
ElementPictures RewardPiecePictures(const SceneElement& row);

// The top of the hidden-object screen's bottom strip: what lies below it on
// the scene is under the strip.
inline constexpr int32_t kSceneStripTop = 510;

// A location button is hovered within this many pixels of its position, where
// its picture is centred.
inline constexpr int32_t kLocationHoverRadius = 42;
// An open location's count of things still to find is drawn in a box of
// this size at this offset from the location's position.
inline constexpr int32_t kLocationCountX = 25, kLocationCountY = 5;
inline constexpr int32_t kLocationCountWidth = 33, kLocationCountHeight = 30;

// The reward screen's dialog texts of a piece, by the piece's row name.
std::string RewardTitleLabel(std::string_view pieceName);  // "name_" + name
std::string RewardBodyLabel(std::string_view pieceName);   // "reward_" + name + "_rw"

// An encyclopedia page picture by its key, and the key a locked page shows.
inline constexpr const char* kLockedEncyclopediaKey = "enc_img_locked";
std::string EncyclopediaPicture(std::string_view pictureKey);

// ---- fixed names -------------------------------------------------------------

inline constexpr const char* kMainLoopScript = "scripts/mainloop.lua";
inline constexpr const char* kPauseScript = "scripts/pause.lua";
inline constexpr const char* kMenuMusic = "audio/menu.ogg?group=1";

// The game's own face: the engine's font options and the map's location labels.
inline constexpr const char* kGameFont = "fonts/roman_caps.mvec";
// The window's title, read from the string table at start.
inline constexpr const char* kWindowTitleLabel = "windowtitle";

// Screen scripts the shell opens itself, rather than through a stage kind.
inline constexpr const char* kEncyclopediaScript = "scripts/encyclopedia.lua";
inline constexpr const char* kRewardScript = "scripts/menu_reward.lua";
inline constexpr const char* kWallpaperResolutionScript = "scripts/selectwpresolution.lua";
inline constexpr const char* kYesNoScript = "scripts/yesno.lua";

// The main menu's animations (found without ".xml"; the file has it) and the
// effects that follow the sun and the mouse.
inline constexpr const char* kButterflyAnimation = "graphics/menu_main/butterflyanim";
inline constexpr const char* kBlinkAnimation = "graphics/menu_main/anim_blink";
inline constexpr const char* kSunEffect = "effects/sun_particle.lua";
inline constexpr const char* kPointerEffect = "effects/pointer.lua";
// The rows the menu's wave picture rides between, its top edge going down
// and starting again at the top.
inline constexpr float kMenuWaveTop = 176, kMenuWaveBottom = 240;

// The main menu's pictures (its screen script names them), in the order it
// shows them: the background, the sun and the wave, each button's three
// faces, and the cover that fades.
inline constexpr const char* kMainMenuPictures[] = {
    "graphics/menu_main/menu_background",    "graphics/menu_main/sun",
    "graphics/menu_main/wave",               "graphics/menu_main/button_play",
    "graphics/menu_main/button_play_over",   "graphics/menu_main/button_play_click",
    "graphics/menu_main/button_options",     "graphics/menu_main/button_options_over",
    "graphics/menu_main/button_options_click", "graphics/menu_main/button_profile",
    "graphics/menu_main/button_profile_over", "graphics/menu_main/button_profile_click",
    "graphics/menu_main/button_help",        "graphics/menu_main/button_help_over",
    "graphics/menu_main/button_help_click",  "graphics/menu_main/button_quit",
    "graphics/menu_main/button_quit_over",   "graphics/menu_main/button_quit_click",
    "graphics/menu_main/button_credits",     "graphics/menu_main/button_credits_over",
    "graphics/menu_main/button_credits_click", "graphics/menu_main/fadebg",
};

// The celebrations a solved puzzle or mini-game plays.
inline constexpr const char* kWinEffectSmall = "effects/win_small.lua";
inline constexpr const char* kWinEffectMedium = "effects/win_medium.lua";
inline constexpr const char* kWinEffectBig = "effects/win_big.lua";

// The profile dialog's question before a profile goes.
inline constexpr const char* kDeleteTitleLabel = "deletetitle";
inline constexpr const char* kDeleteConfirmLabel = "deleteconfirm";

// The notice that progress cannot be saved, and why: the folder cannot be
// made, cannot be written, the disk is full, the database refuses.
inline constexpr const char* kSaveFailedTitleLabel = "savefailed_title";
inline constexpr const char* kSaveFailedLabels[] = {"savefailed_folder", "savefailed_readonly", "savefailed_full",
                                                    "savefailed_refused"};

// The map's hints over the encyclopedia, the pearls and the jewellery bag,
// and the help page it names for the help dialog.
inline constexpr const char* kMapHintLabels[] = {"sm_encyclopedia", "sm_magicpearls", "sm_jewelrybag"};
inline constexpr const char* kMapHelpTitleLabel = "help";
inline constexpr const char* kMapHelpBodyLabel = "help_progresscreen";
// The help page the reward screen names (its title is the map's).
inline constexpr const char* kRewardHelpBodyLabel = "rewardscreen_help";

// The reward dialog's title and text of jewellery pieces 1-5.
struct RewardPieceLabels {
  const char* title;
  const char* body;
};
inline constexpr RewardPieceLabels kRewardPieceLabels[] = {
    {"name_ring", "reward_ring_rw"},         {"name_earring", "reward_earring_rw"},
    {"name_bracelet", "reward_bracelet_rw"}, {"name_necklace", "reward_necklace_rw"},
    {"name_tiara", "reward_tiara_rw"},
};

// The name field's key click.
inline constexpr const char* kKeyClickSound = "audio/sfx/033.ogg?group=0";

// The game-wide overlay's sound effects, "audio/sfx/000" to "076", and the
// portrait animations it plays.
inline constexpr int32_t kOverlaySoundEffects = 77;
std::string OverlaySoundEffectId(int32_t number);  // "%03d"
inline constexpr const char* kOverlayHeadAnimations[] = {
    "graphics/gui_heads/gui_head_maia_gape", "graphics/gui_heads/gui_head_maia_surprised",
    "graphics/gui_heads/gui_head_anim_maia_smile", "graphics/gui_heads/gui_head_maia_blink"};

// The software cursor's pictures: arrow, hand, eye, hotspot.
inline constexpr const char* kCursorPictures[] = {"graphics/pointer/cursor", "graphics/pointer/cursor_hand",
                                                  "graphics/pointer/cursor_eye", "graphics/pointer/cursor_hot"};

// The map's wallpapers: choices 1-4, each in three widths ("800", "1024",
// "1280"), copied from their folder; the resolution dialog shows the
// choice's button picture.
inline constexpr const char* kWallpaperFolder = "wallpapers/";
inline constexpr int32_t kWallpaperChoices = 4;
inline constexpr const char* kWallpaperWidths[] = {"800", "1024", "1280"};
std::string WallpaperFileName(int32_t choice, std::string_view width);  // "wall0%d_%s_bg.jpg"
std::string WallpaperButtonPicture(int32_t choice);

// The cover over the mini-games' skip button and the width it starts at.
inline constexpr const char* kSkipCoverPicture = "graphics/mg_pieces/mg_button_skipcover";
inline constexpr int32_t kSkipCoverWidth = 108;
// What the scene puzzles say when the still covered skip button is pressed.
inline constexpr const char* kSkipNotReadyLabel = "mcg_skip_notready";
// What a navigation board and a spinning picture say when the hint of the
// visit below them is pressed: the hint cannot help with the puzzle.
inline constexpr const char* kNavHintNoteLabel = "ng_hint";
inline constexpr const char* kSpinHintNoteLabel = "mcg_hint_spin";

// StageRecord::dialogHead 0-2: the stage's portrait.
const char* GetStagePortraitPicture(int32_t head);
inline constexpr int32_t kStagePortraitCount = 3;

// Completion dialogs: "dialog_win1" to "dialog_win9" drawn at random, and the
// two fixed ones; the portrait a completion shows when the stage has none.
inline constexpr int32_t kRandomWinDialogs = 9;
std::string RandomWinDialogLabel(int32_t number);
inline constexpr const char* kWinDialogEncyclopedia = "dialog_win_enc";
inline constexpr const char* kWinDialogPearl = "dialog_win_pearl";
inline constexpr const char* kWinDialogDefaultHead = "graphics/gui_heads/gui_head_maia_smile.png";

// The reward announced once every gem has been shown.
inline constexpr const char* kAllGemsRewardLabel = "reward_gem100";
inline constexpr const char* kAllGemsRewardHead = "graphics/gui_heads/gui_head_maia_happy";

// The in-game dialogs that dialog objects (group 18100-18104) start.
struct HotspotDialogName {
  int32_t code;
  const char* textId;
  const char* head;
};
std::span<const HotspotDialogName> GetHotspotDialogNames();

// ---- the inventory bar -----------------------------------------------------------

// Turns behind an item found in a scene while it is zoomed on its way to the bar.
inline constexpr const char* kInventoryZoomBackground = "graphics/gui/gui_invitemzoombg";
// The bar lays its items from the top-left corner of position 0, one
// position after another; an item's picture fits its position with a little
// room to its neighbour, and reaches no lower than the game area's bottom.
inline constexpr int32_t kInventoryBarLeft = 138, kInventoryBarTop = 520;
inline constexpr int32_t kInventoryBarStep = 60;
inline constexpr int32_t kInventoryPictureMaxWidth = kInventoryBarStep - 4;
inline constexpr int32_t kInventoryPictureMaxHeight = 600 - kInventoryBarTop;

// ---- the hidden-object screen ----------------------------------------------------

// The windows of "scripts/hogame.lua" the screen finds by name.
inline constexpr const char* kHOCover = "fadebg";
inline constexpr const char* kHOBackgroundWindow = "ho_bg";
inline constexpr const char* kHONameSlotFormat = "HOName%d";
inline constexpr const char* kHOShapeSlotFormat = "hoshape%d";
inline constexpr const char* kHOItemFoundText = "gui_itemfoundtext";
inline constexpr const char* kHOGemFoundText = "gui_gemfoundtext";
inline constexpr const char* kHOGemPicture = "gui_gem";
inline constexpr const char* kHOGemActiveText = "gui_gemactivetext";
inline constexpr const char* kHOInventoryBackground = "gui_inventory_bg";
inline constexpr const char* kHOInventoryText = "gui_inventorytext";
inline constexpr const char* kHOInventoryLeft = "gui_invleft";
inline constexpr const char* kHOInventoryRight = "gui_invright";
inline constexpr const char* kHOHeadWindow = "gui_head";
inline constexpr const char* kHOHintTextWindow = "gui_hinttxt";
inline constexpr const char* kHOMousePosText = "mousepos";

// The strip's buttons and captions, drawn by the screen itself: the bag and
// the hint button with their click and hover faces, the hint's charge
// animation (frames 0 to 40, in its description), the captions of a ready and a charging hint.
inline constexpr const char* kHOBagPicture = "graphics/gui/gui_bag_closed.png";
inline constexpr const char* kHOBagClickPicture = "graphics/gui/gui_bag_closed_click.png";
inline constexpr const char* kHOBagOverPicture = "graphics/gui/gui_bag_closed_over.png";
inline constexpr const char* kHOHintPicture = "graphics/gui/gui_hint_default.png";
inline constexpr const char* kHOHintClickPicture = "graphics/gui/gui_hint_default_click.png";
inline constexpr const char* kHOHintOverPicture = "graphics/gui/gui_hint_default_over.png";
inline constexpr const char* kHOHintAnimation = "graphics/gui/anim_hint";
inline constexpr const char* kHOHintTextAnimation = "graphics/gui/gui_hint_text";
inline constexpr const char* kHOHintOnCaption = "graphics/gui/gui_hint_text_on";
inline constexpr const char* kHOHintOffCaption = "graphics/gui/gui_hint_text_off";
// Drawn in place of the pointer during the misclick penalty.
inline constexpr const char* kHOTiltCursor = "graphics/pointer/cursor_tilt.png";

// The counters' captions.
inline constexpr const char* kHOItemsFoundLabel = "itemsfound";
inline constexpr const char* kHOGemsFoundLabel = "gemsfound";

inline constexpr const char* kHOTiltEffect = "effects/pointer_tilt.lua";
inline constexpr const char* kHOHintCircleEffect = "effects/hintcircle.lua";
inline constexpr const char* kHOGoalEffect = "effects/goal_2.lua";  // emits while gGoalActive holds
inline constexpr const char* kHOHotspotEffect = "effects/hotspot_always.lua";
inline constexpr const char* kHOHotspotFastEffect = "effects/hotspot_always_fast.lua";  // after the first reward

inline constexpr const char* kHOWinDialogScript = "scripts/windialog.lua";
inline constexpr const char* kHOIngameDialogScript = "scripts/ingamedialog.lua";
inline constexpr const char* kHOHotspotDialogScript = "scripts/hotspotdialog.lua";
inline constexpr const char* kHOTutorialVerifyScript = "scripts/tutorialverify.lua";
inline constexpr const char* kHOEyeWindowScript = "scripts/eyewindow.lua";
// The navigation puzzles, opened from a scene's hotspots.
inline constexpr const char* kHONavPalaceHallScript = "scripts/ng_palacehall.lua";
inline constexpr const char* kHONavTempleGateScript = "scripts/ng_templegate.lua";
inline constexpr const char* kHONavPortScript = "scripts/ng_port.lua";
inline constexpr const char* kHOTutorialSkipButton = "tutorialskip";
inline constexpr const char* kHOTutorialArrow = "graphics/ingame_tutorial/tut_arrow";
// The four balloons of the speech bubble, narrowest first ("%02d": 1 to 4).
inline constexpr const char* kHOBubblePictureFormat = "graphics/gui/gui_bubble%02d";
inline constexpr const char* kHOErrorBubbles[] = {"bubble_error_01", "bubble_error_02", "bubble_error_03"};
// What the hint's bubble says when it has nothing to ring: something is
// still on its way, everything is found, or what is left needs something
// not to be had here yet.
inline constexpr const char* kHOHintWaitBubble = "bubble_wait";
inline constexpr const char* kHOHintDoneBubble = "bubble_done";
inline constexpr const char* kHOHintLaterBubble = "bubble_later";
inline constexpr const char* kHONoHintBubbles[] = {kHOHintWaitBubble, kHOHintDoneBubble, kHOHintLaterBubble};

// ---- the mahjong puzzle ---------------------------------------------------------

// The board of scene puzzles 6, 7 and 8: tiles of kinds 1 to 8, the hover and
// selection frames (a tile's size and 6 pixels more on every side), the
// backgrounds by number (any other number shows 8's).
inline constexpr const char* kMahjongScript = "scripts/mcg_mahjong.lua";
inline constexpr const char* kMahjongTilePrefix = "graphics/mcg_mahjong/mcg_mahjong_";
inline constexpr int32_t kMahjongTileKinds = 8;
inline constexpr const char* kMahjongHoverPicture = "graphics/mcg_mahjong/mcg_mahjong_over";
inline constexpr const char* kMahjongSelectPicture = "graphics/mcg_mahjong/mcg_mahjong_select";
inline constexpr const char* kMahjongBackgroundWindow = "mcg_mahjong_bg";
inline constexpr const char* kMahjongDustEffect = "effects/mcg_mahjong_dust.lua";
inline constexpr const char* kMahjongFailLabel = "mcg_mahjong_fail";
inline constexpr const char* kMahjongHelpTitleLabel = "mcg_mahjong";
inline constexpr const char* kMahjongHelpBodyLabel = "mcg_help_mahjong";
// "" for a kind outside 1-8.
inline std::string MahjongTilePicture(int32_t kind) {
  return kind >= 1 && kind <= kMahjongTileKinds ? kMahjongTilePrefix + std::to_string(kind) : std::string();
}
inline const char* MahjongBackground(int32_t number) {
  if (number == 6) return "graphics/mcg_mahjong/mcg_hephaistosb_mahjong_bg";
  if (number == 7) return "graphics/mcg_mahjong/mcg_clearing_mahjong_bg";
  return "graphics/mcg_mahjong/mcg_atrium_mahjong_bg";
}

// ---- hidden-object visits ------------------------------------------------------

// What the hidden-object screen opens for one element row of a visit of the
// given stage kind. Pictures are "graphics/" + picture; items, gems and
// hotspots are hit through their masks; a silhouette visit shows the
// "_shape" picture of every findable item; animation rows name an animation
// description and effect rows an effect script instead of a picture.
struct SceneRowFiles {
  std::string picture;
  bool mask = false;
  bool shape = false;
  std::string animation;
  std::string effect;
  std::string sound;  // the row's sound effect, empty for none
  // String-table labels the row's name stands for: the find-list text of a
  // findable item in a word-list visit, the hint of a hotspot.
  bool nameIsLabel = false;
};
SceneRowFiles GetSceneRowFiles(const SceneElement& row, int32_t stageKind);

// ---- the spinning pictures and the inlays -----------------------------------------

// The help page of every spinning picture, and of every inlay.
inline constexpr const char* kSpinHelpTitleLabel = "mcg_spinningpict";
inline constexpr const char* kSpinHelpBodyLabel = "mcg_help_spinningpict";
inline constexpr const char* kInlayHelpTitleLabel = "mcg_inlay";
inline constexpr const char* kInlayHelpBodyLabel = "mcg_help_inlay";

// Ring k of a board is the band between radius k and radius k + 1 around the
// centre of rotation, from the innermost ring out; its picture is twice the
// outer radius square, drawn centred on that centre, with the faces "_over"
// and "_wrong" (kOverEnding, kWrongEnding).
struct SpinRingRadii {
  int32_t rings;
  int32_t radius[8];  // rings + 1 values
};
inline constexpr SpinRingRadii kSpinRadiiMaiacave = {4, {18, 53, 88, 123, 158}};
inline constexpr SpinRingRadii kSpinRadiiGalleon = {6, {39, 59, 79, 99, 119, 139, 159}};
inline constexpr SpinRingRadii kSpinRadiiSecretroom = {6, {29, 54, 79, 104, 129, 154, 179}};

// ---- the memory game -------------------------------------------------------------

// Its jewel orbs (element rows of kind 7): "graphics/" + picture, lit with
// the "_click.png" face and hovered with the "_over.png" face, found by
// distance from their position, no mask. Other rows show nothing.
ElementPictures MemoryOrbPictures(const SceneElement& row);
// An orb is found within this many pixels of its position (its top-left corner).
inline constexpr int32_t kMemoryOrbRadius = 47;
// The orbs' colours by orb number, and the progress lamps that show them: a
// lamp of the entered orb's colour, grey for a place not yet entered.
inline constexpr int32_t kMemoryOrbCount = 5;
inline constexpr const char* kMemoryOrbColours[kMemoryOrbCount] = {"blue", "orange", "purple", "green", "yellow"};
inline constexpr const char* kMemoryLampPictures[kMemoryOrbCount] = {
    "graphics/mg_memory/mg_memory_blue", "graphics/mg_memory/mg_memory_orange", "graphics/mg_memory/mg_memory_purple",
    "graphics/mg_memory/mg_memory_green", "graphics/mg_memory/mg_memory_yellow"};
inline constexpr const char* kMemoryGreyLamp = "graphics/mg_memory/mg_memory_grey";
// The windows of "scripts/mg_memory.lua" the screen finds by name: the
// text shown while a sequence plays, the one shown while the player plays it
// back, lamps 1 to 7 and doors 1 to 5.
inline constexpr const char* kMemoryListenerText = "listenerstr";
inline constexpr const char* kMemoryTurnText = "turnstr";
inline constexpr const char* kMemoryLampFormat = "orb%d";
inline constexpr const char* kMemoryClosedDoorFormat = "close%d";
inline constexpr const char* kMemoryOpenDoorFormat = "open%d";
inline constexpr int32_t kMemoryLampCount = 7;
inline constexpr int32_t kMemoryDoorCount = 5;
// The pearl that the last sequence wins.
inline constexpr const char* kMemoryPearlEffect = "effects/mg_pearl_spark.lua";
// The help's title and body ("_short" appended for the short help) and the result's text.
inline constexpr const char* kMemoryHelpTitleLabel = "musicmemory";
inline constexpr const char* kMemoryHelpBodyLabel = "mg_help_musicmemory";
inline constexpr const char* kMemorySuccessLabel = "mg_succes_musicmemory";

// ---- the colour flood mini-game ---------------------------------------------------

// The pond's named window (the move counter), the buttons' faces (pressed
// "_click", hovered "_select", both without the extension), the sounds of a
// pick flying and of the flood, and the splash of each colour 1-6.
inline constexpr const char* kColorStepCounter = "stepcounter";
inline constexpr const char* kColorClickEnding = "_click";
inline constexpr const char* kColorSelectEnding = "_select";
inline constexpr const char* kColorFlightSound = "050";
inline constexpr const char* kColorFloodSound = "037";
// The labels of its help, result and failure dialogs.
inline constexpr const char* kColorHelpTitleLabel = "colorizer";
inline constexpr const char* kColorHelpBodyLabel = "mg_help_colorizer";
inline constexpr const char* kColorHelpShortLabel = "mg_help_colorizer_short";
inline constexpr const char* kColorSuccessLabel = "mg_succes_colorizer";
inline constexpr const char* kColorFailLabel = "mg_fail_colorizer";
// Colours 1-6 in the table's order; the stand-in pictures are drawn in them.
inline constexpr const char* kColorNames[] = {"blue", "green", "orange", "purple", "red", "yellow"};
// "effects/color_splash_%d.lua" of the colour's splash; "" outside 1-6.
std::string ColorSplashEffect(int32_t colour);
// The pictures the pond makes of one row of its table: every row's picture
// ("graphics/" + picture), and for a colour button (kind 7) the two faces
// and the mask it is hit through. Row 0 repeats row 1 and is never read.
ElementPictures ColorGamePictures(const SceneElement& row, int32_t rowIndex);
// ---- the fishing-net game --------------------------------------------------------

// The knots alternate between two pictures by their order (knots 0, 2, 4...
// the first), each with its "_over" face, hit through their masks. The ropes
// are strips cut from one picture at their length, from its red twin while
// tangled: it must be as wide as the longest rope the drag area allows
// (the knots' centres 560 x 310 pixels apart).
inline constexpr const char* kFishingnetKnotPrefix = "graphics/mg_fishingnet/mg_fishingnet_knot_0";
inline constexpr int32_t kFishingnetKnotPictures = 2;
inline constexpr int32_t kFishingnetKnotSize = 32;
inline std::string FishingnetKnotPicture(int32_t knot) {
  return kFishingnetKnotPrefix + std::to_string(knot % kFishingnetKnotPictures + 1);
}
inline constexpr const char* kFishingnetRopePicture = "graphics/mg_fishingnet/mg_fishingnet_rope";
inline constexpr const char* kFishingnetRedEnding = "_red";
inline constexpr int32_t kFishingnetRopeMinWidth = 641;
inline constexpr int32_t kFishingnetRopeHeight = 8;
// A knot taken up.
inline constexpr const char* kFishingnetGrabSound = "040";
inline constexpr const char* kFishingnetHelpTitleLabel = "untiegame";
inline constexpr const char* kFishingnetHelpBodyLabel = "mg_help_untiegame";
inline constexpr const char* kFishingnetHelpShortLabel = "mg_help_untiegame_short";
inline constexpr const char* kFishingnetSuccessLabel = "mg_succes_untiegame";
// ---- the pearl-making game -------------------------------------------------------

// Its parts (element rows of kind 7): "graphics/" + picture, held near their
// place with the "_click" face, held elsewhere or hovered with the "_over"
// face (both without the extension), hit through their masks. Other rows
// show nothing.
inline constexpr const char* kPearlmakingClickEnding = "_click";
ElementPictures PearlmakingPiecePictures(const SceneElement& row);
// A part dropped with the pointer closer than this to its place is placed.
inline constexpr int32_t kPearlmakingSnapDistance = 30;
// The top-left corner of a dragged part stays within this rectangle.
inline constexpr int32_t kPearlmakingDragLeft = 40;
inline constexpr int32_t kPearlmakingDragTop = 65;
inline constexpr int32_t kPearlmakingDragRight = 760;
inline constexpr int32_t kPearlmakingDragBottom = 570;
// A part taken up, a part placed, and the glow where it was let go.
inline constexpr const char* kPearlmakingTakeSound = "038";
inline constexpr const char* kPearlmakingPlaceSound = "050";
inline constexpr const char* kPearlmakingPlaceEffect = "effects/win_hot.lua";
inline constexpr const char* kPearlmakingHelpTitleLabel = "pearlmaking";
inline constexpr const char* kPearlmakingHelpBodyLabel = "mg_help_pearlmaking";
inline constexpr const char* kPearlmakingHelpShortLabel = "mg_help_pearlmaking_short";
inline constexpr const char* kPearlmakingSuccessLabel = "mg_succes_pearlmaking";
// ---- the mikado game -------------------------------------------------------------

// The branches (element rows of kind 7): "graphics/" + picture, hovered with
// the "_select.png" face and pressed with the "_click.png" face, hit through
// their masks, which overlap where the branches cross. The gate (kind 1) is a
// plain picture.
inline constexpr const char* kMikadoSelectPng = "_select.png";
inline ElementPictures MikadoBranchPictures(const SceneElement& row) {
  return {GraphicsPicture(row.picture), {kMikadoSelectPng, kClickPng}, true};
}
// The scissors drawn in place of the pointer during play, open and closed;
// the pointer lies this far into the picture.
inline constexpr const char* kMikadoScissorsOpen = "graphics/mg_mikado/cursor_scissors_open";
inline constexpr const char* kMikadoScissorsClosed = "graphics/mg_mikado/cursor_scissors_close";
inline constexpr int32_t kMikadoScissorsHotX = 4;
inline constexpr int32_t kMikadoScissorsHotY = 8;
// A cut: leaves where it was made and the snip; the gate opening.
inline constexpr const char* kMikadoLeafEffect = "effects/mikado_leaf.lua";
inline constexpr const char* kMikadoCutSound = "027";
inline constexpr const char* kMikadoGateSound = "012";
// The note that answers a click on a branch that is not on top.
inline constexpr const char* kMikadoNotOnTopLabel = "mg_mikado_notontop";
inline constexpr const char* kMikadoHelpTitleLabel = "mikado";
inline constexpr const char* kMikadoHelpBodyLabel = "mg_help_mikado";
inline constexpr const char* kMikadoHelpShortLabel = "mg_help_mikado_short";
inline constexpr const char* kMikadoSuccessLabel = "mg_succes_mikado";
// ---- the superpose game ----------------------------------------------------------

// The chest's pieces (kind 7) show "graphics/" + picture, hovered with the
// "_select" face and pressed (fitting their place) with the "_click" face;
// the tools (kinds 14-16) are hovered with "_select" and in the hand show
// their "_cursor" picture. Pieces and tools are hit through their masks; the
// open chest (kind 1) and the dirt (kind 13) show their picture only.
inline constexpr const char* kSuperposeSelectEnding = "_select";
inline constexpr const char* kSuperposeClickEnding = "_click";
inline constexpr const char* kSuperposeCursorEnding = "_cursor";
ElementPictures SuperposePictures(const SceneElement& row);
// The tools' click values (their element ids) and where the tool in the hand
// lies under the pointer: the pixel of its "_cursor" picture on the pointer.
inline constexpr int32_t kSuperposeBrushId = 250;
inline constexpr int32_t kSuperposeBigForcepsId = 251;
inline constexpr int32_t kSuperposeSmallForcepsId = 252;
inline constexpr TPoint kSuperposeBrushHotSpot = {25, 25};
inline constexpr TPoint kSuperposeBigForcepsHotSpot = {20, 15};
inline constexpr TPoint kSuperposeSmallForcepsHotSpot = {13, 13};
// The pieces each pair of forceps lifts, and the interchangeable pearls.
inline constexpr int32_t kSuperposeBigForcepsCode = 1002;
inline constexpr int32_t kSuperposeSmallForcepsCode = 1003;
inline constexpr int32_t kSuperposeBluePearlId = 248;
inline constexpr int32_t kSuperposeWhitePearlId = 249;
// Dust from the brush, a clean overlay, the chest clean, a piece laid in.
inline constexpr const char* kSuperposeDustEffect = "effects/chest_dust.lua";
inline constexpr const char* kSuperposeOverlayCleanEffect = "effects/difference_hint.lua";
inline constexpr const char* kSuperposeChestCleanEffect = "effects/chest_clean_sparks.lua";
inline constexpr const char* kSuperposePlacedEffect = "effects/chest_pearl_spark.lua";
inline constexpr const char* kSuperposeToolSound = "037";  // a tool taken, a stage done
inline constexpr const char* kSuperposeOverlayCleanSound = "013";
inline constexpr const char* kSuperposeDustSound = "026";
inline constexpr const char* kSuperposePlacedSound = "033";
inline constexpr const char* kSuperposeChestOpenSound = "004";
inline constexpr const char* kSuperposeHelpTitleLabel = "puzzle";
inline constexpr const char* kSuperposeHelpBodyLabel = "mg_help_puzzle";
inline constexpr const char* kSuperposeHelpShortLabel = "mg_help_puzzle_short";
inline constexpr const char* kSuperposeSuccessLabel = "mg_succes_puzzle";
// ---- the spot-the-difference game ------------------------------------------------

// Two copies of one picture side by side: an item's row places it in the
// right-hand picture, its copy stands this far to the left. Both copies show
// the row's picture ("graphics/" + picture) and are hit through its mask.
inline constexpr int32_t kDifferenceCopyOffset = 388;
// The windows of "scripts/mg_difference.lua" the screen finds by name.
inline constexpr const char* kDifferenceCover = "difffadebg";
inline constexpr const char* kDifferenceBackgroundWindow = "mg_difference_bg";
inline constexpr const char* kDifferenceCounterText = "stepcounter";
inline constexpr const char* kDifferenceMousePosText = "mousepos";
// The stand-ins: the background is both pictures side by side, laid at
// (kDifferenceBackgroundLeft, kDifferenceBackgroundTop); every item is one size.
inline constexpr int32_t kDifferencePictureWidth = 388;
inline constexpr int32_t kDifferencePictureHeight = 520;
inline constexpr int32_t kDifferenceBackgroundLeft = 12;
inline constexpr int32_t kDifferenceBackgroundTop = 30;
inline constexpr int32_t kDifferenceItemWidth = 48;
inline constexpr int32_t kDifferenceItemHeight = 40;

inline constexpr const char* kDifferenceFoundEffect = "effects/compare_orgasm.lua";
inline constexpr const char* kDifferenceHintEffect = "effects/difference_hint.lua";
inline constexpr const char* kDifferenceFoundSound = "050";
inline constexpr const char* kDifferenceHelpTitleLabel = "comparison";
inline constexpr const char* kDifferenceHelpBodyLabel = "mg_help_comparison1";  // "_short" for the short help
// The result dialog's text of boards 1 to 4, chosen by the stage's name.
inline constexpr const char* kDifferenceSuccessLabels[] = {"mg_succes_comparison1", "mg_succes_comparison2",
                                                           "mg_succes_comparison3", "mg_succes_comparison4"};
// "mg_difference_room", "mg_difference_2", "mg_difference_3"; any other name the fourth.
const char* DifferenceSuccessLabel(std::string_view stageName);
// ---- the thread-beads game -------------------------------------------------------

// Beads of eight kinds, each drawn centred on its cell with its "_over.png"
// and "_click.png" faces; kind 5 is the joker, which fits any kind and has
// no string. The ropes drawn along a chain being dragged, one picture per
// link, as wide as a cell and centred on the line between the beads.
inline constexpr int32_t kThreadbeadsKinds = 8;
inline constexpr int32_t kThreadbeadsJoker = 5;
inline constexpr const char* kThreadbeadsBeadPictures[kThreadbeadsKinds] = {
    "graphics/mg_threadbeads/mg_threadbeads_jewel_01", "graphics/mg_threadbeads/mg_threadbeads_jewel_02",
    "graphics/mg_threadbeads/mg_threadbeads_jewel_03", "graphics/mg_threadbeads/mg_threadbeads_jewel_04",
    "graphics/mg_threadbeads/mg_threadbeads_jewel_05", "graphics/mg_threadbeads/mg_threadbeads_joker",
    "graphics/mg_threadbeads/mg_threadbeads_shell_01", "graphics/mg_threadbeads/mg_threadbeads_shell_02"};
inline constexpr int32_t kThreadbeadsBeadSize = 40;
inline constexpr const char* kThreadbeadsRopeHorizontal = "graphics/mg_threadbeads/mg_threadbeads_rope_hor";
inline constexpr const char* kThreadbeadsRopeVertical = "graphics/mg_threadbeads/mg_threadbeads_rope_ver";
inline constexpr int32_t kThreadbeadsRopeLength = 47;  // one cell, centre to centre
inline constexpr int32_t kThreadbeadsRopeWidth = 46;
// A bead threaded; a string bead revealed (with its sound); a string full.
inline constexpr const char* kThreadbeadsMatchEffect = "effects/mg_pearlgame_match.lua";
inline constexpr const char* kThreadbeadsRevealEffect = "effects/win_hot.lua";
inline constexpr const char* kThreadbeadsRevealSound = "038";
inline constexpr const char* kThreadbeadsCompleteSound = "050";
inline constexpr const char* kThreadbeadsHelpTitleLabel = "pearlgame";
inline constexpr const char* kThreadbeadsHelpBodyLabel = "mg_help_pearlgame";
inline constexpr const char* kThreadbeadsHelpShortLabel = "mg_help_pearlgame_short";
inline constexpr const char* kThreadbeadsSuccessLabel = "mg_succes_pearlgame";
// ---- the picture puzzle ---------------------------------------------------------

// Each piece row's picture ("graphics/" + picture) with its "_over" face, hit
// through its mask (mirrored as the piece lies). A piece's picture is twice
// the distance from its resting corner (speed) to its snap point (endPos), so
// that the snap point is the middle of the piece in its place.
inline constexpr const char* kPicturePuzzlePlacedEffect = "effects/win_hot.lua";
inline constexpr const char* kPicturePuzzleGrabSound = "040";
inline constexpr const char* kPicturePuzzlePlacedSound = "050";
inline constexpr const char* kPicturePuzzleHelpTitleLabel = "jigsaw";
inline constexpr const char* kPicturePuzzleHelpBodyLabel = "mg_help_jigsaw";
inline constexpr const char* kPicturePuzzleHelpShortLabel = "mg_help_jigsaw_short";
// The result dialog's text of boards 1 to 4, chosen by the stage's name.
inline constexpr const char* kPicturePuzzleSuccessLabels[] = {"mg_succes_jigsaw1", "mg_succes_jigsaw2",
                                                              "mg_succes_jigsaw3", "mg_succes_jigsaw4"};
// "mg_picturepuzzle_1" to "_3"; any other name the fourth.
const char* PicturePuzzleSuccessLabel(std::string_view stageName);

// ---- the pathfinder game ---------------------------------------------------------

// The board's tiles: straight ones (types 0-3) and turns (types 4-7), one
// picture each drawn rotated, with the "_over" face under the pointer and the
// "_free" face on a complete way. Our tiles are 41 x 41, one to a cell; the
// game finds them by their cell, not through masks.
inline constexpr const char* kPathfinderStraightPicture = "graphics/mg_pathfinder/mg_pathfinder_straight";
inline constexpr const char* kPathfinderTurnPicture = "graphics/mg_pathfinder/mg_pathfinder_turn";
inline constexpr const char* kPathfinderFreeEnding = "_free";
inline constexpr int32_t kPathfinderTileSize = 41;
// The screen script's picture over the board's rim, raised above the game
// window, and the background under the board.
inline constexpr const char* kPathfinderMaskWindow = "mg_pathfinder_mask";
inline constexpr const char* kPathfinderMaskPicture = "graphics/mg_pathfinder/mg_pathfinder_mask";
inline constexpr const char* kPathfinderBackgroundPicture = "graphics/mg_pathfinder/mg_pathfinder_bg";
// Our pearls are 24 x 24, drawn centred on their position.
inline constexpr int32_t kPathfinderPearlSize = 24;
// A tile turned (dust and sound) and a pearl rolling into a tile.
inline constexpr const char* kPathfinderDustEffect = "effects/pathfinder_dust.lua";
inline constexpr const char* kPathfinderTurnSound = "040";
inline constexpr const char* kPathfinderRollSound = "035";
inline constexpr const char* kPathfinderHelpTitleLabel = "wayfinder";
inline constexpr const char* kPathfinderHelpBodyLabel = "mg_help_wayfinder";
inline constexpr const char* kPathfinderHelpShortLabel = "mg_help_wayfinder_short";
inline constexpr const char* kPathfinderSuccessLabel = "mg_succes_wayfinder";
// ---- the shuffle game ----------------------------------------------------------

// The mosaic's 24 tiles are the table's rows (kind 4, "graphics/" + picture),
// 100 pixels square, laid 101 pixels apart. A tile not yet home wears the
// "wrong" overlay; the markers show the chosen cell and the cell under the
// cursor. No masks: cells are found arithmetically.
inline constexpr int32_t kShuffleTileSize = 100;
inline constexpr const char* kShuffleWrongPicture = "graphics/mg_shuffle/mg_shuffle_wrong";
inline constexpr const char* kShuffleClickPicture = "graphics/mg_shuffle/mg_shuffle_click";
inline constexpr const char* kShuffleOverPicture = "graphics/mg_shuffle/mg_shuffle_over";
// A tile chosen, or a swap that locks nothing; a swap that locks a tile, and
// the sparkle over each tile that locks.
inline constexpr const char* kShuffleSelectSound = "040";
inline constexpr const char* kShuffleLockSound = "050";
inline constexpr const char* kShuffleLockEffect = "effects/win_hot.lua";
inline constexpr const char* kShuffleHelpTitleLabel = "picturecreator";
inline constexpr const char* kShuffleHelpBodyLabel = "mg_help_picturecreator";
inline constexpr const char* kShuffleHelpShortLabel = "mg_help_picturecreator_short";
inline constexpr const char* kShuffleSuccessLabel = "mg_succes_picturecreator";
