// The 3D effects: the class the factory builds for the parts present, their
// defaults, their fields saved and loaded through the message's bytes (lights
// stay out of files), the blend modes a file cannot hold, and changes seen
// from the head of a chain of passes.
#include <memory>

#include "core/render/effect3d.h"
#include "core/render/effectfixture.h"
#include "core/render/inkingeffect.h"
#include "core/render/toonshadingeffect.h"

namespace {

using VxProtoBuf::Effect;

// Colours of whole bytes, so that they survive packing.
TColor Bytes(int r, int g, int b, int a) {
  TColor color;
  color.SetBytes(r, g, b, a);
  return color;
}

// Diffuse, ambient, specular, emissive, power.
TMaterial SomeMaterial() {
  // The four colours differ from one another, so a field saved or loaded in another's place would
  // break the comparison.
  return {Bytes(255, 127, 0, 255), Bytes(1, 2, 3, 4), Bytes(10, 20, 30, 40), Bytes(200, 100, 50, 25), 12.5f};
}

// Enabled, so that it shows in NoneEnabled if it gets through a save and load it should not
// survive.
TLight OnLight() {
  TLight light;
  light.type = TLight::kPoint;
  light.enabled = true;
  return light;
}

// True for an empty list as well, so a check with it holds whether an effect has no lights or has
// a set of disabled ones. A template, so it does not depend on the type of list an effect returns.
template <class Lights>
bool NoneEnabled(const Lights& lights) {
  for (const TLight& light : lights)
    if (light.enabled) return false;
  return true;
}

using Effect3dTest = EffectDataTest;

// Inking comes before toon, toon before 3D and 3D before 2D; the abstract part makes a plain
// TEffect when none of these is there. A basic part without a more derived one gives no effect,
// even beside an abstract part.
TEST_F(Effect3dTest, TheFactoryBuildsTheMostDerivedClassPresent) {
  // One bit for each part, so a case is a sum: k3d | k2d is 12. kNextInking puts its part into the
  // next pass, not into the message itself.
  enum Part { kAbstract = 1, kBasic = 2, k2d = 4, k3d = 8, kToon = 16, kInking = 32, kNextInking = 64 };
  struct Case {
    int parts;
    const char* className;  // null: no effect
  };
  const Case cases[] = {
      {0, nullptr},
      {kAbstract, "TEffect"},
      {kBasic, nullptr},
      {kBasic | kAbstract, nullptr},
      {k2d | kBasic | kAbstract, "T2dEffect"},
      {k3d, "T3dEffect"},
      {k3d | kBasic | kAbstract, "T3dEffect"},
      {k3d | k2d, "T3dEffect"},
      {kToon, "TToonShadingEffect"},
      {kToon | k3d, "TToonShadingEffect"},
      {kToon | kAbstract | kBasic | k2d, "TToonShadingEffect"},
      {kInking, "TInkingEffect"},
      {kInking | kToon | k3d | k2d | kBasic | kAbstract, "TInkingEffect"},
      {kNextInking, nullptr},
      {kAbstract | kNextInking, "TEffect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parts);
    Effect message;
    // In protobuf, calling mutable_ is enough to make a part present, even with no field set;
    // presence is what the factory goes by.
    if (c.parts & kAbstract) message.mutable_abstract_effect();
    if (c.parts & kBasic) message.mutable_basic_effect();
    if (c.parts & k2d) message.mutable_effect_2d();
    if (c.parts & k3d) message.mutable_effect_3d();
    if (c.parts & kToon) message.mutable_toon_shading_effect();
    if (c.parts & kInking) message.mutable_inking_effect();
    if (c.parts & kNextInking) message.mutable_next_pass()->mutable_inking_effect();
    std::shared_ptr<TEffect> effect = TEffect::Create("", message);
    // A message may hold a next pass and still give no effect of its own, as with kNextInking
    // alone. Such a case ends here, before the pointer is used.
    if (!c.className) {
      EXPECT_FALSE(effect);
      continue;
    }
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetClassName(), TString(c.className));
    EXPECT_EQ(bool(effect->GetNextPass()), bool(c.parts & kNextInking));
  }
  // Logged by the cases that have a basic part and nothing derived from it.
  EXPECT_TRUE(LogHas("An un-subclassed TBasicEffect was found in the p3d file."));
}

// The inking effect descends from T3dEffect and so from TBasicEffect, while the toon effect
// descends from TEffect without either. Code that casts an effect to TBasicEffect must not be
// handed a toon one.
TEST_F(Effect3dTest, KindsFollowTheClassTree) {
  TInkingEffect inking;
  for (TClassId id : {TInkingEffect::ClassId(), T3dEffect::ClassId(), TBasicEffect::ClassId(), TEffect::ClassId()})
    EXPECT_TRUE(inking.IsKindOf(id));
  EXPECT_FALSE(inking.IsKindOf(TToonShadingEffect::ClassId()));
  EXPECT_FALSE(inking.IsKindOf(T2dEffect::ClassId()));
  T3dEffect lit;
  EXPECT_TRUE(lit.CheckKindOf(TBasicEffect::ClassId()));
  EXPECT_FALSE(lit.IsKindOf(TInkingEffect::ClassId()));
  TToonShadingEffect toon;
  EXPECT_TRUE(toon.IsKindOf(TEffect::ClassId()));
  EXPECT_FALSE(toon.IsKindOf(TBasicEffect::ClassId()));
  EXPECT_FALSE(toon.IsKindOf(T3dEffect::ClassId()));
}

// What the constructors set. Loading a message with parts left out gives other values, such as
// shade mode -1 instead of 2, as the tests below show.
TEST_F(Effect3dTest, DefaultsAre3dOnes) {
  T3dEffect lit;
  TInkingEffect inking;
  // The cast gives both list entries one type, which the braced list needs. The inking effect must
  // start with the same values as the 3D effect it extends.
  for (T3dEffect* effect : {&lit, static_cast<T3dEffect*>(&inking)}) {
    SCOPED_TRACE(effect->GetClassName().CStr());
    EXPECT_EQ(effect->GetShadeMode(), 2);
    EXPECT_EQ(effect->GetMaterial(), TMaterial());
    EXPECT_EQ(effect->GetAmbientColor(), TColor(0, 0, 0, 0));
    EXPECT_FALSE(effect->GetUseAmbientColor());
    EXPECT_TRUE(NoneEnabled(effect->GetLights()));
    EXPECT_EQ(effect->GetAddressU(), 1);
    EXPECT_EQ(effect->GetAddressV(), 1);
    EXPECT_EQ(effect->GetTextureFilter(), 1);
    EXPECT_EQ(effect->GetCullMode(), 3);
    EXPECT_TRUE(effect->GetDepthTest());
    EXPECT_TRUE(effect->GetDepthWrite());
    EXPECT_EQ(effect->GetBlendMode(), 0);
    EXPECT_TRUE(effect->GetColorWrite());
    EXPECT_TRUE(effect->GetAlphaWrite());
    EXPECT_EQ(effect->GetAlphaTestThreshold(), 1);
    EXPECT_FALSE(effect->GetTexture());
  }
  EXPECT_EQ(inking.GetInkColor(), TColor(0, 0, 0, 1));
  EXPECT_EQ(inking.GetLineWidth(), 3.0f);

  // Checked apart, since it is no T3dEffect and cannot join the loop.
  TToonShadingEffect toon;
  EXPECT_EQ(toon.GetCullMode(), 3);
  EXPECT_TRUE(toon.GetDepthTest());
  EXPECT_TRUE(toon.GetDepthWrite());
  EXPECT_EQ(toon.GetBlendMode(), 0);
  EXPECT_FALSE(toon.GetTexture());
  EXPECT_FALSE(toon.GetRampTexture());
  EXPECT_EQ(toon.GetMaterial(), TMaterial());
  EXPECT_FALSE(toon.GetUseAmbientColor());
  EXPECT_TRUE(NoneEnabled(toon.GetLights()));
}

// The fields set here differ from the defaults, so a field that was not stored would come back
// different. Cull mode and depth writing are left alone and must come back as they were.
TEST_F(Effect3dTest, The3dEffectRoundTripsItsFieldsButNotItsLights) {
  struct Shade {
    // The mode set on the effect, the number it has in the message, and the mode after loading.
    int32_t engine, message, back;
  };
  // Modes 1 and 2 are stored one higher and come back as they were. 3 and -1 both become 1 in the
  // message, which reads back as -1, so 3 is lost.
  for (const Shade& shade : {Shade{1, 2, 1}, Shade{2, 3, 2}, Shade{3, 1, -1}, Shade{-1, 1, -1}}) {
    SCOPED_TRACE(shade.engine);
    T3dEffect effect;
    effect.SetShadeMode(shade.engine);
    effect.SetMaterial(SomeMaterial());
    effect.SetAmbientColor(Bytes(9, 8, 7, 255));
    effect.SetUseAmbientColor(true);
    effect.SetTextureFilter(0);
    effect.SetTextureAddress(2, 0);
    // Set just to show that it gets lost: the loaded effect must have no light enabled.
    effect.SetLight(1, OnLight());
    Effect message = ThroughBytes(effect);
    // The effect writes the parts of its base classes next to its own, at the top of the message.
    ASSERT_TRUE(message.has_effect_3d());
    EXPECT_TRUE(message.has_basic_effect());
    EXPECT_TRUE(message.has_abstract_effect());
    EXPECT_EQ(int(message.effect_3d().shade_mode()), shade.message);

    std::shared_ptr<TEffect> built = TEffect::Create("", message);
    ASSERT_TRUE(built);
    // An unchecked cast, which relies on the factory choosing T3dEffect for a message with a 3D
    // part.
    auto& loaded = static_cast<T3dEffect&>(*built);
    EXPECT_EQ(loaded.GetShadeMode(), shade.back);
    EXPECT_EQ(loaded.GetMaterial(), SomeMaterial());
    EXPECT_EQ(loaded.GetAmbientColor(), Bytes(9, 8, 7, 255));
    EXPECT_TRUE(loaded.GetUseAmbientColor());
    EXPECT_EQ(loaded.GetTextureFilter(), 0);
    EXPECT_EQ(loaded.GetAddressU(), 2);
    EXPECT_EQ(loaded.GetAddressV(), 0);
    EXPECT_EQ(loaded.GetCullMode(), 3);
    EXPECT_TRUE(loaded.GetDepthWrite());
    EXPECT_TRUE(NoneEnabled(loaded.GetLights())) << "lights are not stored";
  }

  // Without a 3D part: a zero material, the scene's ambient colour and an
  // unknown shade mode.
  T3dEffect bare;
  // Values other than the defaults go in first, so the checks show that loading resets these
  // fields and does not merely leave them alone.
  bare.SetMaterial(SomeMaterial());
  bare.SetUseAmbientColor(true);
  bare.Load("", Effect());
  EXPECT_EQ(bare.GetMaterial(), TMaterial());
  EXPECT_FALSE(bare.GetUseAmbientColor());
  // Not 2, the mode a new effect starts with.
  EXPECT_EQ(bare.GetShadeMode(), -1);
}

// The 3D part sits at the top of the message, where a T3dEffect writes it, and the place for one
// inside the inking part stays empty. Loading takes the inherited fields from there.
TEST_F(Effect3dTest, TheInkingEffectKeepsItsThreeDPartWhereThe3dEffectDoes) {
  TInkingEffect effect;
  effect.SetInkColor(Bytes(255, 0, 127, 200));
  effect.SetLineWidth(1.5f);
  effect.SetMaterial(SomeMaterial());
  effect.SetShadeMode(1);
  effect.SetBlendMode(2);
  Effect message = ThroughBytes(effect);
  ASSERT_TRUE(message.has_inking_effect());
  EXPECT_FALSE(message.inking_effect().has_effect_3d());
  EXPECT_TRUE(message.has_effect_3d());
  EXPECT_EQ(message.inking_effect().line_width(), 1.5f);

  std::shared_ptr<TEffect> built = TEffect::Create("", message);
  ASSERT_TRUE(built);
  // Must hold before the cast below, which does not check the class.
  ASSERT_EQ(built->GetClassName(), TString("TInkingEffect"));
  auto& loaded = static_cast<TInkingEffect&>(*built);
  EXPECT_EQ(loaded.GetInkColor(), Bytes(255, 0, 127, 200));
  EXPECT_EQ(loaded.GetLineWidth(), 1.5f);
  EXPECT_EQ(loaded.GetMaterial(), SomeMaterial());
  EXPECT_EQ(loaded.GetShadeMode(), 1);
  EXPECT_EQ(loaded.GetBlendMode(), 2);

  // An inking part without values: transparent black lines of no width.
  Effect empty;
  // The part is present but empty, so the factory still picks the inking effect. Its fields load
  // as zeros and replace the opaque black and the width of 3 that a new effect has.
  empty.mutable_inking_effect();
  std::shared_ptr<TEffect> thin = TEffect::Create("", empty);
  ASSERT_TRUE(thin);
  EXPECT_EQ(static_cast<TInkingEffect&>(*thin).GetInkColor(), TColor(0, 0, 0, 0));
  EXPECT_EQ(static_cast<TInkingEffect&>(*thin).GetLineWidth(), 0.0f);
}

// The message keeps the names relative to the data, and loading looks them up from there. The name
// of the model file passed along does not change where they are looked for.
TEST_F(Effect3dTest, ToonTexturesLoadByTheNameAsStored) {
  const TString ramp = PutData("ramps/toon.png");
  const TString skin = PutData("models/skin.png");
  TToonShadingEffect effect;
  effect.SetTexture(TTexture::Get(skin));
  effect.SetRampTexture(TTexture::Get(ramp));
  effect.SetMaterial(SomeMaterial());
  effect.SetAmbientColor(Bytes(50, 60, 70, 80));
  effect.SetUseAmbientColor(true);
  effect.SetCullMode(2);
  effect.SetLight(0, OnLight());
  // Without a texture there would be no name to save, and the checks below would say nothing about
  // names.
  ASSERT_TRUE(effect.GetTexture());
  Effect message = ThroughBytes(effect);
  ASSERT_TRUE(message.has_toon_shading_effect());
  // The toon effect writes neither a basic nor a 3D part, in keeping with its place in the class
  // tree; material and ambient colour have to come back from its own part.
  EXPECT_FALSE(message.has_basic_effect());
  EXPECT_FALSE(message.has_effect_3d());
  EXPECT_EQ(message.toon_shading_effect().texture(), "models/skin.png");
  EXPECT_EQ(message.toon_shading_effect().ramp_texture(), "ramps/toon.png");

  std::shared_ptr<TEffect> built = TEffect::Create("models/hero.p3d", message);
  ASSERT_TRUE(built);
  auto& loaded = static_cast<TToonShadingEffect&>(*built);
  ASSERT_TRUE(loaded.GetTexture());
  EXPECT_EQ(loaded.GetTexture()->GetFileName(), skin);
  ASSERT_TRUE(loaded.GetRampTexture());
  EXPECT_EQ(loaded.GetRampTexture()->GetFileName(), ramp);
  EXPECT_EQ(loaded.GetMaterial(), SomeMaterial());
  EXPECT_EQ(loaded.GetAmbientColor(), Bytes(50, 60, 70, 80));
  EXPECT_TRUE(loaded.GetUseAmbientColor());
  EXPECT_EQ(loaded.GetCullMode(), 2);
  EXPECT_TRUE(NoneEnabled(loaded.GetLights()));

  // Not beside the model file: "skin.png" names no picture of its own.
  Effect besides;
  // models/skin.png exists beside models/hero.p3d, so a lookup relative to the model would find
  // it.
  besides.mutable_toon_shading_effect()->set_texture("skin.png");
  TToonShadingEffect alone;
  alone.Load("models/hero.p3d", besides);
  EXPECT_FALSE(alone.GetTexture());
  // Nor a picture in the player's folders.
  Write("user/skin.png", RgbaPng(4, 4, [](uint32_t, uint32_t) { return 0xFF102030u; }));
  // The file does exist under the user folder, so both names are turned down for where they point,
  // not because nothing is there.
  Effect player;
  player.mutable_toon_shading_effect()->set_texture("user:skin.png");
  player.mutable_toon_shading_effect()->set_ramp_texture("user:skin.png");
  TToonShadingEffect fromPlayer;
  fromPlayer.Load("models/hero.p3d", player);
  EXPECT_FALSE(fromPlayer.GetTexture());
  EXPECT_FALSE(fromPlayer.GetRampTexture());
  // A name the message leaves out keeps the texture there is.
  Effect rampOnly;
  // Loaded into the effect that already has both textures; the skin must stay although the message
  // does not name it.
  rampOnly.mutable_toon_shading_effect()->set_ramp_texture("ramps/toon.png");
  loaded.Load("", rampOnly);
  EXPECT_EQ(loaded.GetTexture()->GetFileName(), skin);

  // No textures, no names.
  Effect plain = ThroughBytes(TToonShadingEffect());
  // The fields are absent, not set to an empty name.
  EXPECT_FALSE(plain.toon_shading_effect().has_texture());
  EXPECT_FALSE(plain.toon_shading_effect().has_ramp_texture());
}

// The message has no value for modes 5 and 6, so both are written as unknown and read back as -1;
// saving such an effect loses its mode.
TEST_F(Effect3dTest, SeparateAlphaBlendModesReadBackUnknown) {
  for (int mode : {5, 6}) {
    SCOPED_TRACE(mode);
    T3dEffect effect;
    effect.SetBlendMode(mode);
    Effect message = ThroughBytes(effect);
    EXPECT_EQ(message.abstract_effect().blend_mode(), VxProtoBuf::BLEND_UNKNOWN);
    std::shared_ptr<TEffect> built = TEffect::Create("", message);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetBlendMode(), -1);
    // drawing_test has mode 5 set the threshold of a TBasicEffect to 0, so the 1 here does not
    // come from the effect that was saved.
    EXPECT_EQ(built->GetAlphaTestThreshold(), 1) << "the threshold is not stored";
  }
}

// HasChanged clears what it reports, so the calls come in pairs: true for the change just made,
// then false to show that it was taken and nothing else was waiting.
TEST_F(Effect3dTest, AChainSavesNestedAndAnyPassReportsAChange) {
  auto first = std::make_shared<T3dEffect>();
  auto second = std::make_shared<TToonShadingEffect>();
  auto third = std::make_shared<TInkingEffect>();
  third->SetLineWidth(2.0f);
  // A new effect counts as changed. Clearing the passes one by one before they are linked makes
  // sure the reports below come from the links.
  for (TEffect* pass :
       {static_cast<TEffect*>(first.get()), static_cast<TEffect*>(second.get()), static_cast<TEffect*>(third.get())})
    pass->HasChanged();  // their defaults
  EXPECT_FALSE(first->HasChanged());
  first->SetNextPass(second);
  EXPECT_TRUE(first->HasChanged()) << "a new next pass is a change";
  EXPECT_FALSE(first->HasChanged());
  first->SetNextPass(second);
  EXPECT_FALSE(first->HasChanged()) << "the same pass again is none";
  // Made on the middle pass, but asked for at the head, which has to look down the whole chain.
  second->SetNextPass(third);
  EXPECT_TRUE(first->HasChanged());
  EXPECT_FALSE(first->HasChanged());

  // Saving the head saves the chain, each pass inside the one before it: the toon part one level
  // down, the inking part two.
  Effect message = ThroughBytes(*first);
  ASSERT_TRUE(message.has_next_pass());
  ASSERT_TRUE(message.next_pass().has_next_pass());
  EXPECT_FALSE(message.next_pass().next_pass().has_next_pass());
  EXPECT_TRUE(message.next_pass().has_toon_shading_effect());
  EXPECT_TRUE(message.next_pass().next_pass().has_inking_effect());

  std::shared_ptr<TEffect> built = TEffect::Create("", message);
  ASSERT_TRUE(built);
  // Walks the loaded chain by plain pointers, which stay good while built holds the head. After
  // the third name the pointer must be null, or the chain is longer than the one saved.
  TEffect* pass = built.get();
  for (const char* name : {"T3dEffect", "TToonShadingEffect", "TInkingEffect"}) {
    ASSERT_TRUE(pass) << name;
    EXPECT_EQ(pass->GetClassName(), TString(name));
    pass = pass->GetNextPass();
  }
  EXPECT_FALSE(pass);
  // Loading leaves changes pending, and the test does not assume how many calls it takes to clear
  // them. A report that did not clear itself would keep this loop from ending.
  while (built->HasChanged()) {
  }
  // The casts here and below rely on the class names checked in the walk above.
  auto& last = static_cast<TInkingEffect&>(*built->GetNextPass()->GetNextPass());
  EXPECT_EQ(last.GetLineWidth(), 2.0f);
  last.SetInkColor(TColor(1, 0, 0, 1));
  EXPECT_TRUE(built->HasChanged()) << "the last pass changed";
  EXPECT_FALSE(built->HasChanged());
  static_cast<TToonShadingEffect&>(*built->GetNextPass()).SetUseAmbientColor(true);
  EXPECT_TRUE(built->HasChanged()) << "the middle pass changed";
}

// Cloning through the base must yield the same derived class with its own fields as well as the
// inherited ones. Unlike a save and load, it keeps the lights.
TEST_F(Effect3dTest, ClonesCopyEveryFieldAndShareTextures) {
  TInkingEffect inking;
  inking.SetInkColor(TColor(0, 1, 0, 1));
  inking.SetLineWidth(4.0f);
  inking.SetMaterial(SomeMaterial());
  inking.SetLight(3, OnLight());
  std::shared_ptr<TEffect> copy = inking.Clone();
  ASSERT_EQ(copy->GetClassName(), TString("TInkingEffect"));
  auto& inkCopy = static_cast<TInkingEffect&>(*copy);
  EXPECT_EQ(inkCopy.GetInkColor(), TColor(0, 1, 0, 1));
  EXPECT_EQ(inkCopy.GetLineWidth(), 4.0f);
  EXPECT_EQ(inkCopy.GetMaterial(), SomeMaterial());
  EXPECT_EQ(inkCopy.GetLights()[3], OnLight());

  TToonShadingEffect toon;
  std::shared_ptr<TTexture> ramp = TTexture::Create(4, 4, true, 0);
  toon.SetRampTexture(ramp);
  toon.SetLight(2, OnLight());
  std::shared_ptr<TEffect> toonCopy = toon.Clone();
  ASSERT_EQ(toonCopy->GetClassName(), TString("TToonShadingEffect"));
  // Compares pointers: the copy uses the same texture object, not a second one with the same
  // picture.
  EXPECT_EQ(static_cast<TToonShadingEffect&>(*toonCopy).GetRampTexture(), ramp);
  EXPECT_EQ(static_cast<TToonShadingEffect&>(*toonCopy).GetLights()[2], OnLight());
  // Here the list does not grow, unlike the back end's, and the light set before in slot 2 must
  // stay as it was.
  toon.SetLight(7, OnLight());  // out of range: ignored
  EXPECT_EQ(static_cast<TToonShadingEffect&>(*toon.Clone()).GetLights()[2], OnLight());
}

}  // namespace
