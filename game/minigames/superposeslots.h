#pragma once
// C_SuperposeSlots: the chest's places for the interchangeable pearls, twelve
// blue and eight white, each with the point a pearl is tested against and the
// corner it is laid at. A carried pearl marks the first free place it fits
// (blue: the place's point lies in the pearl's picture; white: the pointer
// lies within 10 pixels of the point); laying it takes the marked place.
// The screen owns one and frees every place when it opens.
#include <array>
#include <cstdint>

#include "core/base/mathtypes.h"

class C_SuperposeSlots {
 public:
  static constexpr int32_t kBlueCount = 12;
  static constexpr int32_t kWhiteCount = 8;
  // A white pearl fits within this squared distance of a place's point.
  static constexpr int32_t kWhiteReach2 = 100;

  struct PearlSlot {
    TPoint point;   // tested against the carried pearl
    TPoint corner;  // where a pearl laid here is drawn
    bool free = true;
    bool marked = false;
  };
  enum class Colour { kBlue, kWhite };

  C_SuperposeSlots() { Reset(); }

  // Every place free and unmarked.
  void Reset();
  // Clears the colour's marks, then marks the first free blue place whose
  // point lies in the rectangle; false when none does.
  bool MarkBlue(const TRect& pearl);
  // The same for white, by the pointer's distance to the place's point.
  bool MarkWhite(const TPoint& pointer);
  // The colour's marked place, -1 for none.
  int32_t Marked(Colour colour) const;
  // Takes the marked place (no longer free, unmarked) and answers its
  // corner; false when no place of the colour is marked.
  bool TakeMarked(Colour colour, TPoint& corner);

  int32_t Count(Colour colour) const { return colour == Colour::kBlue ? kBlueCount : kWhiteCount; }
  const PearlSlot& Get(Colour colour, int32_t index) const;
  int32_t FreeCount(Colour colour) const;

 private:
  PearlSlot* Begin(Colour colour) { return colour == Colour::kBlue ? mBlue.data() : mWhite.data(); }
  const PearlSlot* Begin(Colour colour) const { return colour == Colour::kBlue ? mBlue.data() : mWhite.data(); }
  void ClearMarks(Colour colour);

  std::array<PearlSlot, kBlueCount> mBlue;
  std::array<PearlSlot, kWhiteCount> mWhite;
};
