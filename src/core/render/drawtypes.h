#pragma once
// The shared drawing types: the three vertex layouts the device reads, the
// vertex-set handle given to the draw calls, the primitive numbering and the
// parameters of one sprite or texture draw.
#include <cstdint>

#include "core/base/mathtypes.h"

// Vertex formats: 0 TVertex (lit by the device's lights), 1 and 2 TLitVertex
// (2 is the format of all 2D drawing), 3 TTransformedLitVertex (target pixels).
enum TVertexFormat : int32_t {
  kVertexFormatNormal = 0,
  kVertexFormatLit = 1,
  kVertexFormat2d = 2,
  kVertexFormatTransformed = 3,
};

// Colours are packed A8R8G8B8 words (bytes B, G, R, A).
struct TVertex {
  TVec3 position;
  TVec3 normal;
  float u = 0, v = 0;
};

struct TLitVertex {
  TVec3 position;
  TColor32 color;
  float u = 0, v = 0;
};

struct TTransformedLitVertex {
  TVec3 position;  // target pixels x, y and depth
  float rhw = 0;
  TColor32 color;
  float u = 0, v = 0;
};

static_assert(sizeof(TVertex) == 32 && sizeof(TLitVertex) == 24 && sizeof(TTransformedLitVertex) == 28);

// Bytes per vertex of a format and where its texture coordinates sit; 0 for
// an unknown format.
int VertexStride(int format);
int TexCoordOffset(int format);

// Primitive types, numbered as the device numbers them.
enum TPrimitiveType : int32_t {
  kPointList = 1,
  kLineList = 2,
  kLineStrip = 3,
  kTriangleList = 4,
  kTriangleStrip = 5,
  kTriangleFan = 6,
};

// Primitives drawn from n vertices: n, n / 2, n - 1, n / 3, n - 2, n - 2
// (never below 0; 0 for an unknown type).
int PrimitiveCount(int type, int vertexCount);

// A handle on a vertex array of one format. It never owns the vertices.
class TVertexSet {
 public:
  TVertexSet(const TVertex* vertices, int count) : TVertexSet(kVertexFormatNormal, vertices, count) {}
  TVertexSet(const TLitVertex* vertices, int count, int format = kVertexFormat2d)
      : TVertexSet(format, vertices, count) {}
  TVertexSet(const TTransformedLitVertex* vertices, int count)
      : TVertexSet(kVertexFormatTransformed, vertices, count) {}
  TVertexSet(int format, const void* vertices, int count) : mFormat(format), mVertices(vertices), mCount(count) {}
  // The same format and count over another vertex array.
  TVertexSet(const TVertexSet& other, const void* vertices)
      : mFormat(other.mFormat), mVertices(vertices), mCount(other.mCount) {}
  TVertexSet(const TVertexSet&) = default;
  TVertexSet& operator=(const TVertexSet&) = default;

  int GetFormat() const { return mFormat; }
  const void* GetVertices() const { return mVertices; }
  int GetCount() const { return mCount; }
  void SetCount(int count) { mCount = count; }
  void SetFormat(int format) { mFormat = format; }
  void SetVertices(const void* vertices) { mVertices = vertices; }

 private:
  int32_t mFormat;
  const void* mVertices;
  int32_t mCount;
};

// Flags of a draw.
enum TDrawFlags : int32_t {
  kDrawMirrorX = 0x01,
  kDrawMirrorY = 0x02,
  kDrawSourceRect = 0x04,      // draw only the source rectangle
  kDrawByOrigin = 0x08,        // the transform places the origin, not the centre
  kDrawMirrorInBox = 0x10,     // mirror inside the picture's box
  kDrawSourceTurned = 0x20,    // the source rectangle is stored a quarter turn round
};

// The parameters of one draw, copied by value.
struct TDrawParams {
  TMat3 transform;   // row-vector 2D transform; row 2 the translation
  TVec2 origin;      // the picture point the transform places (kDrawByOrigin)
  TColor color{1, 1, 1, 1};
  float alpha = 1.0f;
  TRect sourceRect;  // texture pixels (kDrawSourceRect)
  int32_t flags = 0;
  int32_t blendMode = -1;  // -1 inherits

  TDrawParams() = default;
  // At the position, scaled uniformly (when the scale is not exactly 1).
  TDrawParams(const TVec2& position, float alpha, float scale = 1.0f, int32_t flags = 0);

  // The parameters of a child drawn under this parent: transforms compose
  // (the parent's last), alphas multiply, the parent's mirror bits toggle the
  // child's, and an inheriting blend mode takes the parent's.
  TDrawParams Combine(const TDrawParams& parent) const;
};
