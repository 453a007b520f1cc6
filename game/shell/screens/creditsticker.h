#pragma once
// C_CreditsTicker: the credits lines, one at a time: a role and its person
// grow from nothing to full size, hold, shrink away and after a short pause
// the next line comes; after the last line the first comes again. One Step
// is one 16 ms tick of the credits screen. The texts are the screen
// script's "title" and "name".
#include <cstdint>

class TWindow;

class C_CreditsTicker {
 public:
  enum Phase : int32_t { kGrowing = 0, kHolding = 1, kShrinking = 2, kPause = 3 };
  static constexpr float kScaleStep = 0.03f;
  static constexpr int32_t kHoldTicks = 40;
  static constexpr int32_t kPauseTicks = 3;

  // The first line at scale 0.
  void Start(TWindow* controls);
  void ShowCreditsLine(TWindow* controls);
  // One tick; tick is the screen's tick counter, already counted up for this tick.
  void Step(TWindow* controls, int32_t& tick);

  int32_t GetLineIndex() const { return mLine; }
  int32_t GetPhase() const { return mPhase; }
  float GetScale() const { return mScale; }

 private:
  void ApplyTextScale(TWindow* controls) const;

  int32_t mLine = 0;
  int32_t mPhase = -1;
  float mScale = 0;
};
