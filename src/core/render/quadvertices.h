#pragma once
// The four vertices of a textured quad, corners in the order top-left,
// top-right, bottom-right, bottom-left, at depth 0.1, in one colour: red,
// green and blue x 255 truncated, alpha x 255 truncated and kept in 0..255.
// Texture coordinates come from the top-left (t0) and bottom-right (t1)
// points.
#include "core/base/mathtypes.h"
#include "core/render/drawtypes.h"

void BuildQuadVertices(TLitVertex out[4], const TVec2 corners[4], const TVec2 texCoords[2], float alpha,
                       const TColor& color);
// The same with each corner first transformed by the matrix and moved by the offset.
void BuildQuadVerticesTransformed(const TVec2& offset, TLitVertex out[4], const TVec2 corners[4],
                                  const TVec2 texCoords[2], const TMat3& transform, float alpha, const TColor& color);
