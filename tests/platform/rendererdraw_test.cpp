// Pixels of the back end: the letterbox offset, scissor, pixel projection,
// render targets, capture, fills, vertex formats and batching.
#include "rendertestkit.h"
#include "support/logcapture.h"

namespace {

using namespace rendertest;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

class RendererDrawTest : public RenderTest {};

// The back buffer is 40 x 40 and the game area 40 x 20, starting ten rows down. Game row 0
// therefore lands on row 10 and game row 19 on row 29, with rows 0 to 9 and 30 to 39 left black.
TEST_F(RendererDrawTest, TheGameAreaIsDrawnAtTheLetterboxOffset) {
  Close();
  Open(40, 40, 40, 20, TPoint(0, 10));
  Frame([&] {
    renderer->FillRect(TRect(0, 0, 40, 20), TColor(1, 0, 0, 1));
    Quad(0, 0, 40, 1, kGreen);
    // The clip is given in game pixels too. Its rows 0 to 19 must move down with the drawing: left
    // where they are, they would cut away the blue row, which lands on row 29. Its right edge at
    // 20 leaves the red fill showing at (25, 29).
    renderer->PushClipRect(TRect(0, 0, 20, 20));
    Quad(0, 19, 40, 20, kBlue);
    renderer->PopClipRect();
  });
  std::vector<uint32_t> pixels = BackBuffer();
  auto at = [&](int x, int y) { return pixels[size_t(y) * 40 + x]; };
  EXPECT_TRUE(Near(at(5, 9), kBlack, 1, false));
  EXPECT_TRUE(Near(at(5, 10), kGreen, 1, false));
  EXPECT_TRUE(Near(at(5, 11), kRed, 1, false));
  EXPECT_TRUE(Near(at(5, 29), kBlue, 1, false));
  EXPECT_TRUE(Near(at(25, 29), kRed, 1, false));  // outside the clip
  EXPECT_TRUE(Near(at(5, 30), kBlack, 1, false));
  // The pointer, in game pixels.
  platform->pointer = TPoint(5, 15);
  // Window row 15 less the ten rows of the offset is game row 5. The position that
  // SetCursorPosition returns is shifted the same way, 30 to 20.
  EXPECT_EQ(impl->GetMousePosition(), TPoint(5, 5));
  EXPECT_EQ(impl->SetCursorPosition(7, 30), TPoint(7, 20));
}

TEST_F(RendererDrawTest, ScissorTestingFollowsTheClipRectangle) {
  Frame([&] {
    renderer->PushClipRect(TRect(10, 10, 30, 30));
    // The state is read back inside the frame, so pushing and popping a clip must change the
    // device at once and not at the next draw.
    EXPECT_EQ(device->GetRenderState(sys::gfx::RenderState::ScissorTestEnable), 1u);
    Quad(0, 0, 64, 48, kRed);
    // The red quad was drawn under the clip and must stay inside it. If it is still waiting in the
    // draw cache, it has to go out before the scissor test is switched off.
    renderer->PopClipRect();
    EXPECT_EQ(device->GetRenderState(sys::gfx::RenderState::ScissorTestEnable), 0u);
    // One row short of the 64 x 48 screen is still a clip: only a rectangle that covers the whole
    // screen may leave the test off.
    renderer->PushClipRect(TRect(0, 0, 64, 47));
    EXPECT_EQ(device->GetRenderState(sys::gfx::RenderState::ScissorTestEnable), 1u);
    renderer->PopClipRect();
  });
  // The left and top edges belong to the clip and the right and bottom ones do not, so columns 10
  // to 29 are red while 9 and 30 stay black.
  EXPECT_TRUE(Near(Pixel(9, 20), kBlack, 1, false));
  EXPECT_TRUE(Near(Pixel(10, 10), kRed, 1, false));
  EXPECT_TRUE(Near(Pixel(29, 29), kRed, 1, false));
  EXPECT_TRUE(Near(Pixel(30, 20), kBlack, 1, false));
}

TEST_F(RendererDrawTest, ThePixelProjectionHitsPixelCentres) {
  Frame([&] {
    TMat4 projection = renderer->GetProjectionMatrix();
    // Direct3D 9 puts pixel centres at whole coordinates, so the projection moves everything by
    // half a pixel: x = 0.5 goes to the left edge at -1 and 64.5 to the right edge at 1. A quad
    // from 10 to 11 then spans 9.5 to 10.5 on the device and covers the centre of pixel 10 alone.
    EXPECT_NEAR((TVec4(0.5f, 0.5f, 0, 1) * projection).x, -1.0f, 1e-6f);
    EXPECT_NEAR((TVec4(64.5f, 0.5f, 0, 1) * projection).x, 1.0f, 1e-6f);
    EXPECT_NEAR((TVec4(0.5f, 0.5f, 0, 1) * projection).y, 1.0f, 1e-6f);
    Quad(10, 10, 11, 11, kRed);
  });
  std::vector<uint32_t> pixels = BackBuffer();
  int lit = 0;
  // Counting over the whole screen also catches a quad that spills into a neighbouring row or
  // column, which a look at pixel (10, 10) alone would miss.
  for (uint32_t p : pixels) lit += Near(p, kRed, 1, false) ? 1 : 0;
  EXPECT_EQ(lit, 1);
  EXPECT_TRUE(Near(pixels[10 * 64 + 10], kRed, 1, false));
}

TEST_F(RendererDrawTest, RenderTargetsAreDrawnReadBackAndDrawnFrom) {
  device->SetTextureCapsForTests(true, false);
  auto target = TTestSurface::Make(30, 20, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  // The device texture is larger than the picture, which leaves 2 columns and 12 rows unused. The
  // checks below make sure that this padding enters neither the viewport, nor the pixels read
  // back, nor the picture when it is drawn.
  EXPECT_EQ(target->GetTextureData()->GetDeviceSize(), TPoint(32, 32));
  ASSERT_TRUE(renderer->BeginRenderTarget(target));
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 30, 20));
  ASSERT_TRUE(renderer->Begin2d());
  renderer->FillRect(TRect(0, 0, 30, 20), TColor(0, 1, 0, 1));
  Quad(0, 0, 10, 10, kRed);
  renderer->End2d();
  renderer->EndRenderTarget();
  // Ending the target must bring back the viewport of the 64 x 48 screen.
  EXPECT_EQ(renderer->GetViewport(), TRect(0, 0, 64, 48));
  std::vector<uint32_t> pixels = target->Pixels();
  // 600 is 30 x 20: the rows read back follow each other at the picture's width, not at the 32 of
  // the device texture.
  ASSERT_EQ(pixels.size(), 600u);
  EXPECT_TRUE(Near(pixels[5 * 30 + 5], kRed));
  EXPECT_TRUE(Near(pixels[15 * 30 + 25], kGreen));
  EXPECT_TRUE(Near(pixels[5 * 30 + 10], kGreen));

  // Drawn onto the screen at its size, only its used part shows.
  Frame([&] { target->Draw(TDrawParams(TVec2(15, 10), 1.0f)); });
  EXPECT_TRUE(Near(Pixel(5, 5), kRed, 2, false));
  EXPECT_TRUE(Near(Pixel(25, 15), kGreen, 2, false));
  // The draw position is the picture's centre, so at (15, 10) it covers columns 0 to 29. Column 31
  // would be coloured only if the padding were drawn as well.
  EXPECT_TRUE(Near(Pixel(31, 5), kBlack, 1, false));

  // A fill straight into the target, outside any frame.
  renderer->FillRect(TRect(20, 0, 30, 5), TColor(0, 0, 1, 1), target);
  EXPECT_TRUE(Near(target->Pixels()[2 * 30 + 25], kBlue));
  // The calls above must leave the renderer's mutex as they found it; a count above zero would
  // mean that one of them kept the lock.
  EXPECT_EQ(renderer->GetMutex().HeldByCaller(), 0);
}

TEST_F(RendererDrawTest, CaptureTakesTheGameAreaAtTheLetterboxOffset) {
  Close();
  Open(40, 40, 40, 20, TPoint(0, 10));
  auto wrongSize = TTestSurface::Make(40, 40, kTextureAlpha);
  renderer->SetCaptureTexture(wrongSize);
  // A capture texture has to match the game area, 40 x 20 here. One of the window's size is
  // refused and leaves no capture pending.
  EXPECT_EQ(renderer->GetCaptureTexture(), nullptr);
  auto capture = TTestSurface::Make(40, 20, kTextureAlpha);
  renderer->SetCaptureTexture(capture);
  EXPECT_EQ(renderer->GetCaptureTexture(), capture);
  Frame([&] {
    // The red row is a single pixel high, so a capture taken even one row off would not have red
    // in its first pixel.
    renderer->FillRect(TRect(0, 0, 40, 1), TColor(1, 0, 0, 1));
    renderer->FillRect(TRect(0, 1, 40, 20), TColor(0, 1, 0, 1));
  });
  // A capture serves one frame: once taken, the texture is let go and later frames leave it alone.
  EXPECT_EQ(renderer->GetCaptureTexture(), nullptr);
  std::vector<uint32_t> pixels = capture->Pixels();
  EXPECT_TRUE(Near(pixels[0], kRed));
  EXPECT_TRUE(Near(pixels[19 * 40 + 39], kGreen));
}

TEST_F(RendererDrawTest, FillsClipToTheTextureAndClampTheirColour) {
  // Rows of the texture follow each other in memory: a column past the right
  // edge would land at the start of the next row, one before the left edge at
  // the end of the row above. The rows filled here lie inside the texture, so
  // a missing clip shows in these pixels rather than outside the buffer.
  auto picture = TTestSurface::Make(16, 16, kTextureAlpha);
  renderer->FillRect(TRect(12, 4, 20, 6), TColor(1, 0, 0, 1), picture);
  renderer->FillRect(TRect(-3, 10, 2, 12), TColor(2.0f, -1.0f, 0.5f, 1.0f), picture);
  std::vector<uint32_t> pixels = picture->Pixels();
  // The lambda holds the vector by reference, so after pixels is assigned again further down it
  // reads the new contents.
  auto at = [&](int x, int y) { return pixels[size_t(y) * 16 + size_t(x)]; };
  EXPECT_EQ(at(12, 4), kRed);
  EXPECT_EQ(at(15, 5), kRed);
  EXPECT_EQ(at(11, 4), 0u);
  // The fill asks for columns 12 to 19 of a texture 16 wide. Unclipped, columns 16 to 19 of row 4
  // would be columns 0 to 3 of row 5.
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(at(x, 5), 0u) << "right clip: row 4 wraps into row 5 at " << x;
    EXPECT_EQ(at(x, 6), 0u) << "right clip: row 5 wraps into row 6 at " << x;
  }
  // The channels are clamped first, 2 to 1 and -1 to 0. Then 0.5 x 255 = 127.5 is cut down to 127,
  // not rounded up.
  EXPECT_EQ(at(0, 10), Argb(255, 255, 0, 127));
  EXPECT_EQ(at(1, 11), Argb(255, 255, 0, 127));
  EXPECT_EQ(at(2, 10), 0u);
  // Columns -3 to -1 of row 10 would be columns 13 to 15 of row 9.
  for (int x = 13; x < 16; ++x) {
    EXPECT_EQ(at(x, 9), 0u) << "left clip: row 10 wraps into row 9 at " << x;
    EXPECT_EQ(at(x, 10), 0u) << "left clip: row 11 wraps into row 10 at " << x;
  }
  // Above and below the texture.
  renderer->FillRect(TRect(4, -5, 6, 1), TColor(0, 0, 1, 1), picture);
  renderer->FillRect(TRect(4, 15, 6, 30), TColor(0, 0, 1, 1), picture);
  pixels = picture->Pixels();
  EXPECT_EQ(at(4, 0), kBlue);
  EXPECT_EQ(at(5, 15), kBlue);
  EXPECT_EQ(at(4, 1), 0u);
  EXPECT_EQ(at(4, 14), 0u);

  // On the screen, outside a frame: the fill opens one of its own.
  ASSERT_EQ(device->BeginScene(), sys::kDeviceOk);
  // The screen is cleared directly on the device, so that the pixel outside the fill is known to
  // be black without a renderer frame having run.
  ASSERT_EQ(device->Clear(sys::gfx::kClearTarget, kBlack, 1.0f, 0), sys::kDeviceOk);
  ASSERT_EQ(device->EndScene(), sys::kDeviceOk);
  renderer->FillRect(TRect(0, 0, 8, 8), TColor(-1.0f, 3.0f, 0.0f, 1.0f));
  EXPECT_TRUE(Near(Pixel(4, 4), kGreen, 1, false));
  EXPECT_TRUE(Near(Pixel(9, 9), kBlack, 1, false));
}

// Each format gets its own 8 pixel wide place in one row: the kit's quad at 0, lit vertices at 8,
// transformed ones at 16 and vertices with normals at 24. A format read with the wrong layout or
// matrices would miss its place or its colour.
TEST_F(RendererDrawTest, EveryVertexFormatDrawsInItsPlace) {
  TLitVertex lit[4];
  TTransformedLitVertex screen[4];
  TVertex normal[4];
  const float c[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
  for (int i = 0; i < 4; ++i) {
    lit[i].position = TVec3(c[i][0] + 8, c[i][1], 0.1f);
    lit[i].color = TColor32(kGreen);
    screen[i].position = TVec3(c[i][0] + 16, c[i][1], 0.1f);
    screen[i].rhw = 1;
    screen[i].color = TColor32(kBlue);
    normal[i].position = TVec3(c[i][0] + 24, c[i][1], 0.1f);
  }
  TMaterial white;
  white.diffuse = TColor(0, 0, 0, 1);  // lit vertices take their alpha from it
  // No light is set and the vertices are given no normals, so the emissive colour alone has to
  // make the last quad white.
  white.emissive = TColor(1, 1, 1, 1);
  Frame([&] {
    Quad(0, 0, 8, 8, kRed);
    Effect2d()->SetTexture(nullptr);
    renderer->DrawVertices(kTriangleFan, TVertexSet(lit, 4, kVertexFormatLit));
    renderer->DrawVertices(kTriangleFan, TVertexSet(screen, 4));
    impl->SetMaterial(white);
    renderer->DrawVertices(kTriangleFan, TVertexSet(normal, 4));
  });
  EXPECT_TRUE(Near(Pixel(4, 4), kRed, 1, false));
  EXPECT_TRUE(Near(Pixel(12, 4), kGreen, 1, false));
  EXPECT_TRUE(Near(Pixel(20, 4), kBlue, 1, false));
  EXPECT_TRUE(Near(Pixel(28, 4), 0xFFFFFFFF, 1, false));
  EXPECT_TRUE(Near(Pixel(36, 4), kBlack, 1, false));
}

// The two pictures make two runs of 50 quads, and only the change of texture between them may end
// a batch: 100 quads, two draws, two texture changes.
TEST_F(RendererDrawTest, RunsOfLikeQuadsReachTheDeviceAsOneDraw) {
  auto first = TTestSurface::Make(4, 4, kTextureAlpha, std::vector<uint32_t>(16, kRed));
  auto second = TTestSurface::Make(4, 4, kTextureAlpha, std::vector<uint32_t>(16, kBlue));
  impl->ResetDeviceCallCounts();
  Frame([&] {
    for (int i = 0; i < 50; ++i) first->Draw(TDrawParams(TVec2(float(i % 8) * 4 + 2, 2), 1.0f));
    for (int i = 0; i < 50; ++i) second->Draw(TDrawParams(TVec2(float(i % 8) * 4 + 2, 10), 1.0f));
  });
  EXPECT_EQ(impl->GetDeviceCallCounts().draws, 2u);
  EXPECT_EQ(impl->GetDeviceCallCounts().textures, 2u);
  EXPECT_TRUE(Near(Pixel(2, 2), kRed, 1, false));
  EXPECT_TRUE(Near(Pixel(30, 10), kBlue, 1, false));
}

// Quads reach the device as four vertices each with one index pattern; they
// must cover exactly the pixels their two triangles cover as a plain list.
TEST_F(RendererDrawTest, QuadsDrawTheSamePixelsAsTheirTwoTriangles) {
  std::vector<uint32_t> gradient(64);
  // No two texels share a colour, so a texture coordinate that is slightly off shows up as a
  // different pixel.
  for (int i = 0; i < 64; ++i) gradient[size_t(i)] = Argb(255, uint32_t(i * 4), uint32_t(255 - i * 4), uint32_t(i % 8 * 30));
  auto picture = TTestSurface::Make(8, 8, kTextureAlpha, gradient);
  // The placements mix whole and fractional positions, scaling, turns, partial alpha and the flag
  // values 0 to 3, and some hang over the screen's edge, since rounding differences would show in
  // such cases.
  struct Placement {
    float x, y, scale, turn, alpha;
    int flags;
  } placements[] = {{4, 4, 1, 0, 1, 0},       {20.5f, 3.5f, 1, 0, 1, 0}, {33.25f, 9.75f, 1.7f, 0.3f, 0.6f, 1},
                    {50, 30, 2.5f, 1.2f, 1, 2}, {10, 40, 3, 0, 0.5f, 3},   {60, 0, 1, 0.8f, 1, 0},
                    {0, 47.5f, 1.4f, 2.0f, 0.8f, 0}};
  std::vector<std::vector<TLitVertex>> quads;
  for (const Placement& p : placements) {
    TDrawParams params(TVec2(p.x, p.y), p.alpha, p.scale, p.flags);
    params.transform.Rotate(p.turn);
    TVec2 corners[4], uv[2];
    picture->BuildQuad(params, corners, uv);
    // The corners run around the quad, as a fan needs them: uv[0] belongs to the first corner and
    // uv[1] to the one opposite.
    const float us[4] = {uv[0].x, uv[1].x, uv[1].x, uv[0].x}, vs[4] = {uv[0].y, uv[0].y, uv[1].y, uv[1].y};
    std::vector<TLitVertex> quad(4);
    for (int i = 0; i < 4; ++i) {
      quad[size_t(i)].position = TVec3(corners[i], 0.1f);
      quad[size_t(i)].color = TColor32(255, 255, 255, int(p.alpha * 255));
      quad[size_t(i)].u = us[i];
      quad[size_t(i)].v = vs[i];
    }
    quads.push_back(quad);
  }
  impl->ResetDeviceCallCounts();
  Frame([&] {
    Effect2d()->SetTexture(picture);
    for (const auto& quad : quads) renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
  });
  // The seven quads share one texture and must go out as a single draw, which shows that this
  // frame really took the batched path.
  EXPECT_EQ(impl->GetDeviceCallCounts().draws, 1u);
  const std::vector<uint32_t> asQuads = BackBuffer();
  Frame([&] {
    Effect2d()->SetTexture(picture);
    for (const auto& quad : quads) {
      // The fan 0, 1, 2, 3 falls into triangles 0-1-2 and 0-2-3. The list has to split along the
      // same diagonal for the comparison to be exact.
      const TLitVertex list[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
      renderer->DrawVertices(kTriangleList, TVertexSet(list, 6));
    }
  });
  const std::vector<uint32_t> asTriangles = BackBuffer();
  ASSERT_EQ(asQuads.size(), asTriangles.size());
  int differing = 0, drawn = 0;
  for (size_t i = 0; i < asQuads.size(); ++i) {
    differing += asQuads[i] != asTriangles[i];
    drawn += asQuads[i] != kBlack;
  }
  EXPECT_EQ(differing, 0);
  // Two blank frames would also agree in every pixel, so the test asks that enough was drawn.
  EXPECT_GT(drawn, 300);
}

// The rows and columns on the border are drawn, on the window and in a
// render target.
TEST_F(RendererDrawTest, TheBorderRowsAndColumnsAreDrawn) {
  Frame([&] {
    Quad(0, 0, 64, 1, kRed);
    Quad(0, 47, 64, 48, kGreen);
    // The side columns leave out rows 0 and 47, so the corners keep the red and green of the rows
    // drawn before them.
    Quad(0, 1, 1, 47, kBlue);
    Quad(63, 1, 64, 47, kBlue);
  });
  std::vector<uint32_t> pixels = BackBuffer();
  auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + size_t(x)]; };
  for (int x = 0; x < 64; ++x) {
    EXPECT_TRUE(Near(at(x, 0), kRed, 1, false)) << x;
    EXPECT_TRUE(Near(at(x, 47), kGreen, 1, false)) << x;
  }
  for (int y = 1; y < 47; ++y) {
    EXPECT_TRUE(Near(at(0, y), kBlue, 1, false)) << y;
    EXPECT_TRUE(Near(at(63, y), kBlue, 1, false)) << y;
  }
  EXPECT_TRUE(Near(at(1, 1), kBlack, 1, false));
  EXPECT_TRUE(Near(at(62, 46), kBlack, 1, false));

  auto target = TTestSurface::Make(16, 8, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  // The target gets a known black first, against which the row below the red one is checked.
  renderer->FillRect(TRect(0, 0, 16, 8), TColor(0, 0, 0, 1), target);
  ASSERT_TRUE(renderer->BeginRenderTarget(target));
  ASSERT_TRUE(renderer->Begin2d());
  Quad(0, 0, 16, 1, kRed);
  renderer->End2d();
  renderer->EndRenderTarget();
  std::vector<uint32_t> texels = target->Pixels();
  for (int x = 0; x < 16; ++x) EXPECT_TRUE(Near(texels[size_t(x)], kRed)) << x;
  // Texel 16 is the first of row 1 in a target 16 wide. A target read back upside down would have
  // its red in row 7 and fail the loop above.
  EXPECT_TRUE(Near(texels[16], kBlack));
}

TEST_F(RendererDrawTest, TheCursorPictureNeedsALiveDeviceTextureAndGoesWithTheBackEnd) {
  LogCapture log;
  auto picture = TTestSurface::Make(8, 8, kTextureAlpha);
  impl->SetCursor(picture, 1, 1);
  EXPECT_TRUE(device->HasCursor());
  EXPECT_EQ(log.Text().find("ERROR setting cursor"), std::string::npos);
  DestroyRenderer();
  EXPECT_FALSE(device->HasCursor()) << "the back end takes its cursor picture with it";

  // The device outlives the renderer here, so a new renderer is started for the two failing cases.
  renderer = GetRenderer();
  StartDevice();
  auto released = TTestSurface::Make(8, 8, kTextureAlpha);
  released->ReleaseDeviceObjects();
  impl->SetCursor(released, 1, 1);
  // A picture without its device texture is reported in the log, once, and the call returns
  // normally.
  EXPECT_EQ(log.Count("ERROR setting cursor: Cursor surface null."), 1);

  // A device texture whose device has gone gives no surface.
  Close();
  Open(64, 48);
  impl->SetCursor(picture, 1, 1);
  EXPECT_EQ(log.Count("ERROR setting cursor: GetSurfaceLevel failed."), 1);
  const std::string text = log.Text();
  // The search starts at the GetSurfaceLevel message, so an error line logged earlier does not
  // count. If that message were missing, the search would start past the end and find nothing,
  // which fails the check as well.
  EXPECT_NE(text.find("DX Error: ", text.find("GetSurfaceLevel failed.")), std::string::npos)
      << "with the device's error line";
  EXPECT_FALSE(device->HasCursor());
}

TEST_F(RendererDrawTest, TheBackEndReachesOnlyTheRendererThatOwnsIt) {
  // The shared renderer has to be gone first: the last check can then tell whether any call on the
  // loose back end made a new one.
  DestroyRenderer();
  auto ownPlatform = std::make_unique<TestPlatform>();
  ownPlatform->device = device.get();
  TRendererImpl loose(std::move(ownPlatform));
  EXPECT_EQ(loose.GetOwner(), nullptr);
  // Without an owner there is no letterbox offset to ask for and no viewport
  // stack to push; no renderer is made for it.
  loose.SetScreenSize(64, 48);
  loose.SetScissorRect(TRect(0, 0, 10, 10));
  auto target = TTestSurface::Make(16, 16, kTextureRenderTarget | kTextureAlpha);
  ASSERT_NE(target, nullptr);
  // A target cannot be begun without an owner, and the refusal is a plain false.
  EXPECT_FALSE(loose.BeginRenderTarget(target));
  EXPECT_EQ(FindRenderer(), nullptr);
}

}  // namespace
