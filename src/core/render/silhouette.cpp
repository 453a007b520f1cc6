#include "core/render/silhouette.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/render/renderer.h"

namespace {

// The work storage, kept per thread rather than for the whole process: it is
// reused from draw to draw without allocating, and silhouettes built on two
// threads (a loader or a fuzzer beside the main thread) never share it.
struct TSilhouetteWork {
  std::vector<float> facing;
  std::vector<uint8_t> side;  // kFront, kBack or kNeither, per vertex
  std::vector<TLitVertex> lines;
};

// Which way a vertex faces, so that the many triangles whose corners all
// face the same way are passed over with one comparison.
enum : uint8_t { kBack, kFront, kNeither };

TSilhouetteWork& Work() {
  thread_local TSilhouetteWork work;
  return work;
}

// Opposite signs, 0 counting as facing the eye. A value that is not a number
// (a corner at the eye, a broken vertex) crosses nothing, so its triangle
// has at most one crossing and gives no segment.
bool Crosses(float a, float b) { return (a >= 0.0f && b < 0.0f) || (a < 0.0f && b >= 0.0f); }

// Corner k of triangle t among the elements of a list, strip or fan.
int Corner(int type, int t, int k) {
  switch (type) {
    case kTriangleStrip:
      return t + k;
    case kTriangleFan:
      return k == 0 ? 0 : t + k;
    default:
      return 3 * t + k;
  }
}

}  // namespace

TSilhouette::TSilhouette(float width, const TColor& color) : mWidth(width), mColor(color) {
  TRenderer* renderer = GetRenderer();
  mWorldView = renderer->GetWorldMatrix() * renderer->GetViewMatrix();
  mTransform = mWorldView * renderer->GetProjectionMatrix();
  mViewport = renderer->GetViewport();
}

const TLitVertex* TSilhouette::BuildLines(const TVertex* vertices, int vertexCount, const uint16_t* indices,
                                          int indexCount, int& count, int type) {
  TSilhouetteWork& work = Work();
  work.lines.clear();
  count = 0;
  if (!vertices || vertexCount <= 0) return work.lines.data();
  const bool triangles = type == kTriangleList || type == kTriangleStrip || type == kTriangleFan;
  const int elements = indices ? indexCount : vertexCount;
  const int triangleCount = triangles ? PrimitiveCount(type, elements) : 0;

  const TVec3 eye = TVec3(0, 0, 0) * mWorldView.Inverse();
  if (work.facing.size() < size_t(vertexCount)) {
    work.facing.resize(size_t(vertexCount));
    work.side.resize(size_t(vertexCount));
  }
  float* facing = work.facing.data();
  uint8_t* side = work.side.data();
  for (int i = 0; i < vertexCount; ++i) {
    const TVec3 ray = vertices[i].position - eye;
    const float length = ray.Length();
    facing[i] = length > 0.0f ? Dot(ray, vertices[i].normal) / length : std::numeric_limits<float>::quiet_NaN();
    side[i] = facing[i] >= 0.0f ? kFront : facing[i] < 0.0f ? kBack : kNeither;
  }

  for (int t = 0; t < triangleCount; ++t) {
    int corner[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const int element = Corner(type, t, k);
      corner[k] = indices ? indices[element] : element;
      inside = inside && corner[k] < vertexCount;
    }
    if (!inside) continue;
    if (side[corner[0]] == side[corner[1]] && side[corner[1]] == side[corner[2]]) continue;
    TVec3 points[2];
    int crossings = 0;
    for (int k = 0; k < 3 && crossings <= 2; ++k) {
      const int from = corner[k], to = corner[(k + 1) % 3];
      const float a = facing[from], b = facing[to];
      if (!Crosses(a, b)) continue;
      if (crossings < 2) {
        const float sum = std::fabs(a) + std::fabs(b);
        points[crossings] =
            vertices[from].position * (std::fabs(b) / sum) + vertices[to].position * (std::fabs(a) / sum);
      }
      ++crossings;
    }
    if (crossings == 2) AddSegment(points[0], points[1]);
  }
  count = int(work.lines.size());
  return work.lines.data();
}

void TSilhouette::AddSegment(const TVec3& a, const TVec3& b) {
  const float width = float(mViewport.GetWidth()), height = float(mViewport.GetHeight());
  TVec2 ends[2];
  const TVec3* points[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const TVec4 clip = TVec4(*points[i], 1.0f) * mTransform;
    // At or behind the eye the division flips or blows up the point.
    if (!(clip.w > 0.0f)) return;
    ends[i] = TVec2((clip.x / clip.w + 1.0f) * 0.5f * width, (1.0f - clip.y / clip.w) * 0.5f * height);
  }
  TVec2 along = ends[1] - ends[0];
  const float length = std::sqrt(along.x * along.x + along.y * along.y);
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  along *= 1.0f / length;
  const TVec2 n = TVec2(-along.y, along.x) * (mWidth * 0.5f);
  const TVec2 quad[6] = {ends[0] - n, ends[0] + n, ends[1] + n, ends[1] + n, ends[1] - n, ends[0] - n};
  std::vector<TLitVertex>& lines = Work().lines;
  for (const TVec2& corner : quad) {
    TLitVertex& vertex = lines.emplace_back();
    vertex.position = TVec3(corner, 0.0f);
    vertex.color = mColor;
  }
}
