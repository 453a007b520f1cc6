#pragma once
// TDrawCache: the 2D batcher. It collects the vertices of consecutive draws
// into one buffer and sends them to the device as one triangle list, so that
// runs of draws with unchanged state cost one device draw. Quads (fans of
// four 2D vertices) keep their four vertices and are drawn indexed, as the
// triangles (0, 1, 2) and (0, 2, 3) of each, through one index pattern made
// once for every batch of quads. While copying it maps texture coordinates
// into the texture that is really bound (an atlas page, a padded texture).
// The front end flushes it before every state change that affects batched
// vertices; it flushes itself when the format changes, when it is full, and
// between batches of plain lists, indexed lists and quads. Where the back end
// lends memory of the device's, each batch is written there and drawn from
// it in place; otherwise into the batcher's own buffer.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/render/drawtypes.h"
#include "core/render/rendererbackend.h"

class TTexture;
struct TRendererData;

class TDrawCache {
 public:
  static constexpr int kMaxVertices = 65535;  // the reach of 16-bit indices
  static constexpr int kMaxBufferBytes = 2 * 1024 * 1024;

  TDrawCache(TRendererData* state, TRendererBackend* backend);
  virtual ~TDrawCache() = default;
  TDrawCache(const TDrawCache&) = delete;
  TDrawCache& operator=(const TDrawCache&) = delete;

  // (Re)allocates the buffers for the current device; the buffer only grows.
  void Init();
  void AddVertices(int type, const TVertexSet& set);
  void AddIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int indexCount);
  // Draws the batch, if any.
  void Flush();
  void SetFormat(int format) {
    if (format != mBatch.GetFormat()) ChangeFormat(format);
  }

  int GetVertexCapacity() const { return mCapacity; }
  int GetBufferSize() const { return int(mBufferSize); }

 private:
  // What the batch holds; batches of different kinds never mix.
  enum class TBatchKind { kPlain, kIndexed, kQuads };

  // Flushes a batch of another kind and starts one of this kind.
  void UseKind(TBatchKind kind) {
    if (mKind == kind) return;
    Flush();
    mKind = kind;
  }
  void AddQuad(const TLitVertex* quad);
  // Where this batch's vertices go: memory the back end lends, or the
  // buffer. A loan is asked for anew after each draw, which may still be
  // reading what it took. Loans start small and grow: a batch that outgrows
  // its loan is drawn as it stands, and the next loans are twice as large.
  uint8_t* BatchMemory() {
    if (!mBatchMemory) StartBatchMemory(mLendBytes);
    return mBatchMemory;
  }
  void StartBatchMemory(size_t bytes);
  // Room for `bytes` more of vertices at the write position (which a draw
  // of the batch so far may move back to the start).
  void MakeRoom(size_t bytes);
  // The batch's memory was drawn from.
  void BatchMemoryDrawn() { mBatchMemory = nullptr; }
  // Copies count vertices to the write position (or the start) and maps
  // their texture coordinates; the caller's vertices stay as they are.
  uint8_t* CopyIn(const void* vertices, int count, int at);
  // A texture's transform stays as it is within a batch; it is asked once.
  void Remap(uint8_t* first, int count) {
    if (mBackend->GetTexture().get() != mRemapTexture) AskRemap();
    if (mRemapping) ApplyRemap(first, count);
  }
  void AskRemap();
  void ApplyRemap(uint8_t* first, int count);
  // A set too large for the buffer: drawn at once from a copy of its own.
  void DrawOversized(int type, const TVertexSet& set, const uint16_t* indices, int indexCount);
  void TouchTexture();
  void ChangeFormat(int format);

  TRendererData* mState;
  TRendererBackend* mBackend;
  // Not cleared: every byte drawn is written first, and with lent memory
  // its pages are never touched.
  std::unique_ptr<uint8_t[]> mBuffer;
  size_t mBufferSize = 0;
  uint8_t* mBatchMemory = nullptr;
  size_t mBatchBytes = 0;  // what mBatchMemory holds
  size_t mLendBytes = kFirstLendBytes;
  static constexpr size_t kFirstLendBytes = 64 * 1024;
  int mStride = 0;
  int mCapacity = 0;
  int mWritePosition = 0;
  bool mPending = false;
  int mVertexCount = 0;
  std::vector<uint16_t> mIndices;
  int mIndexCapacity = 0;
  int mIndexCount = 0;
  TBatchKind mKind = TBatchKind::kPlain;
  // 0, 1, 2, 0, 2, 3, then the same for 4 .. 7 and on, for the most quads a
  // batch holds.
  std::vector<uint16_t> mQuadIndices;
  // Format 4 is no format: the first real one is always a change.
  TVertexSet mBatch;
  bool mOversizeLogged = false;
  // The texture whose coordinate transform Remap last asked for, in this batch.
  TTexture* mRemapTexture = nullptr;
  bool mRemapping = false;
  float mRemap[4] = {};
};
