/*
 * Records what a renderer sends to its device and supplies textures that live in memory, so tests
 * can inspect both afterwards. FakeRenderer installs a factory for the back end, has the renderer
 * made afresh through it, and keeps plain pointers to the two. FakeBackend copies every draw into
 * a DrawCall together with the state, texture and transforms of that moment. FakeTexture plays one
 * of several texture kinds over a FakeData holding its sizes and pixels. The factory must be in
 * place before the renderer is made, and is removed only after the renderer is destroyed.
 */
#pragma once
// A recording back end and small texture kinds for the renderer's own tests.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/render/texturedata.h"
#include "support/testbackend.h"

namespace renderfakes {

// A snapshot of one draw. Vertices and indices are copies, so they stay readable after the
// caller's buffers are reused; indices is empty for a draw without them.
struct DrawCall {
  int type;
  int format;
  int count;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  std::shared_ptr<TTexture> texture;
  int32_t blendMode;
  // The wanted state and the transforms the draw went out with.
  TRenderState state;
  TMat4 world, view, projection;

  // Vertex i of a set of 2D vertices.
  TLitVertex Lit(int i) const {
    // Right only for draws whose format is laid out as TLitVertex, because the step is
    // sizeof(TLitVertex) and not the format's stride. The index is not checked against count.
    TLitVertex vertex;
    std::memcpy(&vertex, vertices.data() + size_t(i) * sizeof(TLitVertex), sizeof(vertex));
    return vertex;
  }

  // The texture coordinates of vertex i.
  std::pair<float, float> Uv(int i) const {
    float uv[2];
    // Uses the stride and texture coordinate offset of the recorded format, so it also works for
    // vertices that are not 2D. The format must have texture coordinates.
    std::memcpy(uv, vertices.data() + size_t(i) * VertexStride(format) + TexCoordOffset(format), sizeof(uv));
    return {uv[0], uv[1]};
  }
};

class FakeBackend : public TTestBackend {
 public:
  bool BeginDraw() override {
    // Counted before the answer is given, so a refused begin shows up here too, with no matching
    // end.
    ++begins;
    return beginSucceeds;
  }
  void EndDraw() override { ++ends; }
  bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture) override {
    // Recorded even when the call is about to fail; an empty list therefore means the back end was
    // never asked.
    targets.push_back(texture);
    return targetSucceeds;
  }
  void EndRenderTarget() override { ++targetEnds; }
  void ClearZBuffer(float) override { ++clears; }
  void SetViewport(const TRect& rect) override {
    viewport = rect;
    ++viewportCalls;
  }
  TRect GetViewport() override { return viewport; }
  void SetScissorRect(const TRect& rect) override { scissors.push_back(rect); }
  void FillRect(const TRect& rect, const TColor&, const std::shared_ptr<TTexture>& texture) override {
    // Both lists grow together, so entry i of fills belongs to entry i of fillTextures. The colour
    // is not kept.
    fills.push_back(rect);
    fillTextures.push_back(texture);
  }
  // Only the key is kept, in the order the options arrive.
  void SetOption(const TString& key, const TString&) override { options.push_back(std::string(key.View())); }
  uint32_t GetMaxPrimitiveCount() override { return maxPrimitives; }
  void DrawVertices(int type, const TVertexSet& set) override { Record(type, set, nullptr, 0); }
  void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int count) override {
    Record(type, set, indices, count);
  }

  // Shared by both draw calls; a null index pointer marks a draw without indices.
  void Record(int type, const TVertexSet& set, const uint16_t* indices, int count) {
    // The values follow the order in which DrawCall declares its members, so a new member needs
    // its place here as well.
    DrawCall call{type,
                  set.GetFormat(),
                  set.GetCount(),
                  {},
                  {},
                  GetTexture(),
                  Wanted().blendMode,
                  Wanted(),
                  GetTransform(kTransformWorld),
                  GetTransform(kTransformView),
                  GetTransform(kTransformProjection)};
    auto* bytes = static_cast<const uint8_t*>(set.GetVertices());
    // The set carries untyped vertices, so the number of bytes comes from the format's stride
    // times the count.
    call.vertices.assign(bytes, bytes + size_t(set.GetCount()) * VertexStride(set.GetFormat()));
    if (indices) call.indices.assign(indices, indices + count);
    draws.push_back(std::move(call));
  }

  bool beginSucceeds = true, targetSucceeds = true;
  int begins = 0, ends = 0, targetEnds = 0, clears = 0, viewportCalls = 0;
  // A test can lower this to see how the renderer behaves on a device with a smaller limit.
  uint32_t maxPrimitives = 1048575;
  TRect viewport;
  std::vector<TRect> scissors, fills;
  std::vector<std::shared_ptr<TTexture>> fillTextures, targets;
  std::vector<std::string> options;
  std::vector<DrawCall> draws;
};

// A renderer on a back end of the kind given, with its batcher sized, for
// the life of the object; the blocks left open are closed when it goes.
template <class Backend>
class FakeRenderer {
 public:
  FakeRenderer() {
    // Runs whenever a renderer is made, so backend follows the newest one. The lambda keeps this
    // object's address, which is why copying is forbidden below.
    SetRendererBackendFactory([this] {
      auto made = std::make_unique<Backend>();
      backend = made.get();
      return made;
    });
    // Drops a renderer left from earlier, so that GetRenderer has to make one through the factory
    // just set.
    DestroyRenderer();
    renderer = GetRenderer();
    renderer->SetOption("initcache", "1");
  }
  ~FakeRenderer() {
    // The 2D and 3D blocks go before the frame, because ending them after EndDraw is logged as an
    // error.
    if (renderer->Is2d()) renderer->End2d();
    if (renderer->Is3d()) renderer->End3d();
    if (renderer->IsDrawing()) renderer->EndDraw();
    DestroyRenderer();
    // Comes last: the factory holds a pointer to this object and must not be called once it is
    // gone.
    SetRendererBackendFactory(nullptr);
  }
  FakeRenderer(const FakeRenderer&) = delete;
  FakeRenderer& operator=(const FakeRenderer&) = delete;

  // Neither pointer owns anything; both are invalid once the renderer is destroyed.
  Backend* backend = nullptr;
  TRenderer* renderer = nullptr;
};

// A renderer on a recording back end, with its batcher sized, for each test.
class FakeRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mFake = std::make_unique<FakeRenderer<FakeBackend>>();
    backend = mFake->backend;
    renderer = mFake->renderer;
  }
  // Runs the FakeRenderer destructor, after which the fixture's two pointers must not be used.
  void TearDown() override { mFake.reset(); }
  // The renderer made again after the last one went, on a back end of its own.
  void MakeRendererAgain() {
    DestroyRenderer();
    renderer = mFake->renderer = GetRenderer();
    // Read after GetRenderer, since the factory stores the new back end's address during that
    // call. The old pointer died with the old renderer.
    backend = mFake->backend;
  }
  FakeBackend* backend = nullptr;
  TRenderer* renderer = nullptr;

 private:
  std::unique_ptr<FakeRenderer<FakeBackend>> mFake;
};

// Texture data that only keeps sizes and pixels in memory.
class FakeData : public TTextureData {
 public:
  // A forced device size stands in for a device that allocates more than was asked for; zero means
  // the device size equals the requested one.
  explicit FakeData(int deviceWidth = 0, int deviceHeight = 0) : mForcedW(deviceWidth), mForcedH(deviceHeight) {}
  void ReleaseDeviceObjects() override {}
  void Restore() override {}
  bool UploadRect(int, int, const uint32_t*) override { return true; }
  // With a forced size of 256 x 128, SetSize(200, 100) keeps 200 x 100 as the image size and 256 x
  // 128 as the device size. The pixels follow the image size and are reset to zero, so pointers
  // from an earlier Lock no longer hold.
  bool SetSize(int width, int height, bool) override {
    mWidth = uint32_t(width);
    mHeight = uint32_t(height);
    mDeviceWidth = uint32_t(mForcedW ? mForcedW : width);
    mDeviceHeight = uint32_t(mForcedH ? mForcedH : height);
    pixels.assign(size_t(width) * height, 0);
    UpdateTexCoordScale();
    return true;
  }
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  void Clear() override {}
  // The pitch is the width counted in pixels, not bytes. The mode is ignored and there is no lock
  // state, so Unlock has nothing to do.
  bool Lock(uint32_t** out, int* pitch, int) override {
    *out = pixels.data();
    *pitch = int(mWidth);
    return true;
  }
  void Unlock() override {}
  std::vector<uint32_t> pixels;

 private:
  int mForcedW, mForcedH;
};

enum class Kind { Surface, Proxy, Animated, Plain };

class FakeTexture : public TTexture {
 public:
  FakeTexture(Kind kind, int width, int height, int deviceWidth = 0, int deviceHeight = 0)
      : mKind(kind), mData(deviceWidth, deviceHeight) {
    mData.SetSize(width, height, false);
    // Marked loaded from the start, so loads counts just the explicit calls to Load.
    SetLoadState(kAssetLoaded);
  }
  // Lets the renderer's kind checks recognise the texture by the Kind given. Plain matches none of
  // the three and is left to the base class.
  bool IsKindOf(TClassId id) const override {
    if (mKind == Kind::Surface && id == SurfaceTextureClassId()) return true;
    if (mKind == Kind::Proxy && id == ProxyTextureClassId()) return true;
    if (mKind == Kind::Animated && id == AnimatedTextureClassId()) return true;
    return TTexture::IsKindOf(id);
  }
  bool Load() override {
    ++loads;
    return true;
  }
  void Draw(const TDrawParams&) override {}
  bool CopyTo(int, int, const TRect*, const std::shared_ptr<TTexture>&) override { return false; }
  bool Lock(uint32_t** pixels, int* pitch, int mode) override { return mData.Lock(pixels, pitch, mode); }
  void Unlock() override {}
  int GetWidth() override { return mData.GetWidth(); }
  int GetHeight() override { return mData.GetHeight(); }
  TString GetFileName() override { return "fake"; }
  bool IsSlow() override { return slow; }
  bool IsRenderTarget() override { return renderTarget; }
  bool HasAlpha() override { return true; }
  void Clear() override {}
  bool Save(const TString&, float) override { return false; }
  // A proxy hands out its place on the page. Other kinds answer only when the data is flagged as
  // differing in size; on false the array is left untouched.
  bool GetTexCoordTransform(float t[4], bool* rotated) override {
    *rotated = false;
    if (mKind == Kind::Proxy) {
      std::memcpy(t, place, sizeof(place));
      return true;
    }
    if (!mData.HasFlag(kTextureSizeDiffers)) return false;
    std::memcpy(t, mData.GetTexCoordRect(), 4 * sizeof(float));
    return true;
  }
  // Only a Surface exposes its data, although the other kinds hold one too for their sizes and
  // pixels.
  TTextureData* GetTextureData() override { return mKind == Kind::Surface ? &mData : nullptr; }
  std::shared_ptr<TTexture> GetPageTexture() override { return page; }
  std::shared_ptr<TTexture> GetCurrentFrameTexture() override { return frame; }

  FakeData& Data() { return mData; }
  bool slow = false, renderTarget = false;
  int loads = 0;
  std::shared_ptr<TTexture> page, frame;
  // The offset followed by the size, as fractions of the page; the default covers the whole page.
  float place[4] = {0, 0, 1, 1};

 private:
  Kind mKind;
  FakeData mData;
};

inline std::shared_ptr<FakeTexture> Surface(int w = 256, int h = 256) {
  return std::make_shared<FakeTexture>(Kind::Surface, w, h);
}

// A proxy at (left, top) of the page, w x h pixels of it.
inline std::shared_ptr<FakeTexture> Proxy(const std::shared_ptr<TTexture>& page, int left, int top, int w, int h) {
  auto proxy = std::make_shared<FakeTexture>(Kind::Proxy, w, h);
  proxy->page = page;
  float pw = float(page->GetWidth()), ph = float(page->GetHeight());
  // On a page 256 wide, left = 64 and w = 32 give 0.25 and 0.125. The last two entries are a size,
  // not the far corner.
  proxy->place[0] = float(left) / pw;
  proxy->place[1] = float(top) / ph;
  proxy->place[2] = float(w) / pw;
  proxy->place[3] = float(h) / ph;
  return proxy;
}

// A quad of four 2D vertices with texture coordinates (0, 0)..(1, 1).
inline std::vector<TLitVertex> Quad(float x0 = 0, float y0 = 0, float x1 = 10, float y1 = 10) {
  std::vector<TLitVertex> v(4);
  // Each row is x, y, u, v. The corners run around the edge, so the four vertices can be drawn as
  // a fan without crossing.
  const float c[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    v[i].position = TVec3(c[i][0], c[i][1], 0.1f);
    v[i].color = TColor32(0xFFFFFFFF);
    v[i].u = c[i][2];
    v[i].v = c[i][3];
  }
  return v;
}

}  // namespace renderfakes
