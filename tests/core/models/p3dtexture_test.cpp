// Textures named by the effects of a model file, on the offscreen device: a
// file loaded on the loader thread queues its textures there, looked for
// beside the file first, and they load through the loader's own context.
#include <gtest/gtest.h>

#include "core/files/assetindex.h"
#include "core/image/imagefixtures.h"
#include "core/models/containerfile.h"
#include "core/models/mesh.h"
#include "core/models/model.h"
#include "core/render/effect.h"
#include "core/render/toonshadingeffect.h"
#include "support/devicekit.h"
#include "support/p3dfixtures.h"

namespace {

class P3dTextureTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RegisterContainerAssetKinds();
  }
  void PutPicture(const std::string& name, uint32_t width, uint32_t colour) {
    Write("assets/" + name, RgbaPng(width, width, [colour](uint32_t, uint32_t) { return colour; }));
  }
};

TEST_F(P3dTextureTest, EffectTexturesLoadOnTheLoaderBesideTheModelFirst) {
  std::filesystem::create_directories(Path("assets/models"));
  PutPicture("models/skin.png", 8, 0xFFFF0000u);
  PutPicture("skin.png", 4, 0xFF0000FFu);
  PutPicture("ramp.png", 2, 0xFF808080u);
  Write("assets/models/scene.p3d", P3dBytes(SceneFile()));
  IndexAssetFolder("assets", TString());

  std::shared_ptr<TContainerFile> container = TContainerFile::Get("models/scene.p3d", true);
  ASSERT_TRUE(container);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  std::shared_ptr<TModel> model = container->FindModel("Figure");
  ASSERT_TRUE(model);

  const std::shared_ptr<TEffect>& lit = model->FindMesh("Cube")->effect;
  ASSERT_TRUE(lit);
  std::shared_ptr<TTexture> skin = lit->GetTexture();
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->GetFileName(), TString("models/skin.png"));
  skin->EnsureLoaded();
  EXPECT_EQ(skin->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(skin->GetWidth(), 8);

  // Not beside the file: by its name.
  auto toon = std::dynamic_pointer_cast<TToonShadingEffect>(model->FindMesh("Panel")->effect);
  ASSERT_TRUE(toon);
  ASSERT_TRUE(toon->GetRampTexture());
  toon->GetRampTexture()->EnsureLoaded();
  EXPECT_EQ(toon->GetRampTexture()->GetLoadState(), kAssetLoaded);
  EXPECT_EQ(toon->GetRampTexture()->GetWidth(), 2);
  EXPECT_FALSE(LogHas("TP3dFile"));
}

}  // namespace
