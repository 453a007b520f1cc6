/*
 * Queues events and pairs each press with its release through two sets of sources, one for presses
 * kept and one for presses dropped. Hold fills both, TakeDroppedRelease and NoteHandedOn clear
 * entries from the dropped set, and TakeAll empties the queue and the kept set.
 */
#include "core/windows/heldinput.h"

#include <algorithm>

namespace {

constexpr int kButton = 0, kKey = 1;

}  // namespace

bool THeldInput::PressOf(const TPlatformEvent& event, Source& source) {
  switch (event.kind) {
    case kEventMouseDown: source = {kButton, 0}; return true;
    case kEventKeyDown: source = {kKey, event.code}; return true;
    case kEventMouseButton:
      if (event.code == kRightButtonDown) source = {kButton, 1};
      else if (event.code == kMiddleButtonDown) source = {kButton, 2};
      else return false;
      return true;
    default: return false;
  }
}

bool THeldInput::ReleaseOf(const TPlatformEvent& event, Source& source) {
  switch (event.kind) {
    case kEventMouseUp: source = {kButton, 0}; return true;
    case kEventKeyUp: source = {kKey, event.code}; return true;
    case kEventMouseButton:
      if (event.code == kRightButtonUp) source = {kButton, 1};
      else if (event.code == kMiddleButtonUp) source = {kButton, 2};
      else return false;
      return true;
    default: return false;
  }
}

void THeldInput::Hold(const TPlatformEvent& event) {
  if (event.kind == kEventMouseHover) return;
  Source source;
  // The release of a kept press: room was there for both.
  if (ReleaseOf(event, source) && mKeptPresses.erase(source)) {
    // The bound is not tested here, so releases can carry the queue past kMostHeld, by at most one
    // for each kept press.
    mEvents.push_back(event);
    return;
  }
  if (mEvents.size() >= kMostHeld) {
    auto move = std::find_if(mEvents.begin(), mEvents.end(),
                             [](const TPlatformEvent& held) { return held.kind == kEventMouseMove; });
    if (move == mEvents.end()) {
      // A key's repeat while its first press is kept leaves the release to that one.
      if (PressOf(event, source) && !mKeptPresses.count(source)) mDroppedPresses.insert(source);
      return;
    }
    mEvents.erase(move);
  }
  mEvents.push_back(event);
  if (PressOf(event, source)) {
    mKeptPresses.insert(source);
    // The latest press decides: now that this one is kept, a mark left by an earlier dropped press
    // would claim its release.
    mDroppedPresses.erase(source);
  }
}

bool THeldInput::TakeDroppedRelease(const TPlatformEvent& event) {
  Source source;
  return ReleaseOf(event, source) && !mKeptPresses.count(source) && mDroppedPresses.erase(source) > 0;
}

void THeldInput::NoteHandedOn(const TPlatformEvent& event) {
  Source source;
  if (PressOf(event, source)) mDroppedPresses.erase(source);
}

std::deque<TPlatformEvent> THeldInput::TakeAll() {
  std::deque<TPlatformEvent> events;
  events.swap(mEvents);
  // Dropped presses stay marked, since their releases may still arrive after the queue is handed
  // over.
  mKeptPresses.clear();
  return events;
}
