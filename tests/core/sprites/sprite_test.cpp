// Sprites: draw order by layer, depth, the child list's rules (no sprite in
// its own subtree), bounds, the live count, and the pixel-exact hit test on
// the offscreen device.
#include <string>
#include <vector>

#include "core/image/imagefixtures.h"
#include "core/render/renderfakes.h"
#include "core/settings/settings.h"
#include "core/sprites/sprite.h"
#include "support/devicekit.h"
#include "support/logcapture.h"

namespace {

// A picture that notes, by name, when it is drawn.
class NamedTexture : public renderfakes::FakeTexture {
 public:
  NamedTexture(std::vector<std::string>& journal, std::string name, int width = 10, int height = 10)
      : FakeTexture(renderfakes::Kind::Plain, width, height), mJournal(journal), mName(std::move(name)) {}
  // Draws nothing and ignores the parameters; the order of names in the journal is the draw order.
  void Draw(const TDrawParams&) override { mJournal.push_back(mName); }

 private:
  // Refers to the fixture's drawn list, which must outlive the texture. It does, as the sprites
  // holding the textures are locals of the test bodies.
  std::vector<std::string>& mJournal;
  std::string mName;
};

class SpriteTest : public ::testing::Test {
 protected:
  std::shared_ptr<TSprite> Named(int layer, const std::string& name, int width = 10, int height = 10) {
    return TSprite::Create(layer, std::make_shared<NamedTexture>(drawn, name, width, height));
  }
  std::vector<std::string> drawn;
};

TEST_F(SpriteTest, ChildrenDrawByLayerAroundTheirParent) {
  auto parent = Named(0, "parent");
  // Negative layers draw before the parent, zero and above after it, and equal layers in the order
  // they were added: "first -1" comes before "second -1".
  for (auto [layer, name] : {std::pair{2, "two"}, {-1, "first -1"}, {0, "zero"}, {-1, "second -1"}})
    parent->AddChild(Named(layer, name));
  auto grandchild = Named(5, "grandchild");
  // The list is kept sorted by layer, so "two" is at the back although it was added first.
  parent->GetChildren().Items().back()->AddChild(grandchild);  // under "two"

  // The last argument is the depth: -1 draws the whole subtree, 0 the sprite alone, and 1 adds its
  // children, here 1 + 4 = 5 names without the grandchild.
  parent->Draw(TDrawParams(), -1);
  EXPECT_EQ(drawn, (std::vector<std::string>{"first -1", "second -1", "parent", "zero", "two", "grandchild"}));
  drawn.clear();
  parent->Draw(TDrawParams(), 0);
  EXPECT_EQ(drawn, std::vector<std::string>{"parent"});
  drawn.clear();
  parent->Draw(TDrawParams(), 1);
  EXPECT_EQ(drawn.size(), 5u) << "one level of children";
  drawn.clear();
  parent->SetVisible(false);
  // Hiding a sprite hides everything below it, though the children themselves are still visible.
  parent->Draw(TDrawParams(), -1);
  EXPECT_TRUE(drawn.empty());
}

TEST_F(SpriteTest, ASpriteIsInOneListAndNeverInsideItself) {
  LogCapture log;
  auto a = TSprite::Create(0), b = TSprite::Create(0), c = TSprite::Create(0);
  EXPECT_TRUE(a->AddChild(b));
  EXPECT_TRUE(b->AddChild(c));
  EXPECT_TRUE(a->AddChild(b)) << "already here: nothing changes";
  EXPECT_EQ(a->GetChildren().Size(), 1u);

  EXPECT_FALSE(a->AddChild(a));
  // Would close the ring a, b, c, a. The refused calls must leave both lists and parents as they
  // were, and each logs one error, three in all.
  EXPECT_FALSE(c->AddChild(a)) << "a is an ancestor of c";
  EXPECT_FALSE(b->AddChild(a));
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(c->GetChildren().Size(), 0u);
  EXPECT_EQ(log.Count("ERROR: TSprite::AddChild: a sprite cannot be added to itself or to one of its descendants"), 3);

  // Moving a child takes it from its old parent.
  EXPECT_TRUE(a->AddChild(c));
  EXPECT_EQ(c->GetParent(), a.get());
  EXPECT_EQ(b->GetChildren().Size(), 0u);
  EXPECT_TRUE(a->RemoveChild(c));
  EXPECT_FALSE(a->RemoveChild(c));
  EXPECT_EQ(c->GetParent(), nullptr);

  // Destroying a parent leaves children held elsewhere as roots.
  a.reset();
  // GetParent gives a plain pointer, so a parent has to clear it in its children as it dies, or b
  // would point to a destroyed sprite.
  EXPECT_EQ(b->GetParent(), nullptr);
}

TEST_F(SpriteTest, BoundsCoverTheSubtreeAndTheLiveCountIsPublished) {
  // Counts are compared with this baseline, so sprites alive before the test do not matter.
  const int before = TSprite::GetLiveCount();
  auto empty = TSprite::Create(0);
  TRect bounds;
  empty->GetBounds(bounds, TDrawParams(), -1);
  // With nothing to cover, the rectangle is inside out, left beyond right and top beyond bottom,
  // so no point lies in it.
  EXPECT_EQ(bounds, TRect(10000000, 10000000, -10000000, -10000000));
  EXPECT_FALSE(empty->HitTest(TPoint(0, 0), TDrawParams(), -1, -1));

  auto parent = Named(0, "p", 20, 10);  // centred: (-10, -5, 10, 5)
  // Row 2 of the transform holds the translation, x in column 0 and y in column 1.
  parent->GetDrawParams().transform(2, 0) = 100;
  auto child = Named(1, "c", 4, 4);
  child->GetDrawParams().transform(2, 0) = 30;  // (28, -2, 32, 2) under the parent
  child->SetVisible(false);
  parent->AddChild(child);
  // The parent covers x 90 to 110, the child 100 + 28 to 100 + 32. Together they span 90 to 132,
  // and the parent's height takes in the child's.
  parent->GetBounds(bounds, TDrawParams(), -1);
  EXPECT_EQ(bounds, TRect(90, -5, 132, 5)) << "hidden children still count";
  parent->GetBounds(bounds, TDrawParams(), 0);
  EXPECT_EQ(bounds, TRect(90, -5, 110, 5));

  // A negative threshold is the rectangle test alone, right and bottom excluded.
  EXPECT_TRUE(parent->HitTest(TPoint(90, -5), TDrawParams(), -1, 0));
  EXPECT_FALSE(parent->HitTest(TPoint(110, 0), TDrawParams(), -1, 0));
  EXPECT_FALSE(parent->HitTest(TPoint(100, 5), TDrawParams(), -1, 0));

  EXPECT_EQ(TSprite::GetLiveCount(), before + 3);
  EXPECT_EQ(GetConfig("current_sprite_count"), TString::Format("%d", before + 3));
  // The child outlives its parent because the test still holds it. Only after both resets is empty
  // the one sprite left above the baseline.
  parent.reset();
  child.reset();
  EXPECT_EQ(GetConfig("current_sprite_count"), TString::Format("%d", before + 1));
}

class SpriteHitTest : public DeviceTest {};

TEST_F(SpriteHitTest, AHitIsExactToTheDrawnAlpha) {
  // Left half opaque, right half transparent, 8 x 8, centred on (20, 20).
  Put("half.png", RgbaPng(8, 8, [](uint32_t x, uint32_t) { return x < 4 ? 0xFFFF0000u : 0x00000000u; }));
  // The picture hangs under a root without one, so a hit has to be found through the child and the
  // root's transform.
  auto sprite = TSprite::Create(0, TTexture::Get("user:half.png"));
  auto root = TSprite::Create(0);
  root->AddChild(sprite);
  root->GetDrawParams().transform(2, 0) = 20;
  root->GetDrawParams().transform(2, 1) = 20;

  // The sprite covers 16 to 24 both ways, its opaque half x 16 to 20. Point 17 falls on opaque
  // pixels, 22 on transparent ones.
  EXPECT_TRUE(root->HitTest(TPoint(17, 18), TDrawParams(), 128, -1));
  EXPECT_FALSE(root->HitTest(TPoint(22, 18), TDrawParams(), 128, -1)) << "inside the bounds but transparent";
  EXPECT_TRUE(root->HitTest(TPoint(22, 18), TDrawParams(), -1, -1));
  EXPECT_TRUE(root->HitTest(TPoint(22, 18), TDrawParams(), 0, -1)) << "alpha 0 passes a threshold of 0";
  EXPECT_FALSE(root->HitTest(TPoint(17, 18), TDrawParams(), 128, 0)) << "depth 0: the root alone has nothing";

  // Mirrored by the parent, the opaque half lies on the right.
  root->GetDrawParams().flags = kDrawMirrorX;
  // The flag sits on the root but turns the child's picture about x = 20, so the opaque half now
  // covers 20 to 24 and both answers swap.
  EXPECT_FALSE(root->HitTest(TPoint(17, 18), TDrawParams(), 128, -1));
  EXPECT_TRUE(root->HitTest(TPoint(22, 18), TDrawParams(), 128, -1));
}

}  // namespace
