/*
 * Keeps the live count in step with splices between two lists of record pointers; Resize has to
 * come first, since TakeFree answers null while the free list is empty.
 */
#include "core/particles/particlecollection.h"

#include <cstddef>

void TParticleCollection::Resize(int32_t capacity, int32_t floats, float* block) {
  Clear();
  if (capacity < 0) capacity = 0;
  if (floats < 0) floats = 0;
  mStride = floats * 4;
  mCapacity = capacity;
  mExternal = block != nullptr;
  mBlock = block ? block : new float[static_cast<size_t>(capacity) * static_cast<size_t>(floats)]();
  // Pushing to the front reverses the order: capacity 3 leaves records 2, 1, 0.
  for (int32_t i = 0; i < capacity; ++i) mFree.PushFront(mBlock + static_cast<size_t>(i) * static_cast<size_t>(floats));
  mLiveCount = 0;
}

void TParticleCollection::Clear() {
  if (!mExternal) delete[] mBlock;
  mBlock = nullptr;
  mCapacity = mStride = mLiveCount = 0;
  mExternal = false;
  mLive.Clear();
  mFree.Clear();
}

float* TParticleCollection::TakeFree() {
  auto& free = mFree.Items();
  if (free.empty() || !free.front()) return nullptr;
  auto& live = mLive.Items();
  live.splice(live.begin(), free, free.begin());
  ++mLiveCount;
  return live.front();
}

TParticleCollection::TPosition TParticleCollection::Remove(TPosition position) {
  // Read before the splice, after which the node's successor is a free record.
  auto next = std::next(position);
  auto& free = mFree.Items();
  free.splice(free.begin(), mLive.Items(), position);
  --mLiveCount;
  return next;
}
