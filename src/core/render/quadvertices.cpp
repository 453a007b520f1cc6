/*
 * Builds the four lit vertices of a quad; both public functions share Fill and differ only in the
 * function that places each corner.
 */
#include "core/render/quadvertices.h"

#include <algorithm>

namespace {

// Opacity comes from alpha alone and color.alpha is not read; an alpha of 0.5 gives 127, 1.5 gives
// 255.
TColor32 QuadColor(float alpha, const TColor& color) {
  const int a = std::clamp(int(alpha * 255.0f), 0, 255);
  return TColor32(int(color.red * 255.0f), int(color.green * 255.0f), int(color.blue * 255.0f), a);
}

template <typename Place>
void Fill(TLitVertex out[4], const TVec2 corners[4], const TVec2 texCoords[2], float alpha, const TColor& color,
          Place place) {
  const TColor32 packed = QuadColor(alpha, color);
  // With texture points (0, 0) and (1, 1) the corners get (0, 0), (1, 0), (1, 1) and (0, 1),
  // matching their clockwise order.
  const float us[4] = {texCoords[0].x, texCoords[1].x, texCoords[1].x, texCoords[0].x};
  const float vs[4] = {texCoords[0].y, texCoords[0].y, texCoords[1].y, texCoords[1].y};
  for (int i = 0; i < 4; ++i) {
    out[i] = TLitVertex();
    out[i].position = TVec3(place(corners[i]), 0.1f);
    out[i].color = packed;
    out[i].u = us[i];
    out[i].v = vs[i];
  }
}

}  // namespace

void BuildQuadVertices(TLitVertex out[4], const TVec2 corners[4], const TVec2 texCoords[2], float alpha,
                       const TColor& color) {
  Fill(out, corners, texCoords, alpha, color, [](const TVec2& corner) { return corner; });
}

void BuildQuadVerticesTransformed(const TVec2& offset, TLitVertex out[4], const TVec2 corners[4],
                                  const TVec2 texCoords[2], const TMat3& transform, float alpha, const TColor& color) {
  // The offset is added last, so the matrix neither turns nor scales it.
  Fill(out, corners, texCoords, alpha, color,
       [&](const TVec2& corner) { return corner * transform + offset; });
}
