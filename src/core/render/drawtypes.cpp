/*
 * Gives the batcher the byte layout of vertex formats, counts the primitives in a draw, and builds
 * and nests draw parameters. An unknown format or type yields 0.
 */
#include "core/render/drawtypes.h"

#include <algorithm>

int VertexStride(int format) {
  switch (format) {
    case kVertexFormatNormal: return 32;
    case kVertexFormatLit:
    case kVertexFormat2d: return 24;
    case kVertexFormatTransformed: return 28;
  }
  return 0;
}

int TexCoordOffset(int format) {
  switch (format) {
    case kVertexFormatNormal: return 24;
    case kVertexFormatLit:
    case kVertexFormat2d: return 16;
    case kVertexFormatTransformed: return 20;
  }
  return 0;
}

int PrimitiveCount(int type, int n) {
  switch (type) {
    case kPointList: return n;
    case kLineList: return n / 2;
    // Five points make four joined lines; the lower bound keeps an empty strip from giving -1.
    case kLineStrip: return std::max(n - 1, 0);
    case kTriangleList: return n / 3;
    case kTriangleStrip:
    case kTriangleFan: return std::max(n - 2, 0);
  }
  return 0;
}

TDrawParams::TDrawParams(const TVec2& position, float alpha_, float scale, int32_t flags_)
    : alpha(alpha_), flags(flags_) {
  if (scale != 1.0f) transform.Scale(scale);
  // Set after scaling, so the position itself is not scaled.
  transform.r[2] = TVec3(position.x, position.y, 1.0f);
}

TDrawParams TDrawParams::Combine(const TDrawParams& parent) const {
  TDrawParams child = *this;
  child.transform = transform * parent.transform;
  child.alpha = alpha * parent.alpha;
  // Mirroring cancels out: a mirrored child of a parent mirrored on the same axis is drawn
  // unmirrored. The parent's other flags are not inherited.
  child.flags = flags ^ (parent.flags & (kDrawMirrorX | kDrawMirrorY));
  if (child.blendMode == -1) child.blendMode = parent.blendMode;
  return child;
}
