/*
 * Turns the live records of a particle system into quads and hands them to the renderer in
 * batches. Render passes each record to BuildQuad, which writes corners into a vertex array common
 * to the renderers of the process; DrawWritten sends off what has gathered when the batch is full,
 * when the animation frame changes and at the end. Each batch starts again at vertex 0, so it has
 * to be drawn before the next one is written. The constructor and destructor count the renderers,
 * and the last one to go frees the arrays.
 */
#include "core/particles/2dparticlerenderer.h"

#include <algorithm>
#include <cmath>

#include "core/anim/animatedtexture.h"
#include "core/particles/particlefunction.h"
#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/settings/settings.h"

namespace {

// The most particles a system holds; the shared arrays never grow past
// room for twice that.
constexpr int32_t kMaxParticles = 16384;

const float kCornerUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Two triangles of a quad from its four corners, for drawing without indices.
const int kTriangleCorners[6] = {0, 1, 2, 1, 3, 2};

struct TSharedBuffers {
  std::vector<TLitVertex> vertices;
  std::vector<uint16_t> indices;
  // Live renderers; the destructor that brings this to 0 frees both arrays.
  int32_t renderers = 0;
};

TSharedBuffers& Shared() {
  static TSharedBuffers buffers;
  return buffers;
}

// Without indices the two corners on the shared diagonal are written twice, hence 6 instead of 4.
int32_t VerticesPerParticle(bool indexedOff) { return indexedOff ? 6 : 4; }

// pColor packed as TColor32 does it, its alpha byte then times the opacity.
// Channels within 0..1 (nearly always) take the short way to the same bytes.
TColor32 ParticleColour(const float* rgba, float opacity) {
  TColor32 colour;
  auto inRange = [](float v) { return v >= 0.0f && v <= 1.0f; };
  // A NaN channel fails both comparisons and so takes the long way.
  if (inRange(rgba[0]) && inRange(rgba[1]) && inRange(rgba[2]) && inRange(rgba[3])) {
    // Truncates, does not round: 0.5 gives 127.5 and so 127.
    auto byte = [](float v) { return uint32_t(static_cast<double>(v) * 255.0); };
    colour.argb = byte(rgba[3]) << 24 | byte(rgba[0]) << 16 | byte(rgba[1]) << 8 | byte(rgba[2]);
  } else {
    colour = TColor32(TColor(rgba[0], rgba[1], rgba[2], rgba[3]));
  }
  if (opacity != 1.0f) {
    double alpha = std::trunc(colour.GetAlpha() * static_cast<double>(opacity));
    // Alpha 255 at opacity 0.5 gives 127; an opacity of 2 is held at 255, and a NaN gives 0. The
    // clamp comes before the cast because casting an out-of-range double to int is undefined.
    colour.SetAlpha(std::isnan(alpha) ? 0 : static_cast<int>(std::clamp(alpha, 0.0, 255.0)));
  }
  return colour;
}

}  // namespace

T2dParticleRenderer::T2dParticleRenderer() {
  mIndexedDrawingOff = GetConfig("brokenindexedverts").ToInt() != 0;
  ++Shared().renderers;
}

T2dParticleRenderer::~T2dParticleRenderer() {
  TSharedBuffers& shared = Shared();
  if (--shared.renderers == 0) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<TLitVertex>().swap(shared.vertices);
    std::vector<uint16_t>().swap(shared.indices);
  }
}

int32_t T2dParticleRenderer::GetVertexCapacity() { return static_cast<int32_t>(Shared().vertices.size()); }
int32_t T2dParticleRenderer::GetIndexCount() { return static_cast<int32_t>(Shared().indices.size()); }

const TString& T2dParticleRenderer::GetChannelDeclarations() const {
  // The sizes add up to kChannelFloats (2 + 2 + 1 + 4 + 1 = 10). BuildQuad and Render read the
  // record by fixed offsets, and mChannelDefaults follows the same layout, so a change of order or
  // size here has to be made in all of them.
  static const TString text(
      "pPosition = Allocate(2);\npUp = Allocate(2);\npScale = Allocate(1);\npColor = Allocate(4);\n"
      "pFrame = Allocate(1);\n");
  return text;
}

void T2dParticleRenderer::SetImage(const std::shared_ptr<TTexture>& texture) {
  mImage = texture;
  if (texture) mImageSize = TVec2(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
}

void T2dParticleRenderer::SetOption(const TString& name, const float* values) {
  int32_t mode = 0;
  // A missing value, or one TruncToInt turns down, leaves the blend mode as it was.
  if (name == "blendmode" && values && TruncToInt(values[0], mode)) mBlendMode = mode;
}

void T2dParticleRenderer::EnsureBuffers(int32_t n) {
  n = std::clamp(n, 0, kMaxParticles);
  TSharedBuffers& shared = Shared();
  const int32_t per = VerticesPerParticle(mIndexedDrawingOff);
  // Tests for n particles but allocates for 2n: with indices, n = 100 needs 400 vertices and gets
  // 800, so nothing is allocated again until n passes 200. The assign below wipes what was
  // written, so this has to run before a draw's first quad.
  if (static_cast<int32_t>(shared.vertices.size()) >= n * per) return;
  shared.vertices.assign(static_cast<size_t>(per) * 2 * static_cast<size_t>(n), TLitVertex());
  for (size_t v = 0; v < shared.vertices.size(); ++v) {
    size_t corner = v % static_cast<size_t>(per);
    const float* uv = kCornerUv[mIndexedDrawingOff ? kTriangleCorners[corner] : corner];
    shared.vertices[v].u = uv[0];
    shared.vertices[v].v = uv[1];
  }
  std::vector<uint16_t>().swap(shared.indices);
  if (mIndexedDrawingOff) return;
  // Each draw restarts at vertex 0, so one draw's worth of indices serves all.
  const int32_t quads = std::min(2 * n, kMaxQuadsPerDraw);
  // With at most 16383 quads the highest index is 4 * 16382 + 3 = 65531, which still fits 16 bits.
  shared.indices.resize(static_cast<size_t>(quads) * 6);
  for (int32_t q = 0; q < quads; ++q) {
    // First vertex of the quad. Quad 1 gets 4, 5, 6, 5, 7, 6, the pattern of kTriangleCorners
    // moved up by 4.
    auto e = static_cast<uint16_t>(4 * q);
    uint16_t* out = shared.indices.data() + static_cast<size_t>(q) * 6;
    out[0] = e;
    out[1] = static_cast<uint16_t>(e + 1);
    out[2] = static_cast<uint16_t>(e + 2);
    out[3] = static_cast<uint16_t>(e + 1);
    out[4] = static_cast<uint16_t>(e + 3);
    out[5] = static_cast<uint16_t>(e + 2);
  }
}

void T2dParticleRenderer::BuildQuad(TLitVertex* vertices, const float* record, const TVec3& centreOffset,
                                    float opacity) const {
  const float sx = mImageSize.x * record[4], sy = mImageSize.y * record[4];
  const float cx = record[0] + centreOffset.x, cy = record[1] + centreOffset.y;
  // The up vector is used as it comes, so its length scales the quad too. With the default (0,
  // -1), a 32 x 16 image at scale 1 centred on (100, 50) gets its first corner at (84, 42) and its
  // last at (116, 58).
  const float ux = record[2], uy = record[3];
  const TColor32 colour = ParticleColour(record + 5, opacity);
  // x = C.x - uy S.x ox - ux S.y oy and y = C.y - uy S.y oy + ux S.x ox with
  // the offsets +-0.5: halving and the signs are exact, so the products are
  // taken once and each corner's sum is the same float.
  const float a = uy * sx * 0.5f, b = ux * sy * 0.5f, c = uy * sy * 0.5f, d = ux * sx * 0.5f;
  const float z = centreOffset.z;
  auto corner = [&](TLitVertex& v, float x, float y, float u, float w) {
    v.position.x = x;
    v.position.y = y;
    v.position.z = z;
    v.color = colour;
    v.u = u;
    v.v = w;
  };
  corner(vertices[0], cx + a + b, cy + c - d, 0, 0);
  corner(vertices[1], cx - a + b, cy + c + d, 1, 0);
  corner(vertices[2], cx + a - b, cy - c - d, 0, 1);
  corner(vertices[3], cx - a - b, cy - c + d, 1, 1);
}

void T2dParticleRenderer::DrawWritten(int32_t quads) {
  // Render gets here with 0 when the first record sets its frame, and when the last batch was just
  // full.
  if (quads <= 0) return;
  TRenderer* renderer = FindRenderer();
  if (!renderer) return;
  TSharedBuffers& shared = Shared();
  if (mIndexedDrawingOff) {
    renderer->DrawVertices(kTriangleList, TVertexSet(shared.vertices.data(), quads * 6));
    return;
  }
  renderer->DrawIndexedVertices(kTriangleList, TVertexSet(shared.vertices.data(), quads * 4), shared.indices.data(),
                                quads * 6);
}

void T2dParticleRenderer::Render(const TVec3& origin, float opacity, const TQzLinkList<float*>& live,
                                 int32_t capacity) {
  if (capacity <= 0) return;
  TRenderer* renderer = FindRenderer();
  if (!renderer) return;
  auto effect = std::dynamic_pointer_cast<TBasicEffect>(renderer->Get2dEffect());
  if (!effect) return;
  EnsureBuffers(capacity);
  TSharedBuffers& shared = Shared();
  const int32_t per = VerticesPerParticle(mIndexedDrawingOff);
  // A batch is limited by the draw call and by the array. 20000 live particles go out as 16383 and
  // then 3617.
  const int32_t room =
      std::min<int32_t>(kMaxQuadsPerDraw, static_cast<int32_t>(shared.vertices.size()) / per);
  if (room <= 0) return;
  effect->SetTexture(mImage);
  effect->SetBlendMode(mBlendMode);

  const TVec3 base(origin.x - 0.5f, origin.y - 0.5f, origin.z);
  std::shared_ptr<TAnimatedTexture> animated = CastToAnimatedTexture(mImage);
  TPoint registration0;
  float w0 = 0, h0 = 0;
  // -1 makes a first record of frame 0 still set the frame and the image size.
  int32_t currentFrame = -1;
  if (animated) {
    registration0 = animated->GetFrameRegistration(0);
    TRect rect0 = animated->GetFrameRect(0);
    w0 = static_cast<float>(rect0.right - rect0.left);
    h0 = static_cast<float>(rect0.bottom - rect0.top);
  }
  TVec2 shift;
  int32_t written = 0;
  TLitVertex quad[4];
  for (float* record : live) {
    if (!record) continue;
    TVec3 offset = base;
    if (animated) {
      int32_t frame = 0;
      if (!TruncToInt(record[9], frame)) frame = 0;
      if (frame != currentFrame) {
        // The quads gathered so far belong to the old frame, so they are drawn before SetFrame
        // changes the image. Records that alternate between frames therefore cost a draw call
        // each.
        DrawWritten(written);
        written = 0;
        animated->SetFrame(frame);
        currentFrame = frame;
        TPoint registration = animated->GetFrameRegistration(frame);
        shift = TVec2(static_cast<float>(int64_t(registration0.x) - registration.x),
                      static_cast<float>(int64_t(registration0.y) - registration.y));
        mImageSize = TVec2(static_cast<float>(animated->GetWidth()), static_cast<float>(animated->GetHeight()));
      }
      const float s = record[4];
      // Keeps the registration point where frame 0 has it. With frame 0 32 wide and registered at
      // 10, and this frame 48 wide and registered at 14, the centre moves by -4 + 8 = 4 at scale
      // 1; the point then lies 6 left of the particle in both. z is 1 here, whatever the origin's.
      offset = TVec3(base.x + s * shift.x + s * (mImageSize.x - w0) / 2,
                     base.y + s * shift.y + s * (mImageSize.y - h0) / 2, 1.0f);
    }
    TLitVertex* at = shared.vertices.data() + static_cast<size_t>(written) * static_cast<size_t>(per);
    if (mIndexedDrawingOff) {
      BuildQuad(quad, record, offset, opacity);
      // BuildQuad gives four corners, so they are built aside and spread over the six vertices of
      // two triangles.
      for (int k = 0; k < 6; ++k) at[k] = quad[kTriangleCorners[k]];
    } else {
      BuildQuad(at, record, offset, opacity);
    }
    if (++written == room) {
      DrawWritten(written);
      written = 0;
    }
  }
  DrawWritten(written);
  effect->SetBlendMode(0);
  effect->SetAlphaTestThreshold(1);
}
