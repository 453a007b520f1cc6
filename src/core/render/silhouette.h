#pragma once
// TSilhouette: the outline of a lit triangle mesh as seen from the current
// camera, as screen-space quads of a given width and colour. Each vertex gets
// a facing value, the cosine between the view ray and its normal; where it
// changes sign along a triangle's edges, the two crossing points make one
// segment, widened into two triangles. The inking effect draws with it.
#include <cstdint>

#include "core/base/mathtypes.h"
#include "core/render/drawtypes.h"

class TSilhouette {
 public:
  // Takes the renderer's world, view and projection matrices and its
  // viewport as they are now.
  TSilhouette(float width, const TColor& color);
  virtual ~TSilhouette() = default;

  // The outline of the triangles that the primitive type (4 list, 5 strip,
  // 6 fan; other types make none) forms over the indices, or over the
  // vertices in order without them: six vertices of the 2D format a segment,
  // in viewport pixels with z = 0, ready to draw as a triangle list. count
  // gets their number. The array belongs to the calling thread and stays
  // valid until its next BuildLines.
  //
  // A triangle with an index outside the vertices, or with a corner at the
  // eye, gives nothing; so does a segment that ends at or behind the eye
  // (w <= 0) or shrinks to a point on the screen.
  const TLitVertex* BuildLines(const TVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                               int& count, int type = kTriangleList);

 private:
  // Appends the quad of the segment from a to b (model space), if it can
  // be drawn.
  void AddSegment(const TVec3& a, const TVec3& b);

  float mWidth;
  TMat4 mWorldView;
  TMat4 mTransform;  // world x view x projection
  TColor32 mColor;
  TRect mViewport;
};
