/*
 * Gives the sizes of pixels, vertices and primitives, pixel sizes looked up in the format table
 * and the others from switches; a value they do not know gives 0.
 */
#include "system/gfx/gfxtypes.h"

#include "system/gfx/pixelformats.h"

namespace sys::gfx {

int BytesPerPixel(PixelFormat format) {
  const GlFormat* found = FindGlFormat(format);
  return found ? found->bytes : 0;
}

int VertexStride(VertexFormat format) {
  switch (format) {
    case VertexFormat::PositionNormalTex: return 32;
    case VertexFormat::PositionColorTex: return 24;
    case VertexFormat::TransformedColorTex: return 28;
  }
  return 0;
}

int VerticesForPrimitives(PrimitiveType type, int count) {
  // Checked first because strips and fans add to the count: a strip of 0 triangles would otherwise
  // ask for 2 vertices.
  if (count <= 0) return 0;
  switch (type) {
    case PrimitiveType::PointList: return count;
    case PrimitiveType::LineList: return count * 2;
    case PrimitiveType::LineStrip: return count + 1;
    case PrimitiveType::TriangleList: return count * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan: return count + 2;
  }
  return 0;
}

}  // namespace sys::gfx
