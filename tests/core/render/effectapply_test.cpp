// What the 3D effects write into the back end's wanted state: lights, the
// material, the shade mode and the ambient colour; the states a file could
// not name left as they were; an empty effect in a 3D block.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/proto/effect.pb.h"
#include "core/render/effect3d.h"
#include "core/render/inkingeffect.h"
#include "core/render/toonshadingeffect.h"
#include "renderfakes.h"

namespace {

using namespace renderfakes;

// A light told apart by its diffuse red.
TLight Light(int id, bool enabled = true) {
  TLight light;
  // The id travels as a plain float, far above the usual range of 0 to 1, so reading it back
  // relies on lights being stored without clamping.
  light.diffuse = TColor(float(id), 0, 0, 1);
  light.enabled = enabled;
  return light;
}

// The id of a light; 0 for a switched-off one.
int IdOf(const TLight& light) { return light.enabled ? int(light.diffuse.red) : 0; }

// Four different colours and a power other than zero, so that swapped or dropped fields make the
// comparison fail.
const TMaterial kMaterial{TColor(1, 0.5f, 0, 1), TColor(0, 1, 0, 1), TColor(0, 0, 1, 1), TColor(0.25f, 0, 0, 1), 8};

// Runs an effect's Apply straight against the back end and looks at the state it asked for,
// without drawing a mesh.
class EffectApplyTest : public FakeRendererTest {
 protected:
  TRendererBackend& Backend() { return *renderer->GetBackend(); }
  TRendererData& Data() { return renderer->GetData(); }
  const TRenderState& Wanted() { return Backend().Wanted(); }
  // The result tells whether the mesh itself is still to be drawn with these states: true for the
  // 3D and toon effects, false for inking.
  bool Apply(TEffect& effect) { return effect.Apply(Backend(), Data()); }
};

TEST_F(EffectApplyTest, OwnLightsComeFirstThenTheScenesUpToTheEffectsMost) {
  // The expected ids tell three outcomes apart: a light that was set, an index that was switched
  // off (0), and an index the effect never touched (99).
  struct Case {
    const char* name;
    const char* effect;         // "3d", "toon" or "ink"
    std::vector<int> own;       // own light indices enabled, id 10 + index
    std::vector<bool> scene;    // scene lights, id 20 + position
    std::vector<int> expected;  // ids at 0..4; 0 off, 99 left from before
  };
  // A 3D effect fills indices 0 to 3 and a toon effect 0 to 2; what lies past them keeps its 99.
  // Enabled lights close up: own lights 1 and 3 with scene lights off, on, off give 11, 13, 21,
  // and the one index left over is switched off. With two own and three scene lights, 22 no longer
  // fits.
  const std::vector<Case> cases = {
      {"five scene lights", "3d", {}, {1, 1, 1, 1, 1}, {20, 21, 22, 23, 99}},
      {"five scene lights, toon", "toon", {}, {1, 1, 1, 1, 1}, {20, 21, 22, 99, 99}},
      {"two own and three scene", "3d", {0, 1}, {1, 1, 1}, {10, 11, 20, 21, 99}},
      {"switched-off ones skipped", "3d", {1, 3}, {0, 1, 0}, {11, 13, 21, 0, 99}},
      {"toon, own then scene", "toon", {0, 2}, {1, 1}, {10, 12, 20, 99, 99}},
      {"no lights at all", "3d", {}, {}, {0, 0, 0, 0, 99}},
      {"no lights at all, toon", "toon", {}, {0, 0}, {0, 0, 0, 99, 99}},
      {"inking lights as 3d", "ink", {0}, {1, 1}, {10, 20, 21, 0, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier draw left five lights on.
    for (int i = 0; i < 5; ++i) Backend().SetLight(i, Light(99));
    // The renderer's data lasts through all the cases, so the previous case's scene lights have to
    // go first.
    Data().sceneState.lights.clear();
    for (size_t i = 0; i < c.scene.size(); ++i) Data().sceneState.lights.push_back(Light(20 + int(i), c.scene[i]));
    std::unique_ptr<TEffect> effect;
    if (std::string(c.effect) == "toon") {
      auto toon = std::make_unique<TToonShadingEffect>();
      // Lights are set while the concrete type is still at hand; afterwards the effect is known
      // only as a TEffect.
      for (int i : c.own) toon->SetLight(i, Light(10 + i));
      effect = std::move(toon);
    } else {
      // An inking effect fits this pointer because it derives from T3dEffect, and its case expects
      // the same four lights.
      std::unique_ptr<T3dEffect> lit;
      if (std::string(c.effect) == "ink")
        lit = std::make_unique<TInkingEffect>();
      else
        lit = std::make_unique<T3dEffect>();
      for (int i : c.own) lit->SetLight(i, Light(10 + i));
      effect = std::move(lit);
    }
    Apply(*effect);
    // Stops the test here if the count is off, since the loop below indexes all five.
    ASSERT_EQ(Wanted().lights.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(IdOf(Wanted().lights[size_t(i)]), c.expected[size_t(i)]) << "index " << i;
  }
}

TEST_F(EffectApplyTest, The3dEffectSetsItsBasicStatesMaterialShadeAndAmbient) {
  // Different from the effect's own ambient colour below, so the result shows which of the two was
  // taken.
  Data().sceneState.ambient = TColor(0.1f, 0.2f, 0.3f, 1);
  T3dEffect effect;
  effect.SetMaterial(kMaterial);
  effect.SetShadeMode(kShadeFlat);
  effect.SetTextureFilter(0);
  // Different modes for U and V, so an exchange of the two would be seen at address[0][0] and
  // address[0][1].
  effect.SetTextureAddress(2, 0);
  effect.SetBlendMode(2);
  effect.SetCullMode(2);
  effect.SetDepthWrite(false);
  effect.SetAmbientColor(TColor(0.5f, 0.5f, 0, 1));
  EXPECT_TRUE(Apply(effect));
  EXPECT_EQ(Wanted().material, kMaterial);
  EXPECT_EQ(Wanted().shadeMode, kShadeFlat);
  EXPECT_EQ(Wanted().ambient, TColor(0.1f, 0.2f, 0.3f, 1)) << "the scene's while it does not use its own";
  EXPECT_EQ(Wanted().textureFilter, 0);
  EXPECT_EQ(Wanted().address[0][0], 2);
  EXPECT_EQ(Wanted().address[0][1], 0);
  EXPECT_EQ(Wanted().blendMode, 2);
  EXPECT_EQ(Wanted().cullMode, 2);
  // Never set in this test: the depth test is on from the effect's construction, while depth
  // writing is off because of the call above.
  EXPECT_EQ(Wanted().depthTest, 1);
  EXPECT_EQ(Wanted().depthWrite, 0);
  EXPECT_EQ(Wanted().colorWrite, 1);
  // Only this flag changes between the two calls of Apply, so it alone decides whose ambient
  // colour is used.
  effect.SetUseAmbientColor(true);
  Apply(effect);
  EXPECT_EQ(Wanted().ambient, TColor(0.5f, 0.5f, 0, 1));
}

TEST_F(EffectApplyTest, TheToonEffectSetsItsTexturesAndToonShadingButNoSampling) {
  // The sampling modes and the ambient colour are put in place beforehand, and finding them
  // unchanged after Apply shows that the toon effect did not write them.
  Backend().SetTextureFilter(0);
  Backend().SetTextureAddress(2, 2, 0);
  Backend().SetAmbientColor(TColor(0, 0, 1, 1));
  auto ramp = Surface(16, 1);
  // Marked as not loaded so that Apply has to load it; the counter below then shows exactly one
  // load.
  ramp->SetLoadState(kAssetNotLoaded);
  auto picture = Surface(8, 8);
  TToonShadingEffect effect;
  effect.SetRampTexture(ramp);
  effect.SetTexture(picture);
  effect.SetMaterial(kMaterial);
  effect.SetAmbientColor(TColor(1, 1, 0, 1));
  EXPECT_TRUE(Apply(effect));
  EXPECT_EQ(ramp->loads, 1) << "a ramp not loaded yet is loaded";
  EXPECT_EQ(Wanted().rampTexture, ramp);
  EXPECT_EQ(Wanted().texture, picture);
  EXPECT_EQ(Wanted().shadeMode, kShadeToon);
  EXPECT_EQ(Wanted().material, kMaterial);
  EXPECT_EQ(Wanted().ambient, TColor(0, 0, 1, 1)) << "stays while it does not use its own";
  EXPECT_EQ(Wanted().textureFilter, 0);
  EXPECT_EQ(Wanted().address[0][0], 2);
  EXPECT_EQ(Wanted().address[0][1], 2);
  EXPECT_EQ(Wanted().cullMode, 3);
  EXPECT_EQ(Wanted().depthTest, 1);
  EXPECT_EQ(Wanted().depthWrite, 1);
  effect.SetUseAmbientColor(true);
  Apply(effect);
  EXPECT_EQ(Wanted().ambient, TColor(1, 1, 0, 1));
}

TEST_F(EffectApplyTest, InkingDrawsFlatUnculledInItsInkAndChangesOnlyTheFirstTime) {
  const TColor ink(0.2f, 0.4f, 0.6f, 1);
  TInkingEffect effect;
  effect.SetInkColor(ink);
  // HasChanged uses up what it reports, so it is asked until it says no. A later true can then
  // only come from Apply.
  while (effect.HasChanged()) {
  }
  EXPECT_FALSE(Apply(effect)) << "it draws the outline itself";
  EXPECT_TRUE(effect.HasChanged()) << "its material and ambient colour became the ink";
  // All four colours become the ink and the power becomes 0.
  EXPECT_EQ(effect.GetMaterial(), (TMaterial{ink, ink, ink, ink, 0}));
  EXPECT_TRUE(effect.GetUseAmbientColor());
  EXPECT_EQ(Wanted().material, (TMaterial{ink, ink, ink, ink, 0}));
  EXPECT_EQ(Wanted().ambient, ink);
  EXPECT_EQ(Wanted().shadeMode, kShadeFlat);
  EXPECT_EQ(Wanted().cullMode, kCullNone);
  // Apply writes the ink into the effect's own material and ambient colour again, but equal values
  // do not count as a change.
  EXPECT_FALSE(Apply(effect));
  EXPECT_FALSE(effect.HasChanged()) << "the same ink again";
  effect.SetInkColor(TColor(1, 0, 0, 1));
  // Drained once more, so that a change noted by SetInkColor itself is not mistaken for the one
  // Apply makes.
  while (effect.HasChanged()) {
  }
  Apply(effect);
  EXPECT_TRUE(effect.HasChanged()) << "a new ink";
  EXPECT_EQ(Wanted().ambient, TColor(1, 0, 0, 1));
}

TEST_F(EffectApplyTest, StatesAFileCouldNotNameLeaveTheDevicesAsTheyWere) {
  // An earlier draw's states.
  Backend().SetBlendMode(2);
  Backend().SetCullMode(2);
  Backend().SetShadeMode(kShadeToon);
  Backend().SetTextureFilter(0);
  Backend().SetTextureAddress(2, 2, 0);
  // Loaded from an effect message without its abstract, basic or 3D values.
  T3dEffect effect;
  VxProtoBuf::Effect message;
  // Makes the 3D part present but leaves it empty, so that every mode in it is absent.
  message.mutable_effect_3d();
  effect.Load("", message);
  // The rest of the test means something only if the modes really loaded as -1, so these checks
  // stop it otherwise.
  ASSERT_EQ(effect.GetBlendMode(), -1);
  ASSERT_EQ(effect.GetCullMode(), -1);
  ASSERT_EQ(effect.GetShadeMode(), -1);
  ASSERT_EQ(effect.GetTextureFilter(), -1);
  ASSERT_EQ(effect.GetAddressU(), -1);
  EXPECT_TRUE(Apply(effect));
  EXPECT_EQ(Wanted().blendMode, 2);
  EXPECT_EQ(Wanted().cullMode, 2);
  EXPECT_EQ(Wanted().shadeMode, kShadeToon);
  EXPECT_EQ(Wanted().textureFilter, 0);
  EXPECT_EQ(Wanted().address[0][0], 2);
  EXPECT_EQ(Wanted().address[0][1], 2);
  // A switch has no unknown value: absent loads as false, and that false is written like any
  // other.
  EXPECT_EQ(Wanted().depthTest, 0) << "the switches are read as they stand";
  // One address mode known, the other not.
  effect.SetTextureAddress(1, -1);
  Apply(effect);
  // Each axis is decided alone: U takes the new 1, while V at -1 keeps the earlier 2.
  EXPECT_EQ(Wanted().address[0][0], 1);
  EXPECT_EQ(Wanted().address[0][1], 2);
  // A plain effect keeps its meaning too.
  TEffect plain;
  plain.Load("", VxProtoBuf::Effect());
  // A value not used before in this test, so finding 4 afterwards cannot be a leftover of the
  // earlier 2.
  Backend().SetBlendMode(4);
  Apply(plain);
  EXPECT_EQ(Wanted().blendMode, 4);
  EXPECT_EQ(Wanted().cullMode, 2);
}

TEST_F(EffectApplyTest, AnEmptyEffectDrawsWithTheDefault3dStates) {
  ASSERT_TRUE(renderer->BeginDraw());
  ASSERT_TRUE(renderer->Begin3d());
  // Moves the states away from the defaults inside the 3D block, so the default values found in
  // the draws must have been written for the empty effect.
  Backend().SetShadeMode(kShadeToon);
  Backend().SetCullMode(kCullNone);
  renderer->SetEffect(nullptr);
  std::vector<TVertex> triangle(3);
  triangle[1].position = TVec3(1, 0, 0);
  triangle[2].position = TVec3(0, 1, 0);
  renderer->DrawVertices(kTriangleList, TVertexSet(triangle.data(), 3));
  const uint16_t indices[3] = {0, 1, 2};
  renderer->DrawIndexedVertices(kTriangleList, TVertexSet(triangle.data(), 3), indices, 3);
  renderer->End3d();
  // One draw for each of the two calls, plain and indexed, so an empty effect makes a single pass.
  // The second entry is also read by index below.
  ASSERT_EQ(backend->draws.size(), 2u);
  for (const DrawCall& draw : backend->draws) {
    EXPECT_EQ(draw.format, kVertexFormatNormal);
    EXPECT_EQ(draw.state.shadeMode, kShadeGouraud);
    EXPECT_EQ(draw.state.cullMode, kCullCounterClockwise);
    EXPECT_EQ(draw.state.depthTest, 1);
    EXPECT_EQ(draw.state.depthWrite, 1);
    EXPECT_EQ(draw.state.blendMode, 0);
    // Without an effect the material's diffuse colour is opaque white and no texture is set.
    EXPECT_EQ(draw.state.material.diffuse, TColor(1, 1, 1, 1));
    EXPECT_FALSE(draw.texture);
  }
  EXPECT_EQ(backend->draws[1].indices, (std::vector<uint16_t>{0, 1, 2}));
}

}  // namespace
