/*
 * Gathers draws into a batch and hands it to the back end when the next draw cannot join it. A set
 * that joins passes the format, kind and capacity checks and then MakeRoom before it is copied,
 * because each of these can flush and send the write position back to the start. A set that cannot
 * join flushes the batch first, which keeps the order of drawing. Until Init has made the buffer
 * the capacity is 0, so sets are drawn on their own.
 */
#include "core/render/drawcache.h"

#include <algorithm>
#include <cstring>

#include "core/base/log.h"
#include "core/render/rendererbackend.h"
#include "core/render/texture.h"
#include "core/render/texturetracker.h"

namespace {
constexpr int kNoFormat = 4;
constexpr int kBytesPerPrimitive = 28;
constexpr int kQuadOrder[6] = {0, 1, 2, 0, 2, 3};
constexpr int kMaxQuads = TDrawCache::kMaxVertices / 4;
}  // namespace

TDrawCache::TDrawCache(TRendererData* state, TRendererBackend* backend)
    : mState(state), mBackend(backend), mBatch(kNoFormat, nullptr, 0) {}

void TDrawCache::Init() {
  mBatchMemory = nullptr;
  mLendBytes = kFirstLendBytes;
  // The product is taken in 64 bits because a large device limit times 28 overflows an int. A
  // limit of 65535 gives 1834980 bytes; from 74899 on the cap of 2097152 applies.
  int64_t size = std::min<int64_t>(int64_t(mBackend->GetMaxPrimitiveCount()) * kBytesPerPrimitive, kMaxBufferBytes);
  if (int64_t(mBufferSize) < size) {
    Flush();
    mBuffer.reset(new uint8_t[size_t(size)]);
    mBufferSize = size_t(size);
    mBatch.SetVertices(mBuffer.get());
    if (mStride > 0) mCapacity = std::min(int(mBufferSize) / mStride, kMaxVertices);
  }
  if (mIndices.empty()) {
    mIndices.assign(kMaxVertices, 0);
    mIndexCapacity = kMaxVertices;
    mIndexCount = 0;
  }
  if (mQuadIndices.empty()) {
    // 65535 / 4 gives 16383 quads, whose highest index is 16382 * 4 + 3 = 65531, so each entry
    // fits 16 bits.
    mQuadIndices.resize(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q)
      for (int i = 0; i < 6; ++i) mQuadIndices[size_t(q) * 6 + size_t(i)] = static_cast<uint16_t>(q * 4 + kQuadOrder[i]);
  }
}

void TDrawCache::StartBatchMemory(size_t bytes) {
  const size_t most = size_t(mCapacity) * size_t(mStride);
  // A loan never needs to exceed what a full batch of this format takes. When the back end lends
  // nothing, the whole of the batcher's own buffer serves instead.
  bytes = std::min(bytes, most);
  mBatchMemory = bytes > 0 ? mBackend->GetVertexMemory(bytes) : nullptr;
  mBatchBytes = bytes;
  if (!mBatchMemory) {
    mBatchMemory = mBuffer.get();
    mBatchBytes = mBufferSize;
  }
  mBatch.SetVertices(mBatchMemory);
}

// With 24-byte vertices a quad takes 96 bytes, so a loan of 65536 holds 682 quads. The 683rd would
// end at 65568: the batch is drawn, the loan size doubles to 131072 and the quad starts the next
// batch. Callers must read the write position and the vertex count after this call, not before.
void TDrawCache::MakeRoom(size_t bytes) {
  if (mBatchMemory && size_t(mWritePosition) + bytes <= mBatchBytes) return;
  if (mBatchMemory) {
    Flush();
    mLendBytes *= 2;
  }
  while (mLendBytes < bytes) mLendBytes *= 2;
  StartBatchMemory(std::max(mLendBytes, size_t(mWritePosition) + bytes));
}

void TDrawCache::ChangeFormat(int format) {
  // The waiting vertices have the old layout, so they must be drawn before the format and stride
  // change.
  Flush();
  mBatch.SetFormat(format);
  mStride = VertexStride(format);
  // A buffer of 1834980 bytes holds 57343 vertices of 32 bytes; with 24 bytes it would hold 76457,
  // and the index limit of 65535 applies. An unknown format gives stride 0 and capacity 0, and the
  // Add methods then ignore the set.
  mCapacity = mStride > 0 ? std::min(int(mBufferSize) / mStride, kMaxVertices) : 0;
}

void TDrawCache::AskRemap() {
  TTexture* texture = mBackend->GetTexture().get();
  bool rotated = false;
  mRemapTexture = texture;
  mRemapping = texture && texture->GetTexCoordTransform(mRemap, &rotated);
}

void TDrawCache::ApplyRemap(uint8_t* first, int count) {
  const float* t = mRemap;
  uint8_t* uv = first + TexCoordOffset(mBatch.GetFormat());
  for (int i = 0; i < count; ++i, uv += mStride) {
    float coords[2];
    std::memcpy(coords, uv, sizeof(coords));
    // Elements 2 and 3 are the scale, 0 and 1 the offset: with scale 0.25 and offset 0.5, a
    // coordinate of 1 becomes 0.75.
    coords[0] = coords[0] * t[2] + t[0];
    coords[1] = coords[1] * t[3] + t[1];
    std::memcpy(uv, coords, sizeof(coords));
  }
}

uint8_t* TDrawCache::CopyIn(const void* vertices, int count, int at) {
  uint8_t* first = BatchMemory() + at;
  std::memcpy(first, vertices, size_t(count) * size_t(mStride));
  Remap(first, count);
  return first;
}

void TDrawCache::TouchTexture() { GetTextureTracker().Touch(mBackend->GetTexture()); }

void TDrawCache::DrawOversized(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) {
  if (!mOversizeLogged) {
    mOversizeLogged = true;
    WriteLog("Warning: %d vertices are more than a batch holds (%d); they are drawn on their own", set.GetCount(),
             mCapacity);
  }
  // What was batched earlier has to appear beneath this set, so it is drawn first.
  Flush();
  int stride = VertexStride(set.GetFormat());
  if (stride == 0 || !set.GetVertices()) return;
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(set.GetVertices()),
                            static_cast<const uint8_t*>(set.GetVertices()) + size_t(set.GetCount()) * size_t(stride));
  // Remap steps by the batch's stride and format, so the caller must have set the format to this
  // set's already.
  Remap(copy.data(), set.GetCount());
  TouchTexture();
  TVertexSet own(set, copy.data());
  if (indices)
    mBackend->DrawIndexedVertices(type, own, indices, indexCount);
  else
    mBackend->DrawVertices(type, own);
}

void TDrawCache::AddVertices(int type, const TVertexSet& set) {
  SetFormat(set.GetFormat());
  const int count = set.GetCount();
  if (count <= 0 || !set.GetVertices() || mStride == 0) return;
  if (type == kTriangleFan && count == 4 && set.GetFormat() == kVertexFormat2d) {
    AddQuad(static_cast<const TLitVertex*>(set.GetVertices()));
    return;
  }
  if (count > mCapacity) {
    DrawOversized(type, set, nullptr, 0);
    return;
  }
  if (type == kTriangleList) {
    UseKind(TBatchKind::kPlain);
    if (mVertexCount + count > mCapacity) Flush();
    MakeRoom(size_t(count) * size_t(mStride));
    CopyIn(set.GetVertices(), count, mWritePosition);
    mWritePosition += count * mStride;
    mVertexCount += count;
    mPending = true;
    return;
  }
  // Strips, fans and lines cannot be appended to a triangle list. After the flush the write
  // position is 0, so the set is copied to the start and drawn alone.
  Flush();
  MakeRoom(size_t(count) * size_t(mStride));
  uint8_t* copy = CopyIn(set.GetVertices(), count, 0);
  TouchTexture();
  mBackend->DrawVertices(type, TVertexSet(set, copy));
  BatchMemoryDrawn();
}

void TDrawCache::AddQuad(const TLitVertex* quad) {
  if (mQuadIndices.empty() || mCapacity < 4) {
    // Before Init: as the two triangles of a plain list.
    TLitVertex list[6];
    // The four corners become six vertices in the order 0, 1, 2, 0, 2, 3. The list type keeps
    // AddVertices from coming back here.
    for (int i = 0; i < 6; ++i) list[i] = quad[kQuadOrder[i]];
    AddVertices(kTriangleList, TVertexSet(list, 6, kVertexFormat2d));
    return;
  }
  // A batch of quads starts empty and grows by four vertices, so quad q begins at vertex 4 * q, as
  // the index pattern expects.
  UseKind(TBatchKind::kQuads);
  if (mVertexCount + 4 > mCapacity) Flush();
  MakeRoom(4 * sizeof(TLitVertex));
  uint8_t* out = BatchMemory() + mWritePosition;
  std::memcpy(out, quad, 4 * sizeof(TLitVertex));
  Remap(out, 4);
  mWritePosition += 4 * mStride;
  mVertexCount += 4;
  mPending = true;
}

void TDrawCache::AddIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount) {
  SetFormat(set.GetFormat());
  const int count = set.GetCount();
  if (count <= 0 || !set.GetVertices() || !indices || indexCount <= 0 || mStride == 0) return;
  if (count > mCapacity) {
    DrawOversized(type, set, indices, indexCount);
    return;
  }
  // An index list longer than the index buffer is also drawn alone, straight from the caller's
  // indices.
  if (type != kTriangleList || indexCount > mIndexCapacity) {
    Flush();
    MakeRoom(size_t(count) * size_t(mStride));
    uint8_t* copy = CopyIn(set.GetVertices(), count, 0);
    TouchTexture();
    mBackend->DrawIndexedVertices(type, TVertexSet(set, copy), indices, indexCount);
    BatchMemoryDrawn();
    return;
  }
  UseKind(TBatchKind::kIndexed);
  if (mVertexCount + count > mCapacity || mIndexCount + indexCount > mIndexCapacity) Flush();
  MakeRoom(size_t(count) * size_t(mStride));
  uint16_t* out = mIndices.data() + mIndexCount;
  // Taken after the flushes above, which may have reset the count. With 10 vertices in the batch,
  // the set's index 3 becomes 13; the capacity check keeps the sum within 16 bits for indices
  // below the set's count.
  const auto base = static_cast<uint16_t>(mVertexCount);
  if (base == 0)
    std::memcpy(out, indices, size_t(indexCount) * sizeof(uint16_t));
  else
    for (int i = 0; i < indexCount; ++i) out[i] = static_cast<uint16_t>(indices[i] + base);
  CopyIn(set.GetVertices(), count, mWritePosition);
  mWritePosition += count * mStride;
  mVertexCount += count;
  mIndexCount += indexCount;
  mPending = true;
}

void TDrawCache::Flush() {
  mRemapTexture = nullptr;
  if (!mPending) {
    // A loan nothing was batched into is given up too, so the next batch asks for memory under the
    // current format.
    BatchMemoryDrawn();
    return;
  }
  mPending = false;
  mBatch.SetVertices(mBatchMemory);
  mBatch.SetCount(mVertexCount);
  TouchTexture();
  switch (mKind) {
    case TBatchKind::kIndexed:
      mBackend->DrawIndexedVertices(kTriangleList, mBatch, mIndices.data(), mIndexCount);
      mIndexCount = 0;
      break;
    case TBatchKind::kQuads:
      // Six indices for each four vertices: 12 vertices are 3 quads and use the first 18 entries
      // of the pattern.
      mBackend->DrawIndexedVertices(kTriangleList, mBatch, mQuadIndices.data(), mVertexCount / 4 * 6);
      break;
    case TBatchKind::kPlain:
      mBackend->DrawVertices(kTriangleList, mBatch);
      break;
  }
  BatchMemoryDrawn();
  mWritePosition = 0;
  mVertexCount = 0;
}
