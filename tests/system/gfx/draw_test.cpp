// Geometry: vertex layouts, primitive types, transforms, viewport, scissor,
// culling, shading, depth, lights and the toon program.
#include <cmath>
#include <cstring>
#include <functional>

#include <GL/gl.h>

#include "tests/system/gfx/gfxfixture.h"

namespace gfxtest {
namespace {

// Which pixels of the back buffer (or a render target) hold a colour.
using Picture = std::function<uint32_t(int, int)>;

// The pixels l..r-1 by t..b-1 hold the colour; the pixels just outside each
// edge hold the background.
void ExpectExactly(const Picture& p, int l, int t, int r, int b, uint32_t inside, uint32_t outside) {
  for (auto [x, y] : {std::pair{l, t}, {r - 1, t}, {l, b - 1}, {r - 1, b - 1}})
    EXPECT_EQ(p(x, y), inside) << "inside at " << x << "," << y;
  for (auto [x, y] : {std::pair{l - 1, t}, {r, b - 1}, {l, t - 1}, {r - 1, b}})
    EXPECT_EQ(p(x, y), outside) << "outside at " << x << "," << y;
}

class DrawTest : public GfxTest {
 protected:
  Picture Screen() {
    auto pixels = std::make_shared<std::vector<uint32_t>>(BackBuffer());
    int w = device->BackBufferWidth();
    return [pixels, w](int x, int y) { return (*pixels)[size_t(y) * w + x]; };
  }
  static Picture Of(Texture& target) {
    auto pixels = std::make_shared<std::vector<uint32_t>>(Read(target));
    int w = target.Width();
    return [pixels, w](int x, int y) { return (*pixels)[size_t(y) * w + x]; };
  }
  // Lit 2D drawing through the transforms: the engine's pixel projection over
  // the current viewport.
  void PixelSpace() {
    Viewport v = device->GetViewport();
    ASSERT_EQ(device->SetTransform(Transform::Projection, PixelProjection(v.width, v.height)), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::View, Matrix::Identity()), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::World, Matrix::Identity()), kDeviceOk);
  }
  void DrawLit(PrimitiveType type, const std::vector<LVertex>& v, int primitives) {
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(type, primitives, v.data(), sizeof(LVertex)), kDeviceOk);
  }
};

// The engine's quads (pixel projection, corners on pixel edges) cover exactly
// their pixels, in a viewport offset inside the back buffer.
TEST_F(DrawTest, PixelQuadsCoverExactlyTheirPixelsInAnOffsetViewport) {
  Clear(kBlack);
  ASSERT_EQ(device->SetViewport(Viewport{8, 4, 32, 24, 0, 1}), kDeviceOk);
  PixelSpace();
  std::vector<LVertex> quad = {{2, 3, 0.1f, kRed, 0, 0}, {12, 3, 0.1f, kRed, 1, 0},
                               {12, 8, 0.1f, kRed, 1, 1}, {2, 8, 0.1f, kRed, 0, 1}};
  DrawLit(PrimitiveType::TriangleFan, quad, 2);
  // Viewport (2, 3)..(12, 8) is back-buffer pixels 10..19 by 7..11.
  ExpectExactly(Screen(), 10, 7, 20, 12, kRed, kBlack);

  // The whole viewport: exactly 32 x 24 pixels, nothing outside it.
  std::vector<LVertex> all = {{0, 0, 0.1f, kBlue, 0, 0}, {32, 0, 0.1f, kBlue, 1, 0},
                              {32, 24, 0.1f, kBlue, 1, 1}, {0, 24, 0.1f, kBlue, 0, 1}};
  DrawLit(PrimitiveType::TriangleFan, all, 2);
  Picture p = Screen();
  int inside = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) inside += p(x, y) == kBlue;
  EXPECT_EQ(inside, 32 * 24);
  EXPECT_EQ(p(8, 4), kBlue);
  EXPECT_EQ(p(39, 27), kBlue);

  EXPECT_EQ(device->SetViewport(Viewport{40, 0, 32, 8, 0, 1}), kGfxInvalidCall);  // past the right edge
  EXPECT_EQ(device->SetViewport(Viewport{0, 0, 8, 8, 0, 2}), kGfxInvalidCall);
  EXPECT_EQ(device->GetViewport().x, 8);
}

// Geometry beyond the viewport is cut at its edges, whatever OpenGL's own
// viewport reaches; the scissor rectangle cuts inside that.
TEST_F(DrawTest, DrawingStaysInsideAnOffsetViewport) {
  Clear(kBlack);
  ASSERT_EQ(device->SetViewport(Viewport{8, 4, 32, 24, 0, 1}), kDeviceOk);
  PixelSpace();
  std::vector<LVertex> over = {{-6, -5, 0.1f, kRed, 0, 0}, {40, -5, 0.1f, kRed, 1, 0},
                               {40, 30, 0.1f, kRed, 1, 1}, {-6, 30, 0.1f, kRed, 0, 1}};
  DrawLit(PrimitiveType::TriangleFan, over, 2);
  ExpectExactly(Screen(), 8, 4, 40, 28, kRed, kBlack);

  // A scissor rectangle reaching past the viewport: the viewport still cuts.
  Clear(kBlack);
  Set(RenderState::ScissorTestEnable, 1);
  ASSERT_EQ(device->SetScissorRect(Rect{0, 10, 20, 48}), kDeviceOk);
  DrawLit(PrimitiveType::TriangleFan, over, 2);
  Set(RenderState::ScissorTestEnable, 0);
  ExpectExactly(Screen(), 8, 10, 20, 28, kRed, kBlack);

  // Pre-transformed vertices are placed on the whole target.
  Clear(kBlack);
  DrawRect(0, 0, 4, 4, kBlue);
  EXPECT_EQ(Pixel(0, 0), kBlue);
}

// Pictures on the target's edges, a full-screen background above all, do
// not reach the driver's clipper: it would cut every one of their triangles.
TEST_F(DrawTest, PicturesOnTheBordersStayInsideTheClipVolume) {
  auto beginQuery = reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBeginQuery"));
  auto endQuery = reinterpret_cast<void (*)(GLenum)>(SDL_GL_GetProcAddress("glEndQuery"));
  auto genQueries = reinterpret_cast<void (*)(GLsizei, GLuint*)>(SDL_GL_GetProcAddress("glGenQueries"));
  auto deleteQueries = reinterpret_cast<void (*)(GLsizei, const GLuint*)>(SDL_GL_GetProcAddress("glDeleteQueries"));
  auto result = reinterpret_cast<void (*)(GLuint, GLenum, GLuint*)>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!beginQuery || !endQuery || !genQueries || !deleteQueries || !result || !extensions ||
      !std::strstr(extensions, "GL_ARB_pipeline_statistics_query"))
    GTEST_SKIP() << "the driver counts no clipped primitives";
  constexpr GLenum kClipperOut = 0x82F7;  // GL_CLIPPING_OUTPUT_PRIMITIVES_ARB

  // Each quad's triangles come out of the clipper as they went in.
  auto clipped = [&](const std::function<void()>& draw) {
    GLuint query = 0;
    genQueries(1, &query);
    beginQuery(kClipperOut, query);
    draw();
    endQuery(kClipperOut);
    GLuint primitives = 0;
    result(query, GL_QUERY_RESULT, &primitives);
    deleteQueries(1, &query);
    return primitives;
  };
  const int w = device->BackBufferWidth(), h = device->BackBufferHeight();
  for (bool inTarget : {false, true}) {
    SCOPED_TRACE(inTarget ? "render target" : "window");
    auto target = MakeTarget(w, h);
    ASSERT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
    ASSERT_EQ(device->SetViewport(Viewport{0, 0, w, h, 0, 1}), kDeviceOk);
    PixelSpace();
    Clear(kBlack);
    std::vector<LVertex> whole = {{0, 0, 0.1f, kRed, 0, 0}, {float(w), 0, 0.1f, kRed, 1, 0},
                                  {float(w), float(h), 0.1f, kRed, 1, 1}, {0, float(h), 0.1f, kRed, 0, 1}};
    EXPECT_EQ(clipped([&] { DrawLit(PrimitiveType::TriangleFan, whole, 2); }), 2u);
    std::vector<LVertex> top = {{5, 0, 0.1f, kBlue, 0, 0}, {9, 0, 0.1f, kBlue, 1, 0},
                                {9, 1, 0.1f, kBlue, 1, 1}, {5, 1, 0.1f, kBlue, 0, 1}};
    EXPECT_EQ(clipped([&] { DrawLit(PrimitiveType::TriangleFan, top, 2); }), 2u);
    EXPECT_EQ(clipped([&] { DrawRect(0, 0, float(w), float(h), kRed); }), 2u);
    // Sparks and pictures half off the edges, as particles drift out.
    EXPECT_EQ(clipped([&] { DrawRect(-7.5f, -5.25f, 6, 6, kGreen); }), 2u);
    EXPECT_EQ(clipped([&] { DrawRect(float(w) - 4, float(h) - 3, float(w) + 12.5f, float(h) + 9, kGreen); }), 2u);
    std::vector<LVertex> off = {{-20, 4, 0.1f, kBlue, 0, 0}, {4, 4, 0.1f, kBlue, 1, 0},
                                {4, float(h) + 30, 0.1f, kBlue, 1, 1}, {-20, float(h) + 30, 0.1f, kBlue, 0, 1}};
    EXPECT_EQ(clipped([&] { DrawLit(PrimitiveType::TriangleFan, off, 2); }), 2u);
    DrawRect(0, 0, float(w), float(h), kRed);
    Picture p = inTarget ? Of(*target) : Screen();
    EXPECT_EQ(p(0, 0), kRed);
    EXPECT_EQ(p(w - 1, h - 1), kRed);
  }
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
}

// However far OpenGL's viewport reaches past the device's, the pixels are
// those of a viewport one pixel wider: filtered pictures across every edge,
// in the window, an offset viewport and a render target, flat and in
// perspective.
TEST_F(DrawTest, TheViewportsReachDoesNotMoveAPixel) {
  std::vector<uint32_t> ramp(8 * 8);
  for (int i = 0; i < 64; ++i) ramp[size_t(i)] = Argb(uint32_t(255 - i * 3), uint32_t(i * 4), uint32_t(200 - i), 90);
  auto picture = Filled(8, 8, ramp);
  ASSERT_NE(picture, nullptr);
  auto target = MakeTarget(40, 30);
  ASSERT_NE(target, nullptr);
  auto scene = [&] {
    std::vector<uint32_t> pixels;
    for (int pass = 0; pass < 3; ++pass) {
      EXPECT_EQ(device->SetRenderTarget(pass == 2 ? target : nullptr), kDeviceOk);
      Clear(kBlack);
      const Viewport v = pass == 1 ? Viewport{5, 3, 41, 33, 0, 1} : device->GetViewport();
      EXPECT_EQ(device->SetViewport(v), kDeviceOk);
      EXPECT_EQ(device->SetTexture(0, picture), kDeviceOk);
      Sampler(SamplerState::MinFilter, uint32_t(Filter::Linear));
      Sampler(SamplerState::MagFilter, uint32_t(Filter::Linear));
      Set(RenderState::AlphaBlendEnable, 1);
      Set(RenderState::SrcBlend, uint32_t(Blend::SrcAlpha));
      Set(RenderState::DestBlend, uint32_t(Blend::InvSrcAlpha));
      const float w = float(v.width), h = float(v.height);
      // Pre-transformed, on the whole target, and through the pixel projection.
      for (float d : {0.25f, 3.5f, 7.75f, 40.0f}) {
        DrawRect(-d, -d * 0.5f, 9.3f - d, 7.1f, kWhite);
        DrawRect(w - 6.6f + d, h - 5.2f, w + d, h + 2 * d, 0xC0FFFFFF);
      }
      PixelSpace();
      for (float d : {0.5f, 2.25f, 11.0f}) {
        const std::vector<LVertex> q = {{w - 9 + d, -d, 0.3f, kWhite, 0, 0}, {w + d, -d, 0.3f, kWhite, 1, 0},
                                        {w + d, 10.4f, 0.3f, 0x80FFFFFF, 1, 1}, {w - 9 + d, 10.4f, 0.3f, kWhite, 0, 1}};
        DrawLit(PrimitiveType::TriangleFan, q, 2);
      }
      // A square in perspective reaching far past the left and bottom edges.
      Matrix perspective = {};
      perspective.m[0][0] = 1;
      perspective.m[1][1] = 1;
      perspective.m[2][2] = 10.0f / 9.0f;
      perspective.m[2][3] = 1;
      perspective.m[3][2] = -10.0f / 9.0f;
      EXPECT_EQ(device->SetTransform(Transform::Projection, perspective), kDeviceOk);
      const std::vector<LVertex> tilted = {{-9, -2, 2, kWhite, 0, 0}, {0.3f, -1.5f, 6, kWhite, 1, 0},
                                           {0.4f, 0.2f, 6, kWhite, 1, 1}, {-3, 3, 2, kWhite, 0, 1}};
      DrawLit(PrimitiveType::TriangleFan, tilted, 2);
      Set(RenderState::AlphaBlendEnable, 0);
      EXPECT_EQ(device->SetTexture(0, nullptr), kDeviceOk);
      const std::vector<uint32_t> frame = pass == 2 ? Read(*target) : BackBuffer();
      pixels.insert(pixels.end(), frame.begin(), frame.end());
    }
    EXPECT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
    return pixels;
  };
  device->SetViewportMarginForTests(1);
  const std::vector<uint32_t> narrow = scene();
  ASSERT_FALSE(narrow.empty());
  device->SetViewportMarginForTests(Device::kViewportMargin);
  const std::vector<uint32_t> wide = scene();
  ASSERT_EQ(wide.size(), narrow.size());
  int differing = 0;
  for (size_t i = 0; i < wide.size(); ++i)
    if (wide[i] != narrow[i] && ++differing <= 8)
      ADD_FAILURE() << "pixel " << i << ": " << std::hex << wide[i] << " against " << narrow[i];
  EXPECT_EQ(differing, 0);
}

TEST_F(DrawTest, ScissorClipsOnTheWindowAndInRenderTargets) {
  auto target = MakeTarget(32, 32);
  for (bool inTarget : {false, true}) {
    SCOPED_TRACE(inTarget ? "render target" : "window");
    ASSERT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
    Clear(kBlack);
    Set(RenderState::ScissorTestEnable, 1);
    ASSERT_EQ(device->SetScissorRect(Rect{4, 6, 12, 20}), kDeviceOk);
    DrawRect(0, 0, 32, 32, kRed);
    Set(RenderState::ScissorTestEnable, 0);
    DrawRect(20, 20, 24, 24, kBlue);  // off again: unclipped
    Picture p = inTarget ? Of(*target) : Screen();
    ExpectExactly(p, 4, 6, 12, 20, kRed, kBlack);
    EXPECT_EQ(p(22, 22), kBlue);
  }
}

// Every primitive type with every coloured layout, plain and indexed.
TEST_F(DrawTest, PrimitiveTypesInEachLayout) {
  struct Shape {
    PrimitiveType type;
    int primitives;
    std::vector<std::pair<float, float>> corners;
    std::vector<std::pair<int, int>> lit, unlit;
  };
  const Shape shapes[] = {
      {PrimitiveType::PointList, 2, {{5, 5}, {9, 7}}, {{5, 5}, {9, 7}}, {{6, 5}, {5, 6}}},
      {PrimitiveType::LineList, 1, {{2, 10}, {20, 10}}, {{3, 10}, {15, 10}}, {{10, 9}, {10, 11}, {25, 10}}},
      {PrimitiveType::LineStrip, 2, {{30, 2}, {40, 2}, {40, 12}}, {{35, 2}, {40, 7}}, {{35, 7}}},
      {PrimitiveType::TriangleList, 1, {{2, 20}, {12, 20}, {2, 30}}, {{3, 21}, {6, 24}}, {{11, 29}}},
      {PrimitiveType::TriangleStrip, 2, {{20, 20}, {30, 20}, {20, 30}, {30, 30}}, {{21, 21}, {29, 29}}, {{31, 25}}},
      {PrimitiveType::TriangleFan, 3, {{50, 20}, {60, 25}, {55, 35}, {45, 35}, {40, 25}},
       {{50, 22}, {50, 33}, {43, 26}}, {{60, 34}}},
  };
  for (VertexFormat format : {VertexFormat::PositionColorTex, VertexFormat::TransformedColorTex}) {
    for (bool indexed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "layout " << std::hex << uint32_t(format) << " indexed " << indexed);
      Clear(kBlack);
      if (format == VertexFormat::PositionColorTex) PixelSpace();
      ASSERT_EQ(device->SetVertexFormat(format), kDeviceOk);
      for (const Shape& shape : shapes) {
        // The engine's pixel projection puts pixel centres at half-integers;
        // pre-transformed vertices name centres directly.
        float shift = format == VertexFormat::PositionColorTex ? 0.5f : 0.0f;
        std::vector<LVertex> lit;
        std::vector<TVertex> transformed;
        std::vector<uint16_t> indices;
        // Indexed draws take the corners in reverse through the indices.
        int n = int(shape.corners.size());
        for (int i = 0; i < n; ++i) {
          auto [x, y] = shape.corners[indexed ? n - 1 - i : i];
          lit.push_back({x + shift, y + shift, 0.1f, kGreen, 0, 0});
          transformed.push_back({x, y, 0.1f, 1, kGreen, 0, 0});
          indices.push_back(uint16_t(n - 1 - i));
        }
        const void* data = format == VertexFormat::PositionColorTex ? static_cast<const void*>(lit.data())
                                                                      : static_cast<const void*>(transformed.data());
        int stride = VertexStride(format);
        DeviceError result = indexed ? device->DrawIndexedPrimitive(shape.type, 0, n, shape.primitives, indices.data(),
                                                                    data, stride)
                                     : device->DrawPrimitive(shape.type, shape.primitives, data, stride);
        ASSERT_EQ(result, kDeviceOk);
      }
      Picture p = Screen();
      for (const Shape& shape : shapes) {
        for (auto [x, y] : shape.lit) EXPECT_EQ(p(x, y), kGreen) << "type " << int(shape.type) << " at " << x << "," << y;
        for (auto [x, y] : shape.unlit) EXPECT_EQ(p(x, y), kBlack) << "type " << int(shape.type) << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(DrawTest, BadDrawsAreRefusedBeforeReadingAnything) {
  std::vector<TVertex> v = Rect4(0, 0, 8, 8, kRed);
  uint16_t indices[] = {0, 1, 2, 0, 2, 4};
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, v.data(), sizeof(LVertex)), kGfxInvalidCall);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType(7), 2, v.data(), sizeof(TVertex)), kGfxInvalidCall);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType(0), 2, v.data(), sizeof(TVertex)), kGfxInvalidCall);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, nullptr, sizeof(TVertex)), kGfxInvalidCall);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1048576, v.data(), sizeof(TVertex)), kGfxInvalidCall);
  // Index 4 lies outside the four vertices given.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, indices, v.data(), sizeof(TVertex)),
            kGfxInvalidCall);
  indices[5] = 3;
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 3, 2, indices, v.data(), sizeof(TVertex)),
            kGfxInvalidCall);  // index 0 is below the first vertex named
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, nullptr, v.data(), sizeof(TVertex)),
            kGfxInvalidCall);
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 2, indices, v.data(), sizeof(TVertex)),
            kDeviceOk);
  EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 0, v.data(), sizeof(TVertex)), kDeviceOk);
  EXPECT_EQ(device->SetVertexFormat(VertexFormat(0x999)), kGfxInvalidCall);
}

// Long index lists are read eight at a time; every index still counts, high
// ones (above 32767) too.
TEST_F(DrawTest, EveryIndexOfALongListIsChecked) {
  constexpr int kFirst = 40000;
  std::vector<TVertex> v(kFirst, TVertex{});
  const std::vector<TVertex> quad = Rect4(0, 0, 8, 8, kRed);
  v.insert(v.end(), quad.begin(), quad.end());
  std::vector<uint16_t> indices;
  for (int q = 0; q < 5; ++q)
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(kFirst + i));
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  auto draw = [&](const std::vector<uint16_t>& list) {
    return device->DrawIndexedPrimitive(PrimitiveType::TriangleList, kFirst, 4, int(list.size()) / 3, list.data(),
                                        v.data(), sizeof(TVertex));
  };
  EXPECT_EQ(draw(indices), kDeviceOk);
  EXPECT_EQ(Pixel(4, 4), kRed);
  for (size_t at : {size_t(0), size_t(7), size_t(8), size_t(13), size_t(29)}) {
    for (uint16_t bad : {uint16_t(kFirst + 4), uint16_t(kFirst - 1), uint16_t(0xFFFF), uint16_t(0)}) {
      std::vector<uint16_t> list = indices;
      list[at] = bad;
      EXPECT_EQ(draw(list), kGfxInvalidCall) << "index " << bad << " at " << at;
    }
  }
}

// Corners (10, 10), (30, 10), (10, 30) run clockwise as seen (rows downward).
TEST_F(DrawTest, CullingByWindingOnTheWindowAndInRenderTargets) {
  auto target = MakeTarget(40, 40);
  const std::vector<TVertex> clockwise = {{10, 10, 0.5f, 1, kRed, 0, 0}, {30, 10, 0.5f, 1, kRed, 0, 0},
                                          {10, 30, 0.5f, 1, kRed, 0, 0}};
  const std::vector<TVertex> counter = {{30, 32, 0.5f, 1, kBlue, 0, 0}, {30, 12, 0.5f, 1, kBlue, 0, 0},
                                        {10, 32, 0.5f, 1, kBlue, 0, 0}};
  struct Case {
    Cull cull;
    bool clockwiseShown, counterShown;
  };
  const Case cases[] = {{Cull::None, true, true}, {Cull::Clockwise, false, true}, {Cull::CounterClockwise, true, false}};
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  for (bool inTarget : {false, true}) {
    ASSERT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (inTarget ? "target" : "window") << " cull " << int(c.cull));
      Clear(kBlack);
      Set(RenderState::CullMode, uint32_t(c.cull));
      ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, clockwise.data(), sizeof(TVertex)), kDeviceOk);
      ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, counter.data(), sizeof(TVertex)), kDeviceOk);
      Picture p = inTarget ? Of(*target) : Screen();
      EXPECT_EQ(p(12, 12), c.clockwiseShown ? kRed : kBlack);
      EXPECT_EQ(p(28, 30), c.counterShown ? kBlue : kBlack);
    }
  }
}

TEST_F(DrawTest, FlatShadingTakesTheFirstVertexAndWireframeDrawsEdges) {
  const std::vector<TVertex> triangle = {{4, 4, 0.5f, 1, kRed, 0, 0}, {40, 4, 0.5f, 1, kGreen, 0, 0},
                                         {4, 40, 0.5f, 1, kBlue, 0, 0}};
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  Clear(kBlack);
  Set(RenderState::ShadeMode, uint32_t(Shade::Flat));
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, triangle.data(), sizeof(TVertex)), kDeviceOk);
  EXPECT_EQ(Pixel(30, 6), kRed);
  EXPECT_EQ(Pixel(6, 30), kRed);

  Clear(kBlack);
  Set(RenderState::ShadeMode, uint32_t(Shade::Gouraud));
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, triangle.data(), sizeof(TVertex)), kDeviceOk);
  uint32_t nearGreen = Pixel(36, 5), nearBlue = Pixel(5, 36);
  EXPECT_GT(Channel(nearGreen, 8), 200);
  EXPECT_GT(Channel(nearBlue, 0), 200);

  Clear(kBlack);
  Set(RenderState::FillMode, uint32_t(Fill::Wireframe));
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, triangle.data(), sizeof(TVertex)), kDeviceOk);
  EXPECT_NE(Pixel(20, 4), kBlack);   // on the top edge
  EXPECT_EQ(Pixel(12, 12), kBlack);  // inside, not filled
  Set(RenderState::FillMode, uint32_t(Fill::Solid));
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, triangle.data(), sizeof(TVertex)), kDeviceOk);
  EXPECT_NE(Pixel(12, 12), kBlack);
}

TEST_F(DrawTest, DepthTestAndWriteFollowTheirStates) {
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
  Clear(kBlack);
  Set(RenderState::ZEnable, 1);
  Set(RenderState::ZWriteEnable, 1);
  Set(RenderState::ZFunc, uint32_t(Compare::LessEqual));
  DrawRect(0, 0, 16, 16, kRed, 0.2f);
  DrawRect(0, 0, 16, 16, kGreen, 0.8f);  // behind
  EXPECT_EQ(Pixel(8, 8), kRed);
  DrawRect(0, 0, 16, 16, kBlue, 0.2f);   // equal passes
  EXPECT_EQ(Pixel(8, 8), kBlue);
  Set(RenderState::ZFunc, uint32_t(Compare::Always));
  DrawRect(0, 0, 16, 16, kGreen, 0.9f);
  EXPECT_EQ(Pixel(8, 8), kGreen);
  // That draw wrote 0.9: a draw at 0.5 now passes the less-or-equal test.
  Set(RenderState::ZFunc, uint32_t(Compare::LessEqual));
  DrawRect(0, 0, 16, 16, kRed, 0.5f);
  EXPECT_EQ(Pixel(8, 8), kRed);
  // Without depth writes the depth stays at 0.5.
  Set(RenderState::ZWriteEnable, 0);
  DrawRect(0, 0, 16, 16, kBlue, 0.3f);
  DrawRect(0, 0, 16, 16, kGreen, 0.4f);
  EXPECT_EQ(Pixel(8, 8), kGreen);
  // Depth off: neither tested nor written.
  Set(RenderState::ZEnable, 0);
  DrawRect(0, 0, 16, 16, kWhite, 1.0f);
  EXPECT_EQ(Pixel(8, 8), kWhite);
}

// Clip depth runs 0..w as on the device: a perspective projection with near
// 1 and far 10 puts a point at z = 1 at depth 0 and z = 10 at depth 1.
TEST_F(DrawTest, PerspectiveDepthRangeMatchesTheDevice) {
  Matrix perspective = {};
  float zn = 1, zf = 10;
  perspective.m[0][0] = 1;
  perspective.m[1][1] = 1;
  perspective.m[2][2] = zf / (zf - zn);
  perspective.m[2][3] = 1;
  perspective.m[3][2] = -zn * zf / (zf - zn);
  ASSERT_EQ(device->SetTransform(Transform::Projection, perspective), kDeviceOk);
  EXPECT_EQ(device->GetTransform(Transform::Projection).m[2][3], 1.0f);
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
  Set(RenderState::ZEnable, 1);
  Set(RenderState::ZWriteEnable, 1);
  Set(RenderState::ZFunc, uint32_t(Compare::LessEqual));
  auto square = [](float z, uint32_t color) {
    return std::vector<LVertex>{{-z, -z, z, color, 0, 0}, {z, -z, z, color, 0, 0}, {z, z, z, color, 0, 0},
                                {-z, z, z, color, 0, 0}};
  };
  for (auto [z, visible] : {std::pair{1.01f, true}, {9.99f, true}, {0.9f, false}, {10.5f, false}}) {
    SCOPED_TRACE(::testing::Message() << "z " << z);
    Clear(kBlack);
    DrawLit(PrimitiveType::TriangleFan, square(z, kRed), 2);
    EXPECT_EQ(Pixel(32, 24), visible ? kRed : kBlack);
  }
  // Nearer wins.
  Clear(kBlack);
  DrawLit(PrimitiveType::TriangleFan, square(2, kRed), 2);
  DrawLit(PrimitiveType::TriangleFan, square(5, kGreen), 2);
  EXPECT_EQ(Pixel(32, 24), kRed);
}

// The depth buffer's clear reaches every later draw that tests depth, with
// its own depth, however many frames, pictures drawn without depth and
// render targets lie between: each framebuffer keeps its own.
TEST_F(DrawTest, ADepthClearHoldsForTheNextDrawThatTestsDepth) {
  device->SetKeepStillFrames(false);
  auto target = MakeTarget(32, 32);
  ASSERT_NE(target, nullptr);
  auto depthTested = [&](bool on) {
    Set(RenderState::ZEnable, on);
    Set(RenderState::ZWriteEnable, on);
    Set(RenderState::ZFunc, uint32_t(Compare::LessEqual));
  };
  auto present = [&] {
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  };
  // A near square in the window and in the target's depth.
  for (bool inTarget : {true, false}) {
    ASSERT_EQ(device->SetRenderTarget(inTarget ? target : nullptr), kDeviceOk);
    Clear(kBlack);
    depthTested(true);
    DrawRect(0, 0, 30, 30, kRed, 0.1f);
  }
  present();

  // The window cleared far, the target near; pictures without depth between.
  ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer | kClearStencil, kBlack, 1.0f, 0), kDeviceOk);
  depthTested(false);
  DrawRect(40, 0, 50, 10, kBlue);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  ASSERT_EQ(device->Clear(kClearZBuffer, 0, 0.3f, 0), kDeviceOk);
  DrawRect(20, 20, 30, 30, kBlue);
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
  depthTested(true);
  DrawRect(0, 0, 20, 20, kGreen, 0.5f);
  EXPECT_EQ(Pixel(10, 10), kGreen) << "the window's depth was cleared to 1";
  EXPECT_EQ(Pixel(45, 5), kBlue);
  ASSERT_EQ(device->SetRenderTarget(target), kDeviceOk);
  DrawRect(0, 0, 10, 10, kGreen, 0.5f);
  DrawRect(10, 0, 20, 10, kGreen, 0.2f);
  ASSERT_EQ(device->SetRenderTarget(nullptr), kDeviceOk);
  Picture inTarget = Of(*target);
  EXPECT_EQ(inTarget(5, 5), kRed) << "the target's depth was cleared to 0.3";
  EXPECT_EQ(inTarget(15, 5), kGreen);
  EXPECT_EQ(inTarget(25, 25), kBlue);

  // A later clear's depth replaces a held one's.
  ASSERT_EQ(device->Clear(kClearZBuffer, 0, 1.0f, 0), kDeviceOk);
  ASSERT_EQ(device->Clear(kClearZBuffer, 0, 0.4f, 0), kDeviceOk);
  DrawRect(0, 20, 10, 30, kBlue, 0.5f);
  DrawRect(10, 20, 20, 30, kBlue, 0.35f);
  EXPECT_EQ(Pixel(5, 25), kBlack);
  EXPECT_EQ(Pixel(15, 25), kBlue);
}

class LightTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Clear(kBlack);
    // Camera 5 units in front of a 2.4 x 1.8 world-space window onto z = 0.
    Matrix ortho = {};
    ortho.m[0][0] = 2 / 2.4f;
    ortho.m[1][1] = 2 / 1.8f;
    ortho.m[2][2] = 1 / 10.0f;
    ortho.m[3][3] = 1;
    Matrix view = Matrix::Identity();
    view.m[3][2] = 5;
    ASSERT_EQ(device->SetTransform(Transform::Projection, ortho), kDeviceOk);
    ASSERT_EQ(device->SetTransform(Transform::View, view), kDeviceOk);
    Set(RenderState::Lighting, 1);
    Material m;
    m.diffuse = {1, 0.5f, 0.25f, 1};
    ASSERT_EQ(device->SetMaterial(m), kDeviceOk);
  }
  // A quad from x = -1 to 1 facing the camera (normal toward -z).
  void DrawQuad() {
    const std::vector<NVertex> quad = {{-1, 0.8f, 0, 0, 0, -1, 0, 0}, {1, 0.8f, 0, 0, 0, -1, 1, 0},
                                       {1, -0.8f, 0, 0, 0, -1, 1, 1}, {-1, -0.8f, 0, 0, 0, -1, 0, 1}};
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionNormalTex), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(NVertex)), kDeviceOk);
  }
};

TEST_F(LightTest, DirectionalLightAmbientAndSwitches) {
  Light light;
  light.type = LightType::Directional;
  light.diffuse = {1, 1, 1, 1};
  light.direction = {0, 0, 1};  // shining away from the camera onto the quad
  ASSERT_EQ(device->SetLight(0, light), kDeviceOk);
  ASSERT_EQ(device->EnableLight(0, true), kDeviceOk);
  DrawQuad();
  EXPECT_TRUE(Near(Pixel(32, 24), Argb(255, 255, 128, 64)));

  // Ambient alone: the global ambient times the material's ambient colour.
  ASSERT_EQ(device->EnableLight(0, false), kDeviceOk);
  Material m;
  m.diffuse = {1, 0.5f, 0.25f, 1};
  m.ambient = {1, 1, 1, 1};
  ASSERT_EQ(device->SetMaterial(m), kDeviceOk);
  Set(RenderState::Ambient, Argb(255, 64, 32, 16));
  DrawQuad();
  EXPECT_TRUE(Near(Pixel(32, 24), Argb(255, 64, 32, 16)));

  // Lighting off: the layout has no colour, so the quad is white.
  Set(RenderState::Lighting, 0);
  DrawQuad();
  EXPECT_EQ(Pixel(32, 24), kWhite);
  EXPECT_EQ(device->SetLight(8, light), kGfxInvalidCall);
  EXPECT_EQ(device->EnableLight(-1, true), kGfxInvalidCall);
}

// A point light 1 unit in front of the quad's centre, given in world space
// while the view moves the camera 5 units back. Lighting is per vertex: each
// corner (1, 0.8, 0) away sees it at n.L = 1 / 1.625, and so does the whole
// quad. Placed in eye space by mistake, it would be 6 units off (n.L 0.98).
TEST_F(LightTest, PointLightIsPlacedInWorldSpace) {
  Light light;
  light.type = LightType::Point;
  light.diffuse = {1, 1, 1, 1};
  light.position = {0, 0, -1};
  light.attenuation0 = 1;
  light.range = 100;
  ASSERT_EQ(device->SetLight(0, light), kDeviceOk);
  ASSERT_EQ(device->EnableLight(0, true), kDeviceOk);
  Material m;
  m.diffuse = {1, 1, 1, 1};
  ASSERT_EQ(device->SetMaterial(m), kDeviceOk);
  DrawQuad();
  EXPECT_NEAR(Channel(Pixel(32, 24), 16), 157, 3);
  EXPECT_NEAR(Channel(Pixel(56, 10), 16), 157, 3);
}

// A spot light 1 unit in front of the quad, aimed at it: the corners lie 52
// degrees off its axis, inside a cone of 150 degrees, outside one of 60.
TEST_F(LightTest, SpotLightLightsOnlyInsideItsCone) {
  Material m;
  m.diffuse = {1, 1, 1, 1};
  ASSERT_EQ(device->SetMaterial(m), kDeviceOk);
  Light light;
  light.type = LightType::Spot;
  light.diffuse = {1, 1, 1, 1};
  light.position = {0, 0, -1};
  light.direction = {0, 0, 1};
  light.attenuation0 = 1;
  light.theta = 0.1f;
  ASSERT_EQ(device->EnableLight(0, true), kDeviceOk);
  for (auto [degrees, lit] : {std::pair{150.0f, true}, {60.0f, false}}) {
    SCOPED_TRACE(::testing::Message() << "cone " << degrees);
    light.phi = degrees * 3.14159265f / 180;
    ASSERT_EQ(device->SetLight(0, light), kDeviceOk);
    DrawQuad();
    if (lit) EXPECT_NEAR(Channel(Pixel(32, 24), 16), 157, 3);
    else EXPECT_EQ(Pixel(32, 24), kBlack);
  }
}

TEST_F(LightTest, SpecularAddsOnlyWhenSwitchedOn) {
  Light light;
  light.type = LightType::Directional;
  light.specular = {1, 1, 1, 1};
  light.direction = {0, 0, 1};
  ASSERT_EQ(device->SetLight(0, light), kDeviceOk);
  ASSERT_EQ(device->EnableLight(0, true), kDeviceOk);
  Material m;
  m.diffuse = {0.25f, 0.25f, 0.25f, 1};
  m.specular = {0.5f, 0.5f, 0.5f, 1};
  m.power = 1;
  ASSERT_EQ(device->SetMaterial(m), kDeviceOk);
  DrawQuad();
  EXPECT_EQ(Channel(Pixel(32, 24), 16), 0);  // no diffuse light, specular off
  Set(RenderState::SpecularEnable, 1);
  DrawQuad();
  EXPECT_GT(Channel(Pixel(32, 24), 16), 64);
}

TEST_F(LightTest, ToonProgramShadesWithTheRampAndPicture) {
  // Ramp: dark on the left half, bright on the right.
  auto ramp = Filled(2, 1, {Argb(255, 51, 51, 51), kWhite});
  auto picture = Filled(1, 1, {Argb(255, 255, 255, 128)});
  ASSERT_EQ(device->SetTexture(2, ramp), kDeviceOk);
  ASSERT_EQ(device->SetTexture(3, picture), kDeviceOk);
  Sampler(SamplerState::AddressU, uint32_t(Address::Clamp), 2);
  ToonConstants constants;
  // World x view x projection, transposed; here the view and ortho of the fixture.
  const float transform[4][4] = {{2 / 2.4f, 0, 0, 0}, {0, 2 / 1.8f, 0, 0}, {0, 0, 0.1f, 0.5f}, {0, 0, 0, 1}};
  std::memcpy(constants.vertex, transform, sizeof(transform));
  constants.vertex[4][0] = constants.vertex[5][1] = constants.vertex[6][2] = 1;  // inverse world rows
  auto lightToward = [&](float x, float y, float z) {
    constants.vertex[7][0] = constants.vertex[8][0] = x;
    constants.vertex[7][1] = constants.vertex[8][1] = y;
    constants.vertex[7][2] = constants.vertex[8][2] = z;
    constants.vertex[7][3] = constants.vertex[8][3] = 1;
  };
  const float diffuse[4] = {1, 0.5f, 1, 0.1f}, lightColor[4] = {1, 1, 0.5f, 1};
  std::memcpy(constants.pixel[2], diffuse, sizeof(diffuse));
  std::memcpy(constants.pixel[3], lightColor, sizeof(lightColor));
  const std::vector<NVertex> quad = {{-1, 0.8f, 0, 0, 0, -1, 0, 0}, {1, 0.8f, 0, 0, 0, -1, 1, 0},
                                     {1, -0.8f, 0, 0, 0, -1, 1, 1}, {-1, -0.8f, 0, 0, 0, -1, 0, 1}};
  auto draw = [&] {
    ASSERT_EQ(device->SetToonShading(constants), kDeviceOk);
    ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(NVertex)), kDeviceOk);
  };
  lightToward(0, 0, -1);  // the light faces the quad: the bright band
  draw();
  EXPECT_TRUE(Near(Pixel(32, 24), Argb(255, 255, 128, 64)));
  EXPECT_EQ(Pixel(1, 1), kBlack);  // outside the quad
  lightToward(0, 0, 1);  // from behind: the dark band
  draw();
  EXPECT_TRUE(Near(Pixel(32, 24), Argb(255, 51, 26, 13)));

  // Back to fixed function: lit by nothing, so the material's black.
  ASSERT_EQ(device->SetVertexFormat(VertexFormat::PositionNormalTex), kDeviceOk);
  ASSERT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, quad.data(), sizeof(NVertex)), kDeviceOk);
  EXPECT_EQ(Pixel(32, 24), kBlack);
}

}  // namespace
}  // namespace gfxtest
