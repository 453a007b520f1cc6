#pragma once
// THeldInput: the input that waits while a screen fades out, for the screen
// under it. It is bounded, yet never keeps a press without its release: a
// press (a button or a key going down) is kept only while there is room, and
// the release of a kept press always is; a press that finds no room is
// dropped with its release, wherever that comes. Moves make room for
// anything, the oldest first; hovers are never kept (the next one comes by
// itself).
#include <cstddef>
#include <deque>
#include <set>
#include <utility>

#include "core/platform/platformevent.h"

class THeldInput {
 public:
  // Enough for a burst of clicks and keys and the moves between them.
  static constexpr size_t kMostHeld = 256;

  // Keeps the event, or drops it as above.
  void Hold(const TPlatformEvent& event);
  // True (once) for the release of a press that was dropped: it goes too.
  bool TakeDroppedRelease(const TPlatformEvent& event);
  // A press that was handed on, not kept: an older drop of the same button
  // or key no longer claims the next release.
  void NoteHandedOn(const TPlatformEvent& event);
  // What was kept, in the order it came; the queue is empty after.
  std::deque<TPlatformEvent> TakeAll();

  bool IsEmpty() const { return mEvents.empty(); }
  size_t GetCount() const { return mEvents.size(); }

 private:
  // A button (0 left, 1 right, 2 middle) or a key code, told apart by the first.
  using Source = std::pair<int, int32_t>;
  static bool PressOf(const TPlatformEvent& event, Source& source);
  static bool ReleaseOf(const TPlatformEvent& event, Source& source);

  std::deque<TPlatformEvent> mEvents;
  std::set<Source> mKeptPresses;     // kept, their release not yet come
  std::set<Source> mDroppedPresses;  // dropped, their release not yet come
};
