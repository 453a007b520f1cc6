// Normals for the vertices of a mesh that come without one.
#include <vector>

#include "core/models/mesh.h"

void TMeshImpl::GenerateNormals() {
  if (mPrimitiveType != kTriangleList && mPrimitiveType != kTriangleStrip && mPrimitiveType != kTriangleFan) return;
  TVertex* vertices = mVertices.get();
  if (!vertices) return;
  std::vector<bool> given(mVertexCount);
  bool allGiven = true;
  for (int i = 0; i < mVertexCount; ++i) {
    given[i] = vertices[i].normal != TVec3();
    allGiven = allGiven && given[i];
  }
  if (allGiven) return;

  auto addFace = [&](int a, int b, int c) {
    // Create turns such meshes away; this keeps other builders' meshes in bounds.
    if (a >= mVertexCount || b >= mVertexCount || c >= mVertexCount) return;
    // Not normalised: a face counts by its area.
    const TVec3 face = Cross(vertices[b].position - vertices[a].position, vertices[c].position - vertices[a].position);
    for (int corner : {a, b, c})
      if (!given[corner]) vertices[corner].normal += face;
  };
  const std::vector<uint16_t>& idx = mIndices;
  for (size_t i = 0; i + 2 < idx.size();) {
    switch (mPrimitiveType) {
      case kTriangleList:
        addFace(idx[i], idx[i + 1], idx[i + 2]);
        i += 3;
        break;
      case kTriangleStrip:
        // Every second strip triangle runs the other way round; swapping two
        // corners keeps its face normal on the strip's side.
        if (i % 2 == 0)
          addFace(idx[i], idx[i + 1], idx[i + 2]);
        else
          addFace(idx[i + 1], idx[i], idx[i + 2]);
        ++i;
        break;
      default:
        addFace(idx[0], idx[i + 1], idx[i + 2]);
        ++i;
        break;
    }
  }
  for (int i = 0; i < mVertexCount; ++i)
    if (!given[i]) vertices[i].normal.Normalize();
}
