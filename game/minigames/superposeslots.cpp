/*
 * Keeps the state of the pearl places in one array per colour, filled from fixed tables. While a
 * pearl is carried, each mark call drops the colour's old mark and sets at most one new one;
 * TakeMarked then turns that mark into a taken place. Only Reset frees places again, so a laid
 * pearl keeps its place.
 */
#include "game/minigames/superposeslots.h"

#include <cstddef>

namespace {

struct SlotPlace {
  TPoint point, corner;
};
// The corners are the places of the table's pearl rows of that colour.
constexpr SlotPlace kBluePlaces[C_SuperposeSlots::kBlueCount] = {
    {{332, 122}, {310, 97}},  {{327, 140}, {304, 116}}, {{301, 180}, {279, 159}}, {{279, 209}, {257, 186}},
    {{315, 242}, {295, 221}}, {{362, 262}, {343, 242}}, {{492, 300}, {473, 279}}, {{545, 308}, {526, 288}},
    {{611, 305}, {594, 284}}, {{614, 270}, {597, 250}}, {{634, 227}, {617, 205}}, {{654, 211}, {637, 189}}};
constexpr SlotPlace kWhitePlaces[C_SuperposeSlots::kWhiteCount] = {
    {{376, 115}, {353, 89}},  {{347, 153}, {324, 127}}, {{329, 195}, {306, 170}}, {{490, 140}, {467, 115}},
    {{442, 233}, {419, 207}}, {{602, 177}, {580, 151}}, {{588, 220}, {566, 194}}, {{562, 261}, {540, 236}}};

}  // namespace

void C_SuperposeSlots::Reset() {
  // Only point and corner are given; free and marked fall back to their defaults, true and false.
  for (int32_t i = 0; i < kBlueCount; ++i) mBlue[static_cast<size_t>(i)] = {kBluePlaces[i].point, kBluePlaces[i].corner};
  for (int32_t i = 0; i < kWhiteCount; ++i)
    mWhite[static_cast<size_t>(i)] = {kWhitePlaces[i].point, kWhitePlaces[i].corner};
}

void C_SuperposeSlots::ClearMarks(Colour colour) {
  PearlSlot* slots = Begin(colour);
  for (int32_t i = 0; i < Count(colour); ++i) slots[i].marked = false;
}

bool C_SuperposeSlots::MarkBlue(const TRect& pearl) {
  // Clearing comes first even if nothing fits afterwards, so a pearl moved away cannot be laid at
  // its earlier place.
  ClearMarks(Colour::kBlue);
  for (PearlSlot& slot : mBlue)
    if (slot.free && pearl.Contains(slot.point)) {
      slot.marked = true;
      return true;
    }
  return false;
}

bool C_SuperposeSlots::MarkWhite(const TPoint& pointer) {
  ClearMarks(Colour::kWhite);
  for (PearlSlot& slot : mWhite) {
    const int32_t dx = pointer.x - slot.point.x, dy = pointer.y - slot.point.y;
    // Pointer (380, 120) against point (376, 115) gives 16 + 25 = 41 and fits; (386, 115) gives
    // exactly 100 and does not.
    if (slot.free && dx * dx + dy * dy < kWhiteReach2) {
      slot.marked = true;
      return true;
    }
  }
  return false;
}

int32_t C_SuperposeSlots::Marked(Colour colour) const {
  const PearlSlot* slots = Begin(colour);
  for (int32_t i = 0; i < Count(colour); ++i)
    if (slots[i].marked) return i;
  return -1;
}

bool C_SuperposeSlots::TakeMarked(Colour colour, TPoint& corner) {
  const int32_t index = Marked(colour);
  // The corner is left unwritten here, so callers must check the result.
  if (index < 0) return false;
  PearlSlot& slot = Begin(colour)[index];
  slot.free = false;
  slot.marked = false;
  corner = slot.corner;
  return true;
}

const C_SuperposeSlots::PearlSlot& C_SuperposeSlots::Get(Colour colour, int32_t index) const {
  // An index out of range answers place 0.
  return Begin(colour)[index < 0 || index >= Count(colour) ? 0 : index];
}

int32_t C_SuperposeSlots::FreeCount(Colour colour) const {
  int32_t count = 0;
  const PearlSlot* slots = Begin(colour);
  for (int32_t i = 0; i < Count(colour); ++i) count += slots[i].free;
  return count;
}
