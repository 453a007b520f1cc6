// Vertices reach OpenGL from the device's vertex ring, written there by the
// caller, or copied into its vertex stream, both buffer objects used as
// rings, and draw the very pixels they drew read from memory: in every
// layout, indexed from a first vertex other than 0, over many laps and in
// frames that outgrow the rings, and in still frames.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

#include "gfxfixture.h"

namespace gfxtest {
namespace {

using Path = Device::VertexPath;

// Quads of 2 x 2 pixels in rows over the target, each its own colour, as an
// indexed list from vertex `first` on (the vertices before it are never
// drawn and hold nonsense).
struct QuadRun {
  std::vector<TVertex> vertices;
  std::vector<uint16_t> indices;
  int first = 0;
};

QuadRun Quads(int quads, int first, uint32_t seed, int width, int height) {
  QuadRun run;
  run.first = first;
  run.vertices.assign(size_t(first), TVertex{-1e6f, 1e6f, 7, 1, 0x12345678, 9, 9});
  for (int q = 0; q < quads; ++q) {
    seed = seed * 1664525u + 1013904223u;
    const float x = float((seed >> 8) % uint32_t(width - 2)), y = float((seed >> 20) % uint32_t(height - 2));
    const uint32_t color = 0xFF000000u | (seed & 0x00FFFFFFu);
    const auto corners = Rect4(x, y, x + 2, y + 2, color);
    run.vertices.insert(run.vertices.end(), corners.begin(), corners.end());
    const uint16_t e = uint16_t(first + 4 * q);
    for (uint16_t i : {e, uint16_t(e + 1), uint16_t(e + 2), e, uint16_t(e + 2), uint16_t(e + 3)}) run.indices.push_back(i);
  }
  return run;
}

class VertexStreamTest : public GfxTest {
 protected:
  // The vertices where the draw takes them from: on the ring path written
  // into the device's vertex memory first, as a caller of it does.
  template <typename V>
  const V* Place(const std::vector<V>& vertices) {
    if (mPath != Path::MappedRing) return vertices.data();
    uint8_t* memory = device->VertexMemory(vertices.size() * sizeof(V));
    EXPECT_NE(memory, nullptr);
    if (!memory) return vertices.data();
    std::memcpy(memory, vertices.data(), vertices.size() * sizeof(V));
    return reinterpret_cast<const V*>(memory);
  }
  void Use(Path path) {
    mPath = path;
    device->SetVertexPathForTests(path);
  }

  void DrawQuads(const QuadRun& run) {
    ASSERT_EQ(device->SetVertexFormat(VertexFormat::TransformedColorTex), kDeviceOk);
    const int count = int(run.vertices.size()) - run.first;
    ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, run.first, count,
                                           int(run.indices.size()) / 3, run.indices.data(), Place(run.vertices),
                                           sizeof(TVertex)),
              kDeviceOk);
  }

  // A frame of every layout and several primitive types; its pixels.
  std::vector<uint32_t> Scene() {
    Clear(kBlack);
    DrawQuads(Quads(300, 0, 1, 64, 48));
    DrawQuads(Quads(40, 1000, 2, 64, 48));

    const std::vector<TVertex> strip = {{2, 40, 0.5f, 1, kWhite, 0, 0}, {30, 44, 0.5f, 1, kRed, 0, 0},
                                        {60, 38, 0.5f, 1, kGreen, 0, 0}};
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::LineStrip, 2, Place(strip), sizeof(TVertex)), kDeviceOk);

    EXPECT_EQ(device->SetTransform(Transform::Projection, PixelProjection(64, 48)), kDeviceOk);
    EXPECT_EQ(device->SetVertexFormat(VertexFormat::PositionColorTex), kDeviceOk);
    const std::vector<LVertex> fan = {{10, 10, 0.5f, kBlue, 0, 0}, {30, 10, 0.5f, kGreen, 0, 0},
                                      {30, 30, 0.5f, kRed, 0, 0}, {10, 30, 0.5f, kWhite, 0, 0}};
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleFan, 2, Place(fan), sizeof(LVertex)), kDeviceOk);

    EXPECT_EQ(device->SetVertexFormat(VertexFormat::PositionNormalTex), kDeviceOk);
    Light light;
    light.type = LightType::Directional;
    light.diffuse = {1, 0.5f, 0.25f, 1};
    light.direction = {0, 0, 1};
    EXPECT_EQ(device->SetLight(0, light), kDeviceOk);
    EXPECT_EQ(device->EnableLight(0, true), kDeviceOk);
    Set(RenderState::Lighting, 1);
    Material material;
    material.diffuse = {1, 1, 1, 1};
    EXPECT_EQ(device->SetMaterial(material), kDeviceOk);
    const std::vector<NVertex> lit = {{36, 6, 0.5f, 0, 0, -1, 0, 0}, {60, 6, 0.5f, 0, 0, -1, 0, 0},
                                      {48, 26, 0.5f, 0, 0, -1, 0, 0}};
    EXPECT_EQ(device->DrawPrimitive(PrimitiveType::TriangleList, 1, Place(lit), sizeof(NVertex)), kDeviceOk);
    Set(RenderState::Lighting, 0);
    EXPECT_EQ(device->EnableLight(0, false), kDeviceOk);
    EXPECT_EQ(device->SetTransform(Transform::Projection, Matrix::Identity()), kDeviceOk);
    return BackBuffer();
  }

  void Present() {
    ASSERT_EQ(device->EndScene(), kDeviceOk);
    ASSERT_EQ(device->Present(), kDeviceOk);
    ASSERT_EQ(device->BeginScene(), kDeviceOk);
  }

  static GLint BoundArrayBuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    return bound;
  }

  Path mPath = Path::MappedRing;
};

TEST_F(VertexStreamTest, TheRingAndTheStreamDrawThePixelsMemoryDrew) {
  device->SetKeepStillFrames(false);
  Use(Path::Memory);
  EXPECT_EQ(device->VertexMemory(64), nullptr) << "memory draws hand out none";
  const std::vector<uint32_t> memory = Scene();
  EXPECT_EQ(BoundArrayBuffer(), 0);
  Present();
  for (Path path : {Path::MappedRing, Path::MappedStream, Path::PlainStream}) {
    Use(path);
    EXPECT_EQ(Scene(), memory) << "path " << int(path);
    EXPECT_NE(BoundArrayBuffer(), 0) << "the vertices came from memory";
    Present();
  }
}

TEST_F(VertexStreamTest, FramesOverManyLapsAndFramesLargerThanTheRingsDrawRight) {
  device->SetKeepStillFrames(false);
  // About 1.3 MB a run: three runs outgrow the first ring in one frame.
  constexpr int kQuads = 12000;
  std::vector<QuadRun> runs;
  for (uint32_t seed = 0; seed < 4; ++seed) runs.push_back(Quads(kQuads, int(seed) * 7, 10 + seed, 64, 48));
  auto frame = [&](int n) {
    Clear(kBlack);
    DrawQuads(runs[size_t(n) % runs.size()]);
    if (n % 5 == 4) {
      DrawQuads(runs[size_t(n + 1) % runs.size()]);
      DrawQuads(runs[size_t(n + 2) % runs.size()]);
    }
    return BackBuffer();
  };
  for (Path path : {Path::MappedRing, Path::MappedStream, Path::PlainStream}) {
    for (int n = 0; n < 16; ++n) {
      Use(Path::Memory);
      const std::vector<uint32_t> memory = frame(n);
      Present();
      Use(path);
      ASSERT_EQ(frame(n), memory) << "path " << int(path) << ", frame " << n;
      Present();
    }
  }
}

// Each draw of a frame takes bytes of its own: what the ring hands out after
// a draw, and where the stream puts the next draw's vertices, lie past what
// the draws before took, which the driver may not have read yet (the software
// driver reads at once, so pixels alone would not tell).
TEST_F(VertexStreamTest, EachDrawOfAFrameTakesBytesNoOtherDrawOfItTook) {
  device->SetKeepStillFrames(false);
  struct Range {
    uintptr_t from, to;
  };
  auto overlapping = [](const std::vector<Range>& ranges) {
    for (size_t i = 0; i < ranges.size(); ++i)
      for (size_t j = i + 1; j < ranges.size(); ++j)
        if (ranges[i].from < ranges[j].to && ranges[j].from < ranges[i].to) return true;
    return false;
  };
  const QuadRun runs[] = {Quads(50, 0, 5, 64, 48), Quads(80, 3, 6, 64, 48), Quads(20, 0, 7, 64, 48)};
  for (Path path : {Path::MappedRing, Path::MappedStream, Path::PlainStream}) {
    SCOPED_TRACE(int(path));
    Use(path);
    for (int frame = 0; frame < 3; ++frame) {
      Clear(kBlack);
      std::vector<Range> taken;
      for (const QuadRun& run : runs) {
        const size_t bytes = run.vertices.size() * sizeof(TVertex);
        DrawQuads(run);
        // Where the vertex arrays point: in the ring's mapping, or an offset in the stream.
        GLvoid* pointer = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
        const uintptr_t at = reinterpret_cast<uintptr_t>(pointer);
        taken.push_back({at, at + bytes});
      }
      EXPECT_FALSE(overlapping(taken)) << "frame " << frame;
      Present();
    }
  }
}

// Frames drawn from the ring are found still and kept, and held calls keep
// what they drew though the ring hands the same bytes out again.
TEST_F(VertexStreamTest, StillFramesFromTheRingAreKeptAndHeldOnesDrawnAsGiven) {
  Use(Path::MappedRing);
  const QuadRun first = Quads(500, 0, 3, 64, 48), second = Quads(500, 0, 4, 64, 48);
  auto frame = [&](const QuadRun& run) {
    Clear(kBlack);
    DrawQuads(run);
  };
  for (int n = 0; n < 2; ++n) {
    frame(first);
    Present();
  }
  const uint64_t kept = device->StillFramesKept();
  frame(first);
  Present();
  EXPECT_EQ(device->StillFramesKept(), kept + 1);

  // A held frame that differs, read back while it is held: its calls are drawn
  // with the vertices they were given, after the ring's bytes were written over.
  frame(second);
  uint8_t* again = device->VertexMemory(64);
  ASSERT_NE(again, nullptr);
  std::memset(again, 0xEE, 64);
  const std::vector<uint32_t> held = BackBuffer();
  Present();
  Use(Path::Memory);
  frame(second);
  EXPECT_EQ(BackBuffer(), held);
}

}  // namespace
}  // namespace gfxtest
