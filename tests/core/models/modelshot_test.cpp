// A model file drawn at 800 x 600 on the offscreen device and compared with
// expected pictures: a textured, lit box beside a two-bone arm that is
// toon-shaded through a ramp and inked, posed by its swing at two times and
// seen through the file's camera. Everything (the file, the box's picture,
// the ramp) is written by the test. The comparison is made on a half-size
// copy (each pixel the mean of 2 x 2), which keeps the outlines but lets a
// driver's rounding pass.
#include <cmath>
#include <filesystem>

#include "core/anim/animationinstance.h"
#include "core/base/clock.h"
#include "core/files/assetindex.h"
#include "core/image/imagefixtures.h"
#include "core/models/camera.h"
#include "core/models/containerfile.h"
#include "core/models/model.h"
#include "core/models/skinmesh.h"
#include "support/devicekit.h"
#include "support/p3dfixtures.h"
#include "support/screenshot.h"
#include "support/viewmatrices.h"

namespace {

constexpr int kShrink = 2;
constexpr uint32_t kBackground = 0xFF385070, kInk = 0xFF000000;
constexpr float kPi = 3.14159265f;

TMat4 Translation(const TVec3& t) { return TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1); }

const TVec3 kBoxAt(-2.6f, 0, -0.5f), kFigureAt(1, 0, 0);

void SetMaterial(VxProtoBuf::Material& material, uint32_t diffuse, uint32_t ambient) {
  material.mutable_diffuse()->set_argb(diffuse);
  material.mutable_ambient()->set_argb(ambient);
}

// The box (model "Block", without a skeleton) lit and textured with
// "crate.png" beside the file; the arm (model "Figure") toon-shaded through
// "ramp.png", then inked 3 pixels wide; the swing and the camera "Eye".
VxProtoBuf::P3dFile ShotFile() {
  VxProtoBuf::P3dFile file;
  AddBox(file, "Box");
  VxProtoBuf::Model& block = *file.add_models();
  block.set_name("Block");
  VxProtoBuf::Effect& lit = SetLitPass(*block.add_meshes()->mutable_effect(), "crate.png");
  block.mutable_meshes(0)->set_mesh_name("Box");
  SetMaterial(*lit.mutable_effect_3d()->mutable_material(), 0xFFFFFFFFu, 0xFFFFFFFFu);

  AddTubeSkin(file, "Arm", 2, 16, 17, 0.3f);
  VxProtoBuf::Model& figure = AddChainModel(file, "Figure", "Arm", 2);
  SetToonInkedPass(*figure.mutable_meshes(0)->mutable_effect(), "ramp.png", 0xFFFF9040u, 3);

  AddSwing(file, "Swing", 2, 2.0f, 9, kPi / 2);
  VxProtoBuf::Camera& camera = *file.add_cameras();
  camera.set_name("Eye");
  SetMat4(*camera.mutable_matrix(), LookAt(TVec3(0.5f, 2.5f, -6), TVec3(-0.4f, 1, 0), TVec3(0, 1, 0)));
  return file;
}

// The arm's skin drawn three times: twice by "Twice" (the second entry hung
// from the elbow) and once by "Still"; shared, all three entries name one
// skin, else each its own copy of it.
VxProtoBuf::P3dFile SharedSkinFile(bool shared) {
  VxProtoBuf::P3dFile file;
  for (int i = 0; i < (shared ? 1 : 3); ++i) AddTubeSkin(file, "Arm" + std::to_string(i), 2, 16, 17, 0.3f);
  const auto skin = [shared](int i) { return "Arm" + std::to_string(shared ? 0 : i); };
  VxProtoBuf::Model& twice = AddChainModel(file, "Twice", skin(0), 2);
  VxProtoBuf::Model_MeshData& hung = *twice.add_meshes();
  hung.set_mesh_name(skin(1));
  hung.set_node_name("node1");
  VxProtoBuf::Model& still = AddChainModel(file, "Still", skin(2), 2);
  for (VxProtoBuf::Model* model : {&twice, &still})
    for (VxProtoBuf::Model_MeshData& entry : *model->mutable_meshes())
      SetToonInkedPass(*entry.mutable_effect(), "ramp.png", 0xFF40A0FFu, 3);
  AddSwing(file, "Swing", 2, 2.0f, 9, kPi / 2);
  return file;
}

class ModelShot : public DeviceTest {
 protected:
  ModelShot() {
    screenWidth = 800;
    screenHeight = 600;
  }
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterContainerAssetKinds();
    std::filesystem::create_directories(Path("assets/models"));
    // A light crate with a dark frame and a dark cross.
    Write("assets/models/crate.png", RgbaPng(32, 32, [](uint32_t x, uint32_t y) {
            const bool frame = x < 3 || y < 3 || x > 28 || y > 28 || x == y || x + y == 31;
            return frame ? Argb(255, 90, 60, 30) : Argb(255, 220, 180, 120);
          }));
    // Four bands from dark to full.
    Write("assets/ramp.png", RgbaPng(4, 1, [](uint32_t x, uint32_t) {
            const uint32_t grey[4] = {70, 140, 200, 255};
            return Argb(255, grey[x], grey[x], grey[x]);
          }));
    Write("assets/models/figure.p3d", P3dBytes(ShotFile()));
    Write("assets/models/shared.p3d", P3dBytes(SharedSkinFile(true)));
    Write("assets/models/copies.p3d", P3dBytes(SharedSkinFile(false)));
    IndexAssetFolder("assets", TString());

    container = TContainerFile::Get("models/figure.p3d", true);
    ASSERT_TRUE(container);
    ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
    block = container->FindModel("Block");
    figure = container->FindModel("Figure");
    camera = container->FindCamera("Eye");
    ASSERT_TRUE(block && figure && camera);
    for (const auto& animation : container->GetAnimations())
      playing.PushBack(std::make_shared<TAnimationInstance>(animation, clock));
    ASSERT_EQ(playing.Size(), 1u);
  }
  void TearDown() override {
    playing.Clear();
    block.reset();
    figure.reset();
    camera.reset();
    container.reset();
    DeviceTest::TearDown();
  }

  // A frame begun at ms: one light from the upper left, behind the camera,
  // over a dim ambient light.
  void BeginLitScene(uint32_t ms) {
    clock->SetTime(ms);
    EXPECT_TRUE(renderer->BeginDraw());
    EXPECT_EQ(device->Clear(sys::gfx::kClearTarget | sys::gfx::kClearZBuffer, kBackground, 1.0f, 0), sys::kDeviceOk);
    EXPECT_TRUE(renderer->Begin3d());
    TRenderState& scene = renderer->GetData().sceneState;
    TLight light;
    light.direction = TVec3(0.4f, -0.6f, 0.7f);
    light.diffuse = TColor(1, 1, 1, 1);
    scene.lights = {light};
    scene.ambient = TColor(0.25f, 0.25f, 0.25f, 1);
    renderer->SetViewMatrix(camera->GetMatrix());
    renderer->SetProjectionMatrix(Projection());
  }

  TMat4 Projection() const { return Perspective(kPi / 4, float(screenWidth) / float(screenHeight), 0.5f, 50); }

  // The scene with the swing at ms: one light from the upper left, behind
  // the camera, over a dim ambient light.
  Screenshot Shoot(uint32_t ms) {
    BeginLitScene(ms);
    block->Draw(block->GetMeshList(), none, Translation(kBoxAt));
    figure->Draw(figure->GetMeshList(), playing, Translation(kFigureAt));
    renderer->End3d();
    renderer->EndDraw();
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }

  // "Twice" on the left posed by the swing at ms, "Still" on the right
  // unposed, lit as Shoot lights them.
  Screenshot ShootSharing(TContainerFile& file, uint32_t ms) {
    std::shared_ptr<TModel> twice = file.FindModel("Twice"), still = file.FindModel("Still");
    EXPECT_TRUE(twice && still);
    if (!twice || !still) return {};
    TQzLinkList<std::shared_ptr<TAnimationInstance>> swing;
    for (const auto& animation : file.GetAnimations()) swing.PushBack(std::make_shared<TAnimationInstance>(animation, clock));
    BeginLitScene(ms);
    twice->Draw(twice->GetMeshList(), swing, Translation(TVec3(-2.8f, -0.6f, 0)));
    still->Draw(still->GetMeshList(), none, Translation(TVec3(1.0f, -0.6f, 0)));
    renderer->End3d();
    renderer->EndDraw();
    return CaptureBackBuffer(*device, screenWidth, screenHeight);
  }

  // Where a point of the world lands on the screen, in pixels.
  TPoint OnScreen(const TVec3& point) const {
    const TVec4 clip = TVec4(point, 1) * (camera->GetMatrix() * Projection());
    return TPoint(int((clip.x / clip.w + 1) * 0.5f * float(screenWidth)),
                  int((1 - clip.y / clip.w) * 0.5f * float(screenHeight)));
  }

  static bool IsBackground(uint32_t pixel) { return Near(pixel, kBackground, 4, false); }

  static std::string Expected(const char* name) {
    return std::string(QZ_TEST_SOURCE_DIR) + "/expected/" + name + ".png";
  }

  std::shared_ptr<TContainerFile> container;
  std::shared_ptr<TModel> block, figure;
  std::shared_ptr<TCamera> camera;
  std::shared_ptr<TClock> clock = TClock::Create();
  TQzLinkList<std::shared_ptr<TAnimationInstance>> playing;
  const TQzLinkList<std::shared_ptr<TAnimationInstance>> none;
};

TEST_F(ModelShot, TheFigureLooksAsExpectedStraightAndBent) {
  const Screenshot straight = Shoot(0);
  const Screenshot bent = Shoot(500);  // a quarter of the swing: the elbow turned a quarter round
  ASSERT_FALSE(straight.pixels.empty());
  ASSERT_FALSE(bent.pixels.empty());
  EXPECT_FALSE(LogHas("TP3dFile"));

  // Where the arm moved: straight, the forearm stands above the elbow;
  // bent, it points along +x from it (the bones' rotation matrices act on
  // column vectors, so a positive turn about z takes y towards +x).
  const TPoint up = OnScreen(kFigureAt + TVec3(0, 1.7f, 0)), out = OnScreen(kFigureAt + TVec3(0.7f, 1, 0));
  EXPECT_FALSE(IsBackground(straight.At(up.x, up.y)));
  EXPECT_TRUE(IsBackground(bent.At(up.x, up.y)));
  EXPECT_TRUE(IsBackground(straight.At(out.x, out.y)));
  EXPECT_FALSE(IsBackground(bent.At(out.x, out.y)));
  // The box's half of the picture stays as it was; the arm's half changed.
  int changed[2] = {0, 0};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (straight.At(x, y) != bent.At(x, y)) ++changed[x < screenWidth / 2 ? 0 : 1];
  EXPECT_EQ(changed[0], 0);
  EXPECT_GT(changed[1], 5000);

  // Ink rings the arm: walking in from either side of the picture at the
  // upper arm's middle, the first pixel that is not background is ink, and
  // so is the first one met walking down onto the bent forearm.
  const TPoint middle = OnScreen(kFigureAt + TVec3(0, 0.5f, 0)), forearm = OnScreen(kFigureAt + TVec3(1, 1, 0));
  auto firstInk = [&](const Screenshot& shot, TPoint from, int dx, int dy) {
    for (TPoint p = from; p.x >= 0 && p.x < screenWidth && p.y >= 0 && p.y < screenHeight; p.x += dx, p.y += dy)
      if (!IsBackground(shot.At(p.x, p.y))) return static_cast<bool>(Near(shot.At(p.x, p.y), kInk, 8, false));
    return false;
  };
  EXPECT_TRUE(firstInk(straight, TPoint(screenWidth / 2, middle.y), 1, 0));
  EXPECT_TRUE(firstInk(straight, TPoint(screenWidth - 1, middle.y), -1, 0));
  EXPECT_TRUE(firstInk(bent, TPoint(forearm.x, 0), 0, 1));

  const ShotTolerance tolerance{24, 400 * 300 / 400};
  EXPECT_TRUE(MatchesExpected(Shrink(straight, kShrink), Expected("figure_straight"), tolerance));
  EXPECT_TRUE(MatchesExpected(Shrink(bent, kShrink), Expected("figure_bent"), tolerance));
}

}  // namespace

namespace {

TEST_F(ModelShot, ASkinSharedByEntriesAndModelsDrawsAsItsCopiesWould) {
  std::shared_ptr<TContainerFile> shared = TContainerFile::Get("models/shared.p3d", true);
  std::shared_ptr<TContainerFile> copies = TContainerFile::Get("models/copies.p3d", true);
  ASSERT_TRUE(shared && copies);
  ASSERT_EQ(shared->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(copies->GetLoadState(), kAssetLoaded);
  auto skin = std::dynamic_pointer_cast<TSkinMesh>(shared->FindMesh("Arm0"));
  ASSERT_TRUE(skin);

  const uint64_t before = skin->GetDeformCount();
  const Screenshot straight = ShootSharing(*shared, 0), bent = ShootSharing(*shared, 500);
  // One deformation for each model's pose, not one for each entry.
  EXPECT_EQ(skin->GetDeformCount() - before, 4u);
  ASSERT_FALSE(bent.pixels.empty());
  for (uint32_t ms : {0u, 500u}) {
    SCOPED_TRACE(ms);
    const Screenshot own = ShootSharing(*copies, ms);
    const Screenshot& mine = ms ? bent : straight;
    ASSERT_EQ(own.pixels.size(), mine.pixels.size());
    int differ = 0, drawn = 0;
    for (size_t i = 0; i < mine.pixels.size(); ++i) {
      differ += mine.pixels[i] != own.pixels[i];
      drawn += !IsBackground(mine.pixels[i]);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 10000);
  }
  // The bend shows on the left only: "Still" keeps its own pose beside it.
  int changed[2] = {0, 0};
  for (int y = 0; y < screenHeight; ++y)
    for (int x = 0; x < screenWidth; ++x)
      if (straight.At(x, y) != bent.At(x, y)) ++changed[x < screenWidth / 2 ? 0 : 1];
  EXPECT_GT(changed[0], 5000);
  EXPECT_EQ(changed[1], 0);
}

}  // namespace
