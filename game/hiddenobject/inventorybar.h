#pragma once
// The inventory bar operations the scene uses, in one place: the bar grows in
// C_Inventory, and the scene reaches it only through these.
#include <cstdint>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"

class C_Entity;
class C_Inventory;

namespace hobar {

// Every flight landed at once and held items put back.
void FinishFlights(C_Inventory& bar, bool show);
// A flight under way or an item held.
bool IsBusy(const C_Inventory& bar);
bool IsEmptyAndIdle(const C_Inventory& bar);
void ShowPage(C_Inventory& bar, bool show);
// Once per frame: -1, 2 (a flight passed 80 percent) or 3 (a flight landed).
int32_t Update(C_Inventory& bar, bool show, uint32_t now);
void StartFlight(C_Inventory& bar, const C_Entity* entity, int32_t index, bool show);
void ReturnHeldItems(C_Inventory& bar);
int32_t GetHeldItem(const C_Inventory& bar);
int32_t GetItemGroup(const C_Inventory& bar, int32_t index);
void SetHeldAtBarPosition(C_Inventory& bar, int32_t position, bool held);
void SetButtonStateAtBarPosition(C_Inventory& bar, int32_t position, int32_t state);
void SetAllButtonStates(C_Inventory& bar, int32_t state);
bool MoveHeldItemTo(C_Inventory& bar, const TPoint& point);
TString GetItemIdAtBarPosition(const C_Inventory& bar, int32_t position);
bool CanPagePrev(const C_Inventory& bar);
bool CanPageNext(const C_Inventory& bar);
void PagePrev(C_Inventory& bar);
void PageNext(C_Inventory& bar);

}  // namespace hobar
