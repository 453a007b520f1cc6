/*
 * Draws small vertex sets through a renderer on a fake back end and reads back the draw calls it
 * records, to pin down how the draw cache batches. Four-vertex fans gather into a pending batch,
 * which reaches the back end on a flush, when it is full, or when something that cannot join it is
 * drawn. A pending quad is therefore not yet in the recorded draws, and a test flushes before it
 * counts it. The later tests cover the change reports of effects, the growth of the back end's
 * light list, and batches written straight into memory the back end lends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/render/effect.h"
#include "renderfakes.h"
#include "support/logcapture.h"

namespace {

using namespace renderfakes;

// Starts a test inside an open 2D block with the renderer's own 2D effect at hand. A test that
// needs a 3D block, or a renderer made again, ends the open block first.
class DrawingTest : public FakeRendererTest {
 protected:
  void SetUp() override {
    FakeRendererTest::SetUp();
    ASSERT_TRUE(renderer->BeginDraw());
    ASSERT_TRUE(renderer->Begin2d());
    // The cast is unchecked and the plain pointer keeps nothing alive. The test that makes the
    // renderer again does not use it afterwards.
    effect = static_cast<TBasicEffect*>(renderer->Get2dEffect().get());
  }
  void Draw(const std::vector<TLitVertex>& v, int type = kTriangleFan) {
    renderer->DrawVertices(type, TVertexSet(v.data(), int(v.size())));
  }
  void Flush() { renderer->GetDrawCache().Flush(); }

  LogCapture log;
  TBasicEffect* effect = nullptr;
};

// The second quad's indices are the first's plus 4, its place in the batch: (0, 1, 2) becomes (4,
// 5, 6). Vertex 6 is thus its third corner and vertex 7 its fourth.
TEST_F(DrawingTest, QuadsWithUnchangedStateBecomeOneIndexedTriangleList) {
  Draw(Quad(0, 0, 10, 10));
  Draw(Quad(20, 0, 30, 10));
  // Two draws have been asked for, but they wait in the cache until the flush.
  EXPECT_TRUE(backend->draws.empty());
  Flush();
  ASSERT_EQ(backend->draws.size(), 1u);
  EXPECT_EQ(backend->draws[0].type, kTriangleList);
  EXPECT_EQ(backend->draws[0].count, 8) << "four vertices a quad";
  // Triangles (0, 1, 2) and (0, 2, 3) of each quad.
  EXPECT_EQ(backend->draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
  EXPECT_EQ(backend->draws[0].Uv(6), std::make_pair(1.0f, 1.0f));
  EXPECT_EQ(backend->draws[0].Uv(7), std::make_pair(0.0f, 1.0f));
}

TEST_F(DrawingTest, AFullBatchOfQuadsIsDrawnAndTheNextStartsAfresh) {
  Draw(Quad());  // the capacity follows the first format drawn
  Flush();
  // The quad that settled the capacity must not count among the draws checked below.
  backend->draws.clear();
  const int perBatch = renderer->GetDrawCache().GetVertexCapacity() / 4;
  ASSERT_EQ(perBatch, 16383) << "as many quads as 16-bit indices reach";
  // The loop runs to perBatch inclusive, 16,384 quads. The first 16,383 fill the batch with 65,532
  // vertices, and the last one forces that batch out and waits alone in the next.
  for (int q = 0; q <= perBatch; ++q) Draw(Quad(float(q % 100), 0, float(q % 100) + 1, 1));
  ASSERT_EQ(backend->draws.size(), 1u);
  const DrawCall& full = backend->draws[0];
  EXPECT_EQ(full.count, perBatch * 4);
  // Two triangles a quad give 98,298 indices. The last six are 65528, 65529, 65530, 65528, 65530,
  // 65531, which still fit in 16 bits.
  ASSERT_EQ(full.indices.size(), size_t(perBatch) * 6);
  // The last quad of the batch uses the batch's last four vertices.
  EXPECT_EQ(std::vector<uint16_t>(full.indices.end() - 6, full.indices.end()),
            (std::vector<uint16_t>{uint16_t(full.count - 4), uint16_t(full.count - 3), uint16_t(full.count - 2),
                                   uint16_t(full.count - 4), uint16_t(full.count - 2), uint16_t(full.count - 1)}));
  Flush();
  ASSERT_EQ(backend->draws.size(), 2u);
  EXPECT_EQ(backend->draws[1].count, 4);
  EXPECT_EQ(backend->draws[1].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

// The pending quad goes out before the fan, so the back end sees both in the order they were asked
// for.
TEST_F(DrawingTest, OtherPrimitivesFlushAndDrawAtOnce) {
  Draw(Quad());
  std::vector<TLitVertex> fan = Quad();
  // A fifth vertex is enough: the fan no longer counts as a quad and is drawn without a flush.
  fan.push_back(fan[0]);
  Draw(fan);
  ASSERT_EQ(backend->draws.size(), 2u);
  EXPECT_EQ(backend->draws[0].count, 4);
  EXPECT_EQ(backend->draws[1].type, kTriangleFan);
  EXPECT_EQ(backend->draws[1].count, 5);
}

TEST_F(DrawingTest, PlainAndIndexedBatchesNeverMixAndIndicesFollowTheBatch) {
  std::vector<TLitVertex> list(99, Quad()[0]);
  Draw(list, kTriangleList);
  std::vector<TLitVertex> one(1, Quad()[0]);
  Draw(one, kPointList);  // drawn at once after the list
  ASSERT_EQ(backend->draws.size(), 2u);

  std::vector<TLitVertex> hundred(100, Quad()[0]);
  const uint16_t first[3] = {0, 1, 2};
  // Two indexed sets share a batch. The second set's vertices land behind the first 100, so its
  // indices 2, 1, 0 have to become 102, 101, 100 or they would pick vertices of the first set.
  renderer->DrawIndexedVertices(kTriangleList, TVertexSet(hundred.data(), 100), first, 3);
  std::vector<TLitVertex> three(3, Quad()[0]);
  const uint16_t second[3] = {2, 1, 0};
  renderer->DrawIndexedVertices(kTriangleList, TVertexSet(three.data(), 3), second, 3);
  Draw(Quad());  // a batch of quads flushes the indexed batch
  // The third draw is the indexed batch; the quad that pushed it out is still pending.
  ASSERT_EQ(backend->draws.size(), 3u);
  EXPECT_EQ(backend->draws[2].count, 103);
  EXPECT_EQ(backend->draws[2].indices, (std::vector<uint16_t>{0, 1, 2, 102, 101, 100}));
}

// The picture fills 300 by 200 of a 512 by 256 texture, so the corner (1, 1) must map to
// (0.5859375, 0.78125); otherwise the padding would show.
TEST_F(DrawingTest, APaddedTextureMapsCoordinatesOntoItsUsedPart) {
  auto padded = std::make_shared<FakeTexture>(Kind::Surface, 300, 200, 512, 256);
  effect->SetTexture(padded);
  std::vector<TLitVertex> quad = Quad();
  Draw(quad);
  Flush();
  ASSERT_EQ(backend->draws.size(), 1u);
  EXPECT_FLOAT_EQ(backend->draws[0].Uv(2).first, 300.0f / 512.0f);
  EXPECT_FLOAT_EQ(backend->draws[0].Uv(2).second, 200.0f / 256.0f);
  EXPECT_EQ(quad[2].u, 1.0f);  // the caller's vertices stay as they were
  EXPECT_EQ(quad[2].v, 1.0f);
}

// Batching goes by the page behind an image, not by the image. Coordinates are mapped for each
// quad as it joins: corner (1, 1) of a lies at 512 / 1024 = 0.5 of the page, that of b at (512 +
// 512) / 1024 = 1.
TEST_F(DrawingTest, ImagesOfOneAtlasPageBatchAndAnotherPageFlushes) {
  auto page = Surface(1024, 1024), otherPage = Surface(1024, 1024);
  auto a = Proxy(page, 0, 0, 512, 512), b = Proxy(page, 512, 512, 512, 512), c = Proxy(otherPage, 0, 0, 256, 256);
  effect->SetTexture(a);
  Draw(Quad());
  effect->SetTexture(b);
  Draw(Quad());
  EXPECT_TRUE(backend->draws.empty());
  effect->SetTexture(c);
  Draw(Quad());
  // The first two quads went out together when the third needed another page; the third is still
  // pending.
  ASSERT_EQ(backend->draws.size(), 1u);
  EXPECT_EQ(backend->draws[0].count, 8);
  EXPECT_EQ(backend->draws[0].Uv(2), std::make_pair(0.5f, 0.5f));
  EXPECT_EQ(backend->draws[0].Uv(6), std::make_pair(1.0f, 1.0f));
  // What gets bound is the page itself, not the proxy that was set.
  EXPECT_EQ(renderer->GetData().boundTexture, otherPage);
}

// With 2,800 bytes and 24 a vertex, 116 vertices fit and 16 bytes are left over, so a set of 300
// cannot join a batch. Each of the two sets goes out whole, but the warning is logged once.
TEST_F(DrawingTest, ASetLargerThanTheBatchIsDrawnOnItsOwnWithOneLine) {
  renderer->End2d();
  renderer->EndDraw();
  MakeRendererAgain();
  backend->maxPrimitives = 100;  // a 2,800-byte buffer: 116 vertices of 24 bytes
  renderer->SetOption("initcache", "1");
  int size = renderer->GetDrawCache().GetBufferSize();
  // Asking for the cache again must arrive at the same size, not shrink or grow it.
  renderer->SetOption("initcache", "1");
  EXPECT_EQ(renderer->GetDrawCache().GetBufferSize(), size);
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  std::vector<TLitVertex> big(300, Quad()[0]);
  Draw(big, kTriangleList);
  Draw(big, kTriangleList);
  ASSERT_EQ(backend->draws.size(), 2u);
  EXPECT_EQ(backend->draws[0].count, 300);
  EXPECT_EQ(renderer->GetDrawCache().GetVertexCapacity(), 116);
  EXPECT_EQ(log.Count("Warning: 300 vertices are more than a batch holds (116); they are drawn on their own"), 1);
}

// The effect itself has not changed between the first two draws, so its change report alone would
// leave the back end at mode 3. The second draw must bring back the effect's mode 0.
TEST_F(DrawingTest, AStateWrittenBehindTheEffectIsAppliedAgain) {
  Draw(Quad());
  Flush();
  backend->SetBlendMode(3);  // as a fill or another writer would
  Draw(Quad());
  Flush();
  effect->SetBlendMode(2);
  Draw(Quad());
  Flush();
  ASSERT_EQ(backend->draws.size(), 3u);
  EXPECT_EQ(backend->draws[1].blendMode, 0);
  EXPECT_EQ(backend->draws[2].blendMode, 2);
}

// The drawing begun in SetUp is still open, but neither a 2D nor a 3D block is. The set is refused
// and not queued, so the flush finds nothing.
TEST_F(DrawingTest, DrawsOutsideABlockOnlyLog) {
  renderer->End2d();
  Draw(Quad());
  Flush();
  EXPECT_TRUE(backend->draws.empty());
  EXPECT_EQ(log.Count("DrawVertices called when not in Begin2d or Begin3d state"), 1);
}

// One quad under a chain of two effects becomes two draws, in chain order: blend mode 2, then 4.
TEST_F(DrawingTest, EveryPassIsDrawnAndFlushedBeforeTheNext) {
  renderer->End2d();
  ASSERT_TRUE(renderer->Begin3d());
  auto first = std::make_shared<TBasicEffect>(), second = std::make_shared<TBasicEffect>();
  first->SetBlendMode(2);
  second->SetBlendMode(4);
  first->SetNextPass(second);
  renderer->SetEffect(first);
  Draw(Quad());
  Flush();
  ASSERT_EQ(backend->draws.size(), 2u);
  EXPECT_EQ(backend->draws[0].blendMode, 2);
  EXPECT_EQ(backend->draws[1].blendMode, 4);
  renderer->End3d();
}

// The effect is not set on the renderer again after the chain grows, so the next draw has to
// notice the new pass by itself. One draw before and two after make three.
TEST_F(DrawingTest, APassChainedAfterADrawIsDrawnByTheNext) {
  renderer->End2d();
  ASSERT_TRUE(renderer->Begin3d());
  auto first = std::make_shared<TBasicEffect>(), second = std::make_shared<TBasicEffect>();
  second->SetBlendMode(4);
  renderer->SetEffect(first);
  Draw(Quad());
  Flush();
  ASSERT_EQ(backend->draws.size(), 1u);
  first->SetNextPass(second);
  Draw(Quad());
  Flush();
  ASSERT_EQ(backend->draws.size(), 3u);
  EXPECT_EQ(backend->draws[2].blendMode, 4);
  renderer->End3d();
}

// Drawing is what triggers the load, and the texture is on the back end before any flush. One that
// is still not ready is replaced by no texture instead of holding up the draw.
TEST_F(DrawingTest, ATextureNotYetLoadedIsLoadedAndASlowOneIsDropped) {
  auto picture = Surface(8, 8);
  picture->SetLoadState(kAssetNotLoaded);
  effect->SetTexture(picture);
  Draw(Quad());
  EXPECT_EQ(picture->loads, 1);
  EXPECT_EQ(renderer->GetBackend()->GetTexture(), picture);
  auto slow = Surface(8, 8);
  slow->slow = true;
  slow->SetLoadState(kAssetNotLoaded);
  effect->SetTexture(slow);
  Draw(Quad());
  EXPECT_EQ(renderer->GetBackend()->GetTexture(), nullptr);
}

// HasChanged reports a change and clears it in the same call, so the order of the calls matters
// here. Changes made between two calls fold into one report, as those of the loop and of mode 2
// do.
TEST(EffectTest, BlendModesSetTheAlphaTestAndChangesAreReportedOnce) {
  auto effect = std::make_shared<TBasicEffect>();
  auto next = std::make_shared<TBasicEffect>();
  effect->SetNextPass(next);
  EXPECT_TRUE(effect->HasChanged()) << "a new next pass is a change";
  EXPECT_FALSE(effect->HasChanged());
  for (int mode : {1, 5}) {
    effect->SetBlendMode(mode);
    EXPECT_EQ(effect->GetAlphaTestThreshold(), 0) << mode;
  }
  effect->SetBlendMode(2);
  EXPECT_EQ(effect->GetAlphaTestThreshold(), 1);
  EXPECT_TRUE(effect->HasChanged());
  EXPECT_FALSE(effect->HasChanged());
  effect->SetBlendMode(2);  // the same value changes nothing
  EXPECT_FALSE(effect->HasChanged());
  // A change in a later pass is seen from the head of the chain, once.
  next->SetCullMode(kCullClockwise);
  EXPECT_TRUE(effect->HasChanged());
  EXPECT_FALSE(effect->HasChanged());
}

// Setting index 5 must make six entries, the gap being filled with default lights.
TEST(BackendStateTest, ALightBeyondTheListGrowsItWithDefaults) {
  renderfakes::FakeBackend backend;
  TLight light;
  light.type = TLight::kSpot;
  backend.SetLight(5, light);
  ASSERT_EQ(backend.GetWantedState().lights.size(), 6u);
  EXPECT_EQ(backend.GetWantedState().lights[0], TLight());
  EXPECT_EQ(backend.GetWantedState().lights[5].type, TLight::kSpot);
}

}  // namespace

// A back end that lends memory for the batches' vertices, as the device's
// back end does, and tells where each draw took its vertices from.
class LendingBackend : public renderfakes::FakeBackend {
 public:
  uint8_t* GetVertexMemory(size_t bytes) override {
    // Loans are kept until the back end goes, so no two share an address and Source can tell them
    // apart. The filling is not zero, so vertices that were not written do not pass for zeros.
    lent.push_back(std::make_unique<std::vector<uint8_t>>(bytes, uint8_t(0xCD)));
    return lent.back()->data();
  }
  void DrawVertices(int type, const TVertexSet& set) override {
    // Both overrides note the source before passing the draw on, so sources runs in step with the
    // recorded draws.
    sources.push_back(Source(set.GetVertices()));
    FakeBackend::DrawVertices(type, set);
  }
  void DrawIndexedVertices(int type, const TVertexSet& set, const uint16_t* indices, int count) override {
    sources.push_back(Source(set.GetVertices()));
    FakeBackend::DrawIndexedVertices(type, set, indices, count);
  }
  // The loan a pointer lies at the start of, or -1.
  int Source(const void* vertices) const {
    // Just the start of a loan counts: a pointer into its middle gives -1, as does memory that was
    // not lent.
    for (size_t i = 0; i < lent.size(); ++i)
      if (vertices == lent[i]->data()) return int(i);
    return -1;
  }
  // In the order they were asked for; the index is the number Source gives.
  std::vector<std::unique_ptr<std::vector<uint8_t>>> lent;
  std::vector<int> sources;
};

// Each batch is written into memory the back end lends and drawn from it;
// after every draw the next batch asks for memory anew, as the draw may still
// be reading what it took.
TEST(DrawCacheTest, BatchesGoIntoLentMemoryAskedForAnewAfterEachDraw) {
  renderfakes::FakeRenderer<LendingBackend> fake;
  TRenderer* renderer = fake.renderer;
  LendingBackend* backend = fake.backend;
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  auto draw = [&](const std::vector<TLitVertex>& v, int type = kTriangleFan) {
    renderer->DrawVertices(type, TVertexSet(v.data(), int(v.size())));
  };
  draw(renderfakes::Quad(0, 0, 10, 10));
  draw(renderfakes::Quad(20, 0, 30, 10));
  renderer->GetDrawCache().Flush();
  std::vector<TLitVertex> fan = renderfakes::Quad();
  fan.push_back(fan[0]);
  draw(fan);  // drawn at once
  draw(renderfakes::Quad(5, 5, 6, 6));
  renderer->GetDrawCache().Flush();
  renderer->GetDrawCache().Flush();  // nothing pending: no draw, no loan used

  ASSERT_EQ(backend->draws.size(), 3u);
  EXPECT_EQ(backend->sources, (std::vector<int>{0, 1, 2})) << "each draw from a loan of its own";
  // No fourth loan: the empty flush asks for none, and neither does the end of a batch before more
  // vertices come.
  EXPECT_EQ(backend->lent.size(), 3u);
  EXPECT_EQ(backend->draws[0].count, 8);
  // Vertex 5 is the second corner of the second quad, so both quads were written into the one
  // loan, one behind the other.
  EXPECT_EQ(backend->draws[0].Lit(5).position.x, renderfakes::Quad(20, 0, 30, 10)[1].position.x);
  EXPECT_EQ(backend->draws[1].count, 5);
  EXPECT_EQ(backend->draws[2].Lit(2).position.x, 6.0f);
  renderer->End2d();
  renderer->EndDraw();
}

// Loans start small: a batch that outgrows its loan is drawn as it stands,
// the rest goes into a loan twice as large, and later batches keep that size.
TEST(DrawCacheTest, ABatchThatOutgrowsItsLoanIsDrawnAndTheLoansGrow) {
  renderfakes::FakeRenderer<LendingBackend> fake;
  TRenderer* renderer = fake.renderer;
  LendingBackend* backend = fake.backend;
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin2d());
  const std::vector<TLitVertex> quad = renderfakes::Quad();
  renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
  const size_t first = backend->lent[0]->size();
  // Whole quads that fit into the first loan; 9,600 bytes, for example, would hold 100 quads of
  // 24-byte vertices.
  const int fits = int(first / (4 * sizeof(TLitVertex)));
  // Otherwise the batch would be cut by its capacity and the test would say nothing about loans.
  ASSERT_LT(4 * fits, renderer->GetDrawCache().GetVertexCapacity()) << "the first loan holds less than a batch";
  // One quad is already drawn, so counting from 1 makes fits + 10 in all: the first batch takes
  // fits of them, and ten quads, 40 vertices, go into the second loan.
  for (int q = 1; q < fits + 10; ++q) renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
  renderer->GetDrawCache().Flush();
  ASSERT_EQ(backend->draws.size(), 2u);
  EXPECT_EQ(backend->draws[0].count, 4 * fits);
  EXPECT_EQ(backend->draws[1].count, 40);
  ASSERT_EQ(backend->lent.size(), 2u);
  EXPECT_EQ(backend->lent[1]->size(), 2 * first);
  renderer->DrawVertices(kTriangleFan, TVertexSet(quad.data(), 4));
  renderer->GetDrawCache().Flush();
  // The third loan holds a single quad and still has the doubled size.
  EXPECT_EQ(backend->lent.back()->size(), 2 * first);
  renderer->End2d();
  renderer->EndDraw();
}
