#include "system/gfx/framedamage.h"

#include <limits>

namespace sys::gfx {
namespace {

// Two rectangles become one where that draws at most this many pixels more
// than the two: each rectangle is one more pass over the frame's calls,
// which costs about what drawing this many pixels does.
constexpr int64_t kMergeSlack = 64 * 64;
// How far ahead in the other frame a call is looked for: calls put in or
// taken out of a frame move the rest by as many places.
constexpr size_t kLookAhead = 32;

// Cheaper as one rectangle than as two.
bool Worth(const Rect& a, const Rect& b) {
  return Area(Union(a, b)) <= Area(a) + Area(b) - Area(Intersection(a, b)) + kMergeSlack;
}

// The index of `mark` in marks[from, from + kLookAhead), or npos.
size_t Find(const std::vector<CallMark>& marks, size_t from, const CallMark& mark) {
  for (size_t i = from; i < marks.size() && i < from + kLookAhead; ++i)
    if (marks[i] == mark) return i;
  return std::numeric_limits<size_t>::max();
}

}  // namespace

void Damage::Add(const Rect& rect) {
  if (IsEmpty(rect)) return;
  for (size_t i = 0; i < mRects.size(); ++i) {
    if (Worth(mRects[i], rect)) {
      mRects[i] = Union(mRects[i], rect);
      MergeFrom(i);
      return;
    }
  }
  mRects.push_back(rect);
  if (mRects.size() <= kMostRects) return;
  size_t bestA = 0, bestB = 1;
  int64_t bestGrowth = std::numeric_limits<int64_t>::max();
  for (size_t a = 0; a < mRects.size(); ++a)
    for (size_t b = a + 1; b < mRects.size(); ++b) {
      const int64_t growth = Area(Union(mRects[a], mRects[b])) - Area(mRects[a]) - Area(mRects[b]);
      if (growth < bestGrowth) {
        bestGrowth = growth;
        bestA = a;
        bestB = b;
      }
    }
  mRects[bestA] = Union(mRects[bestA], mRects[bestB]);
  mRects.erase(mRects.begin() + ptrdiff_t(bestB));
  MergeFrom(bestA < bestB ? bestA : bestA - 1);
}

// A rectangle that grew may now be worth joining with others.
void Damage::MergeFrom(size_t index) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < mRects.size(); ++i) {
      if (i == index || !Worth(mRects[index], mRects[i])) continue;
      mRects[index] = Union(mRects[index], mRects[i]);
      mRects.erase(mRects.begin() + ptrdiff_t(i));
      if (i < index) --index;
      merged = true;
      break;
    }
  }
}

int64_t Damage::Pixels() const {
  int64_t area = 0;
  for (const Rect& rect : mRects) area += Area(rect);
  return area;
}

// Pairs are found walking both frames: equal calls in the same place pair;
// otherwise a call of one frame that the other has a little further on
// pairs there, the calls it skips over unpaired; a call neither finds is
// unpaired in both. Any pairing kept in order gives a true damage; this one
// finds the usual changes (calls changed in place, put in, taken out) in
// one pass.
void FindDamage(const std::vector<CallMark>& was, const std::vector<CallMark>& now, Damage& damage) {
  constexpr size_t npos = std::numeric_limits<size_t>::max();
  size_t i = 0, j = 0;
  while (i < was.size() && j < now.size()) {
    if (was[i] == now[j]) {
      ++i;
      ++j;
      continue;
    }
    const size_t inWas = Find(was, i + 1, now[j]);
    const size_t inNow = Find(now, j + 1, was[i]);
    if (inWas != npos && (inNow == npos || inWas - i <= inNow - j)) {
      // Calls of the shown frame taken out before now[j].
      for (; i < inWas; ++i) damage.Add(was[i].reach);
    } else if (inNow != npos) {
      // Calls put in before was[i].
      for (; j < inNow; ++j) damage.Add(now[j].reach);
    } else {
      damage.Add(was[i++].reach);
      damage.Add(now[j++].reach);
    }
  }
  for (; i < was.size(); ++i) damage.Add(was[i].reach);
  for (; j < now.size(); ++j) damage.Add(now[j].reach);
}

}  // namespace sys::gfx
