// Close-ups: opening one over the scene and applying its outcome.
#include "game/content/names/contentnames.h"
#include "game/content/records.h"
#include "game/hiddenobject/hologic.h"
#include "game/shell/bag/inventory.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/host/scriptcall.h"

namespace {

// Close-up codes: open, and as the close-up window leaves them.
constexpr int32_t kCloseUpLook = 17000;
constexpr int32_t kCloseUpReveal = 17001;
constexpr int32_t kCloseUpUseItem = 17002;
// The closed codes mirror the open ones three higher: 17001 comes back as 17004, 17002 as 17005.
// ApplyEyeWindowResult pairs them by name, so a new kind needs a branch there too.
constexpr int32_t kClosedLook = 17003;
constexpr int32_t kClosedReveal = 17004;
constexpr int32_t kClosedUseItem = 17005;

// Scans in list order, so of several entries in one group the lowest index wins; -1 means none,
// and callers must test for it before indexing.
int32_t FirstOfGroup(const std::vector<C_PictureEntity>& list, int32_t group) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].GetGroup() == group) return static_cast<int32_t>(i);
  return -1;
}

// The first held item by index, not by carrying order.
int32_t FirstHeldItem(const C_Inventory& bar) {
  for (int32_t index = 0; index < kInventoryItemCount; ++index)
    if (const InventorySlot* slot = bar.GetSlot(index); slot && slot->held) return index;
  return -1;
}

// What the close-up script shows, through the Lua API: picture names are data.
void SetCloseUpGlobals(const C_PictureEntity* window, const C_PictureEntity* item) {
  // A missing window or item still writes its globals, as an empty name and a default position, so
  // the script can't pick up values of an earlier close-up.
  const TVec2 windowAt = window ? window->GetPosition() : TVec2();
  const TVec2 itemAt = item ? item->GetPosition() : TVec2();
  SetScriptGlobal("gEyeModeWindowName", window ? window->GetPicturePath() : TString());
  SetScriptGlobal("gEyeModeWindowPosX", static_cast<int32_t>(windowAt.x));
  SetScriptGlobal("gEyeModeWindowPosY", static_cast<int32_t>(windowAt.y));
  SetScriptGlobal("gEyeModeHOName", item ? item->GetPicturePath() : TString());
  SetScriptGlobal("gEyeModeHOPosX", static_cast<int32_t>(itemAt.x));
  SetScriptGlobal("gEyeModeHOPosY", static_cast<int32_t>(itemAt.y));
}

}  // namespace

// True means the close-up screen is open and its hotspot remembered. The code parameter matters
// just for the use-item kind, where it is the item that must be held.
bool C_HOLogic::OpenEyeWindow(int32_t code, int32_t hotspotIndex) {
  if (hotspotIndex < 0 || hotspotIndex >= static_cast<int32_t>(mHotspotEntities.size())) return false;
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress) return false;
  const int32_t closeUp = mHotspotEntities[static_cast<size_t>(hotspotIndex)].GetGroup();
  if (closeUp != kCloseUpLook && closeUp != kCloseUpReveal && closeUp != kCloseUpUseItem) {
    progress->SetCloseUpCode(-1);
    return false;
  }
  if (closeUp == kCloseUpUseItem) {
    C_Inventory& bar = progress->GetInventory();
    const int32_t held = FirstHeldItem(bar);
    if (held == -1) return false;
    // A wrong item opens nothing: the held one is sent off on a flight instead, and the stored
    // close-up code stays untouched.
    if (held != code) {
      bar.StartFlight(nullptr, held);
      return false;
    }
  }
  const int32_t window = FirstOfGroup(mPictureEntities, closeUp);
  const int32_t item = closeUp == kCloseUpLook ? -1 : FirstOfGroup(mItemEntities, closeUp);
  SetCloseUpGlobals(window == -1 ? nullptr : &mPictureEntities[static_cast<size_t>(window)],
                    item == -1 ? nullptr : &mItemEntities[static_cast<size_t>(item)]);
  // Stored before the script opens, so it is in place while the screen runs; a failed open takes
  // it back to -1.
  progress->SetCloseUpCode(closeUp);
  if (!OpenModalScript(kHOEyeWindowScript)) {
    // Nothing to close, so nothing to apply; the messages are the scene's again.
    progress->SetCloseUpCode(-1);
    RebindMessages();
    return false;
  }
  // Set after a successful open, because the state machine later fades and disables exactly this
  // hotspot.
  mCloseUpHotspot = hotspotIndex;
  return true;
}

// Turns the code left in the progress into a scene change. False means the code is none of the
// closed ones, for example still 17001; true with item -1 is a plain look, or a group with no
// item.
bool C_HOLogic::ApplyEyeWindowResult(int32_t& item) {
  item = -1;
  C_PlayerProgress* progress = GetPlayerProgress();
  if (!progress) return false;
  const int32_t code = progress->GetCloseUpCode();
  if (code == kClosedLook) return true;
  if (code != kClosedReveal && code != kClosedUseItem) return false;
  item = FirstOfGroup(mItemEntities, code == kClosedReveal ? kCloseUpReveal : kCloseUpUseItem);
  if (item != -1) mItemEntities[static_cast<size_t>(item)].SetHidden(false);
  if (code == kClosedUseItem) {
    C_Inventory& bar = progress->GetInventory();
    const int32_t held = FirstHeldItem(bar);
    // The item is looked up again here, as nothing stored it at opening. It leaves the bag before
    // the page is shown, so the page reflects the removal.
    if (held != -1) bar.RemoveItem(held, true);
    bar.ShowPage(mInventoryOpen != 0);
  }
  return true;
}
