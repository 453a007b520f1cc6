/*
 * Gathers the strings that hidden-object code uses to find windows, pictures, effects and scripts.
 * Nothing here runs: each entry is a compile-time pointer to a literal, and inline gives all the
 * files that include the header one shared definition. The compiler does not check that a window
 * or file of that name exists, so a misspelt entry shows up only at run time.
 */
#pragma once
// The names the hidden-object screen opens by rule: its windows, pictures,
// effects and dialog scripts.
inline constexpr const char* kHOCover = "fadebg";
inline constexpr const char* kHOBackgroundWindow = "ho_bg";
// A printf-style pattern that takes one int: formatted with 3 it gives "HOName3".
inline constexpr const char* kHONameSlotFormat = "HOName%d";
// All lower case, unlike the name slots: 3 gives "hoshape3".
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

// The three bag pictures share one stem, with _click or _over put before the extension.
inline constexpr const char* kHOBagPicture = "graphics/gui/gui_bag_closed.png";
inline constexpr const char* kHOBagClickPicture = "graphics/gui/gui_bag_closed_click.png";
inline constexpr const char* kHOBagOverPicture = "graphics/gui/gui_bag_closed_over.png";
inline constexpr const char* kHOHintPicture = "graphics/gui/gui_hint_default.png";
inline constexpr const char* kHOHintClickPicture = "graphics/gui/gui_hint_default_click.png";
inline constexpr const char* kHOHintOverPicture = "graphics/gui/gui_hint_default_over.png";
// This path and the three after it carry no extension, unlike the button pictures, so code written
// for one form cannot be assumed to take the other.
inline constexpr const char* kHOHintAnimation = "graphics/gui/anim_hint";
inline constexpr const char* kHOHintTextAnimation = "graphics/gui/gui_hint_text";
inline constexpr const char* kHOHintOnCaption = "graphics/gui/gui_hint_text_on";
inline constexpr const char* kHOHintOffCaption = "graphics/gui/gui_hint_text_off";
inline constexpr const char* kHOTiltCursor = "graphics/pointer/cursor_tilt.png";

inline constexpr const char* kHOTiltEffect = "effects/pointer_tilt.lua";
inline constexpr const char* kHOHintCircleEffect = "effects/hintcircle.lua";
inline constexpr const char* kHOGoalEffect = "effects/goal_2.lua";
inline constexpr const char* kHOHotspotEffect = "effects/hotspot_always.lua";
inline constexpr const char* kHOHotspotFastEffect = "effects/hotspot_always_fast.lua";

inline constexpr const char* kHOWinDialogScript = "scripts/windialog.lua";
inline constexpr const char* kHOPauseScript = "scripts/pause.lua";
