#pragma once
// TParticleCollection: the records of one particle system. Every record is
// floats-per-particle consecutive floats of one block; the collection keeps
// the live records in a list (newest first) and the free ones in another
// (the next one to use first). Creating or removing a particle only moves
// its record's pointer between the lists.
#include <cstdint>
#include <list>

#include "core/base/qzlist.h"

class TParticleCollection {
 public:
  using TRecordList = TQzLinkList<float*>;
  using TPosition = std::list<float*>::iterator;

  TParticleCollection() = default;
  virtual ~TParticleCollection() { Clear(); }
  TParticleCollection(const TParticleCollection&) = delete;
  TParticleCollection& operator=(const TParticleCollection&) = delete;

  // Drops every particle and lays out capacity records of floats each in
  // the block given (the caller's, never freed here) or in one of its own.
  // The free list then runs from the last record to the first.
  void Resize(int32_t capacity, int32_t floats, float* block);
  // Frees the block unless it is the caller's; everything empty.
  void Clear();

  int32_t GetCount() const { return mLiveCount; }
  int32_t GetCapacity() const { return mCapacity; }
  // Bytes per record.
  int32_t GetStride() const { return mStride; }
  float* GetBlock() const { return mBlock; }
  TRecordList& GetLive() { return mLive; }
  const TRecordList& GetLive() const { return mLive; }
  TRecordList& GetFree() { return mFree; }

  // Moves the front free record to the front of the live list (its list
  // node moves along, nothing is allocated); null when none is free.
  float* TakeFree();
  // Moves the live record at the position to the front of the free list;
  // answers the position after it.
  TPosition Remove(TPosition position);

 private:
  float* mBlock = nullptr;
  int32_t mCapacity = 0;
  int32_t mStride = 0;
  bool mExternal = false;
  TRecordList mLive;
  TRecordList mFree;
  int32_t mLiveCount = 0;
};
