// The generated character (tools/colladagen, the benchmark's figure) loaded
// through TContainerFile::Get, its model playing its animation, drawn at
// 400 x 400 on the offscreen device toon-shaded through a ramp and inked,
// at rest and with the arms raised; the pictures are compared with expected
// ones (on a half-size copy, as the other screenshots are), and where the
// limbs went is checked against the generator's own account of the rig.
#include <cmath>
#include <memory>
#include <string>

#include "colladagen.h"
#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/files/assetindex.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/models/skeletalanimation.h"
#include "core/models/skeleton.h"
#include "core/models/skinmesh.h"
#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "core/render/renderstate.h"
#include "core/render/toonshadingeffect.h"
#include "daedevicetest.h"
#include "support/joined.h"
#include "support/screenshot.h"
#include "support/viewmatrices.h"

namespace {

using colladagen::LimbPoint;
using colladagen::Vec3;

constexpr int kShrink = 2;
constexpr uint32_t kBackground = 0xFF385070, kInk = 0xFF000000;
constexpr float kPi = 3.14159265f;
// The key where the arms are highest: a quarter of the swing.
constexpr int kRaisedKey = 15;

TVec3 ToVec3(const Vec3& v) { return TVec3(v[0], v[1], v[2]); }

class DaeCharacterShot : public DaeDeviceTest {
 protected:
  DaeCharacterShot() {
    screenWidth = 400;
    screenHeight = 400;
  }
  void SetUp() override {
    DaeDeviceTest::SetUp();
    Write("assets/models/character.dae", ReadBytes(Joined({QZ_COLLADA_DOCUMENTS, "/character.dae"})));
    // Four bands from dark to full.
    Write("assets/ramp.png", RgbaPng(4, 1, [](uint32_t x, uint32_t) {
            const uint32_t grey[4] = {70, 140, 200, 255};
            return Argb(255, grey[x], grey[x], grey[x]);
          }));
    IndexAssetFolder("assets", TString());

    container = TContainerFile::Get("models/character.dae", true);
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
    ASSERT_EQ(container->GetModels().Size(), 1u);
    model = std::dynamic_pointer_cast<TSkinnedModel>(container->GetModels().Items().front());
    ASSERT_TRUE(model);
    ASSERT_EQ(container->GetAnimations().Size(), 1u);
    animation = std::dynamic_pointer_cast<TSkeletalAnimation>(container->GetAnimations().Items().front());
    ASSERT_TRUE(animation);
    playing.PushBack(std::make_shared<TAnimationInstance>(animation, clock));
  }
  void TearDown() override {
    playing.Clear();
    animation.reset();
    model.reset();
    container.reset();
    DaeDeviceTest::TearDown();
  }

  // Every mesh entry toon-shaded in its bound material's diffuse colour
  // through the ramp, then inked 3 pixels wide.
  void ToonAndInk() {
    for (TModelMeshData& entry : model->GetMeshList()) {
      auto toon = std::make_shared<TToonShadingEffect>();
      TMaterial material;
      if (auto bound = std::dynamic_pointer_cast<T3dEffect>(entry.effect))
        material.diffuse = bound->GetMaterial().diffuse;
      toon->SetMaterial(material);
      toon->SetRampTexture(TTexture::Get("ramp.png"));
      auto ink = std::make_shared<TInkingEffect>();
      ink->SetLineWidth(3);
      ink->SetInkColor(TColor(0, 0, 0, 1));
      toon->SetNextPass(ink);
      entry.effect = toon;
    }
  }

  // The animation's time of key i: the engine spreads the keys evenly over
  // the duration.
  uint32_t KeyMs(int key) const {
    return uint32_t(std::lround(1000.0f * float(key) * animation->GetDuration() / float(animation->GetKeyCount())));
  }

  TMat4 View() const { return LookAt(TVec3(0, 1.2f, 3.4f), TVec3(0, 1.2f, 0), TVec3(0, 1, 0)); }
  TMat4 Projection() const { return Perspective(kPi / 4, float(screenWidth) / float(screenHeight), 0.5f, 50); }

  // The figure at the key: one light from the upper left, behind the
  // camera, over a dim ambient light.
  Screenshot Shoot(int key) {
    clock->SetTime(KeyMs(key));
    EXPECT_TRUE(renderer->BeginDraw());
    EXPECT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, kBackground, 1.0f, 0), sys::kDeviceOk);
    EXPECT_TRUE(renderer->Begin3d());
    TRenderState& scene = renderer->GetData().sceneState;
    TLight light;
    light.direction = TVec3(-0.4f, -0.6f, -0.7f);
    light.diffuse = TColor(1, 1, 1, 1);
    scene.lights = {light};
    scene.ambient = TColor(0.25f, 0.25f, 0.25f, 1);
    renderer->SetViewMatrix(View());
    renderer->SetProjectionMatrix(Projection());
    model->Draw(model->GetMeshList(), playing, TMat4());
    renderer->End3d();
    renderer->EndDraw();
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }

  // Where a point of the model lands on the screen, in pixels.
  TPoint OnScreen(const Vec3& point) const {
    const TVec4 clip = TVec4(ToVec3(point), 1) * (View() * Projection());
    return TPoint(int((clip.x / clip.w + 1) * 0.5f * float(screenWidth)),
                  int((1 - clip.y / clip.w) * 0.5f * float(screenHeight)));
  }
  bool ShowsFigure(const Screenshot& shot, const Vec3& point) const {
    const TPoint p = OnScreen(point);
    return !Near(shot.At(p.x, p.y), kBackground, 4, false);
  }
  // Walking from `from` by (dx, dy), whether the first pixel that is not
  // background is ink.
  bool FirstIsInk(const Screenshot& shot, TPoint from, int dx, int dy) const {
    for (TPoint p = from; p.x >= 0 && p.x < screenWidth && p.y >= 0 && p.y < screenHeight; p.x += dx, p.y += dy)
      if (!Near(shot.At(p.x, p.y), kBackground, 4, false))
        return static_cast<bool>(Near(shot.At(p.x, p.y), kInk, 8, false));
    return false;
  }
  static std::string Expected(const char* name) {
    return Joined({QZ_TEST_SOURCE_DIR "/expected/", name, ".png"});
  }

  const colladagen::CharacterSpec spec;
  std::shared_ptr<TContainerFile> container;
  std::shared_ptr<TSkinnedModel> model;
  std::shared_ptr<TSkeletalAnimation> animation;
  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
};

TEST_F(DaeCharacterShot, TheWholeRigIsImported) {
  EXPECT_FALSE(LogHas("Warning"));
  const std::shared_ptr<TSkeleton>& skeleton = model->GetSkeleton();
  ASSERT_TRUE(skeleton);
  EXPECT_EQ(skeleton->GetBoneCount(), spec.joints);
  EXPECT_EQ(skeleton->GetName(), TString("Hips"));
  EXPECT_EQ(animation->GetChannels().size(), size_t(spec.joints));
  EXPECT_EQ(animation->GetKeyCount(), spec.keys);
  EXPECT_FLOAT_EQ(animation->GetDuration(), spec.seconds);

  // One skinned mesh with its phong material bound; every vertex keeps four
  // influences (each had four to six) that add up to 1.
  ASSERT_EQ(model->GetMeshList().Size(), 1u);
  const TModelMeshData& entry = *model->GetMeshList().begin();
  auto skin = std::dynamic_pointer_cast<TSkinMesh>(entry.mesh);
  ASSERT_TRUE(skin);
  EXPECT_EQ(entry.nodeName, TString("Figure"));
  auto effect = std::dynamic_pointer_cast<T3dEffect>(entry.effect);
  ASSERT_TRUE(effect);
  EXPECT_NEAR(effect->GetMaterial().diffuse.red, 0.85f, 1e-4f);
  EXPECT_NEAR(effect->GetMaterial().diffuse.green, 0.55f, 1e-4f);
  EXPECT_EQ(skin->GetBoneNames().size(), size_t(spec.joints));
  ASSERT_EQ(skin->GetVertexWeights().size(), size_t(skin->GetVertexCount()));
  EXPECT_GE(skin->GetVertexCount(), spec.vertices);
  for (const TVertexWeights& record : skin->GetVertexWeights()) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) {
      ASSERT_LT(record.bones[k], spec.joints);
      ASSERT_GT(record.weights[k], 0.0f);
      sum += record.weights[k];
    }
    ASSERT_NEAR(sum, 1.0f, 1e-4f);
  }
}

TEST_F(DaeCharacterShot, TheFigureRaisesItsArmsToonShadedAndInked) {
  ToonAndInk();
  const Screenshot rest = Shoot(0);
  const std::shared_ptr<TSkeleton>& skeleton = model->GetSkeleton();
  ASSERT_TRUE(skeleton);
  // The hands' joints stand where the generator's rig puts them.
  auto expectJointAt = [&](const char* node, colladagen::Limb limb, float s, int key) {
    const int bone = skeleton->FindBoneByNodeName(node);
    ASSERT_GE(bone, 0) << node;
    const TMat4& pose = skeleton->GetBone(bone).GetPoseMatrix();
    const Vec3 expected = LimbPoint(spec, limb, s, key);
    EXPECT_NEAR(pose(0, 3), expected[0], 1e-3f) << node << " at key " << key;
    EXPECT_NEAR(pose(1, 3), expected[1], 1e-3f) << node << " at key " << key;
    EXPECT_NEAR(pose(2, 3), expected[2], 1e-3f) << node << " at key " << key;
  };
  const float hand = 7.0f / 8;  // where the arms' eighth joints start
  expectJointAt("ArmR8", colladagen::kRightArm, hand, 0);
  expectJointAt("ArmL8", colladagen::kLeftArm, hand, 0);
  const Screenshot raised = Shoot(kRaisedKey);
  expectJointAt("ArmR8", colladagen::kRightArm, hand, kRaisedKey);
  expectJointAt("ArmL8", colladagen::kLeftArm, hand, kRaisedKey);
  ASSERT_FALSE(rest.pixels.empty());
  ASSERT_FALSE(raised.pixels.empty());
  EXPECT_FALSE(LogHas("Warning"));

  // The hands: out at the sides at rest, overhead when raised; each place is
  // bare in the other picture.
  for (colladagen::Limb arm : {colladagen::kRightArm, colladagen::kLeftArm}) {
    const Vec3 out = LimbPoint(spec, arm, 0.85f, 0), up = LimbPoint(spec, arm, 0.85f, kRaisedKey);
    EXPECT_GT(up[1], out[1] + 0.5f);
    EXPECT_TRUE(ShowsFigure(rest, out)) << "arm " << arm;
    EXPECT_FALSE(ShowsFigure(raised, out)) << "arm " << arm;
    EXPECT_TRUE(ShowsFigure(raised, up)) << "arm " << arm;
    EXPECT_FALSE(ShowsFigure(rest, up)) << "arm " << arm;
  }
  // The head, the chest and the feet are there in both.
  for (int key : {0, kRaisedKey}) {
    const Screenshot& shot = key ? raised : rest;
    EXPECT_TRUE(ShowsFigure(shot, LimbPoint(spec, colladagen::kSpine, 0.87f, key))) << "key " << key;
    EXPECT_TRUE(ShowsFigure(shot, LimbPoint(spec, colladagen::kSpine, 0.3f, key))) << "key " << key;
    EXPECT_TRUE(ShowsFigure(shot, LimbPoint(spec, colladagen::kRightLeg, 0.8f, key))) << "key " << key;
    EXPECT_TRUE(ShowsFigure(shot, LimbPoint(spec, colladagen::kLeftLeg, 0.8f, key))) << "key " << key;
  }

  // Toon-shaded in the material's warm colour inside; ink rings the figure:
  // walking in from either side at the chest and down onto the head, and
  // down onto a raised hand, the first pixel met is ink.
  const TPoint chest = OnScreen(LimbPoint(spec, colladagen::kSpine, 0.3f, 0));
  const uint32_t inside = rest.At(chest.x, chest.y);
  EXPECT_GT(gfxtest::Channel(inside, 16), gfxtest::Channel(inside, 0) + 40) << std::hex << inside;
  EXPECT_TRUE(FirstIsInk(rest, TPoint(0, chest.y), 1, 0));
  EXPECT_TRUE(FirstIsInk(rest, TPoint(screenWidth - 1, chest.y), -1, 0));
  EXPECT_TRUE(FirstIsInk(rest, TPoint(OnScreen(LimbPoint(spec, colladagen::kSpine, 0.9f, 0)).x, 0), 0, 1));
  EXPECT_TRUE(
      FirstIsInk(raised, TPoint(OnScreen(LimbPoint(spec, colladagen::kRightArm, 0.7f, kRaisedKey)).x, 0), 0, 1));

  const int pixels = (screenWidth / kShrink) * (screenHeight / kShrink);
  const ShotTolerance tolerance{24, pixels / 400};
  EXPECT_TRUE(MatchesExpected(Shrink(rest, kShrink), Expected("character_rest"), tolerance));
  EXPECT_TRUE(MatchesExpected(Shrink(raised, kShrink), Expected("character_raised"), tolerance));
}

}  // namespace
