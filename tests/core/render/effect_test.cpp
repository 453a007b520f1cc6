// Effects: their kinds, copies and 3D defaults, and their save and load
// through the Effect message with the message's enum mapping, the class the
// factory builds from the parts present, and textures found beside the file.
#include <initializer_list>

#include "core/render/effectfixture.h"

namespace {

using VxProtoBuf::Effect;

// An engine value, the message's value it is saved as, and the engine value
// read back from that.
struct Mapping {
  // A value of its own for the way back, because the mapping loses what it cannot name: a texture
  // filter of 2 is saved as 1, and that 1 is read back as -1.
  int32_t engine, message, back;
};
// Runs a table over one property of Kind. The callbacks say how to set it, which message field
// holds it and how to read it again, so each case checks the saved number and the loaded number
// apart. A mistake made in both directions would otherwise cancel itself out.
template <class Kind, class Set, class Field, class Get>
void CheckMapping(std::initializer_list<Mapping> cases, Set set, Field field, Get get) {
  for (const Mapping& c : cases) {
    SCOPED_TRACE(c.engine);
    Kind effect;
    set(effect, c.engine);
    Effect message = ThroughBytes(effect);
    EXPECT_EQ(field(message), c.message);
    Kind loaded;
    // Loaded into a fresh effect, so the value cannot be a leftover of the one that was saved.
    loaded.Load("", message);
    EXPECT_EQ(get(loaded), c.back);
  }
}

using EffectTest = EffectDataTest;

TEST_F(EffectTest, KindsAndNames) {
  std::shared_ptr<TEffect> effect = T2dEffect::Create();
  EXPECT_EQ(effect->GetClassName(), TString("T2dEffect"));
  // An object is of its own class's kind and of that of the classes above it. The checks on the
  // base classes further down show that it does not work downwards.
  for (TClassId id : {T2dEffect::ClassId(), TBasicEffect::ClassId(), TEffect::ClassId()}) EXPECT_TRUE(effect->IsKindOf(id));
  TBasicEffect basic;
  EXPECT_FALSE(basic.IsKindOf(T2dEffect::ClassId()));
  EXPECT_TRUE(basic.CheckKindOf(TEffect::ClassId()));
  EXPECT_FALSE(TEffect().IsKindOf(TBasicEffect::ClassId()));
}

TEST_F(EffectTest, BasicEffectRoundTripWithTheEnumMapping) {
  CheckMapping<TBasicEffect>(
      {{0, 2, 0}, {1, 3, 1}, {2, 1, -1}, {-1, 1, -1}}, [](TBasicEffect& e, int v) { e.SetTextureFilter(v); },
      [](const Effect& m) { return int(m.basic_effect().texture_filter()); },
      [](TBasicEffect& e) { return e.GetTextureFilter(); });
  // U gets v and V gets 2 - v, so mixing up the two axes shows: for v = 0, U is saved as 2 while V
  // would be 4.
  CheckMapping<TBasicEffect>(
      {{0, 2, 0}, {1, 3, 1}, {2, 4, 2}, {3, 1, -1}, {-1, 1, -1}},
      [](TBasicEffect& e, int v) { e.SetTextureAddress(v, 2 - v); },
      [](const Effect& m) { return int(m.basic_effect().address_u()); },
      [](TBasicEffect& e) { return e.GetAddressU(); });
  // The first column is not the V mode itself here but what 2 - v is made from: 0 sets mode 2,
  // which is saved as 4 and read back as 2.
  CheckMapping<TBasicEffect>(
      {{0, 4, 2}, {1, 3, 1}, {2, 2, 0}}, [](TBasicEffect& e, int v) { e.SetTextureAddress(0, 2 - v); },
      [](const Effect& m) { return int(m.basic_effect().address_v()); },
      [](TBasicEffect& e) { return e.GetAddressV(); });
  // Known modes are saved two higher, 0 to 4 as 2 to 6. Anything above becomes 1, the message's
  // unknown, and loads as -1.
  CheckMapping<TEffect>(
      {{0, 2, 0}, {1, 3, 1}, {2, 4, 2}, {3, 5, 3}, {4, 6, 4}, {5, 1, -1}, {6, 1, -1}},
      [](TEffect& e, int v) { e.SetBlendMode(v); }, [](const Effect& m) { return int(m.abstract_effect().blend_mode()); },
      [](TEffect& e) { return e.GetBlendMode(); });
  // Cull modes start at 1, so they are saved only one higher, and here 0 is as unknown as 4.
  CheckMapping<TEffect>(
      {{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {0, 1, -1}, {4, 1, -1}}, [](TEffect& e, int v) { e.SetCullMode(v); },
      [](const Effect& m) { return int(m.abstract_effect().cull_mode()); },
      [](TEffect& e) { return e.GetCullMode(); });

  TBasicEffect states;
  states.SetDepthTest(true);
  states.SetColorWrite(false);
  states.SetAlphaWrite(false);
  TBasicEffect loaded;
  loaded.Load("", ThroughBytes(states));
  // Depth writing was not touched above, so its false is the value the saved effect was
  // constructed with.
  EXPECT_TRUE(loaded.GetDepthTest());
  EXPECT_FALSE(loaded.GetDepthWrite());
  EXPECT_FALSE(loaded.GetColorWrite());
  EXPECT_TRUE(loaded.GetAlphaWrite()) << "alpha writing is not stored";
  TEffect opaque;
  opaque.SetBlendMode(1);
  TEffect reloaded;
  reloaded.Load("", ThroughBytes(opaque));
  EXPECT_EQ(reloaded.GetAlphaTestThreshold(), 1) << "nor is the alpha-test threshold";
  // Loading counts as a change to the effect.
  EXPECT_TRUE(loaded.HasChanged());
}

TEST_F(EffectTest, ValuesTheMessageCannotHoldReadAsUnknown) {
  // Field 1 of BasicEffect with the value 4, outside its enum: dropped.
  Effect message;
  // 0x12 opens field 2 as a block of two bytes, and 0x08 0x04 inside it is field 1 with the value
  // 4. Parsing still succeeds, since protobuf sets an unknown enum number aside instead of
  // failing, which is why the field then reads as not set.
  ASSERT_TRUE(message.ParseFromString(std::string("\x12\x02\x08\x04", 4)));
  ASSERT_TRUE(message.has_basic_effect());
  EXPECT_FALSE(message.basic_effect().has_texture_filter());
  TBasicEffect loaded;
  loaded.Load("", message);
  EXPECT_EQ(loaded.GetTextureFilter(), -1);

  // Without an AbstractEffect part: depth and colour writes off, modes unknown.
  TEffect plain;
  // Load writes over the constructed states even when the part is absent, so colour writing ends
  // up off.
  plain.Load("", Effect());
  EXPECT_FALSE(plain.GetColorWrite());
  EXPECT_EQ(plain.GetBlendMode(), -1);
  EXPECT_EQ(plain.GetCullMode(), -1);
}

TEST_F(EffectTest, TheFactoryBuildsTheClassThePartsAskFor) {
  std::shared_ptr<TEffect> twoD = T2dEffect::Create();
  static_cast<TBasicEffect&>(*twoD).SetTextureFilter(0);
  twoD->SetNextPass(T2dEffect::Create());
  // A blend mode set only on the second pass shows that the chain is saved and rebuilt with each
  // pass's own values.
  twoD->GetNextPass()->SetBlendMode(2);
  Effect saved = ThroughBytes(*twoD);
  EXPECT_TRUE(saved.has_effect_2d());
  std::shared_ptr<TEffect> built = TEffect::Create("", saved);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->GetClassName(), TString("T2dEffect"));
  EXPECT_EQ(static_cast<TBasicEffect&>(*built).GetTextureFilter(), 0);
  ASSERT_TRUE(built->GetNextPass());
  EXPECT_EQ(built->GetNextPass()->GetClassName(), TString("T2dEffect"));
  EXPECT_EQ(built->GetNextPass()->GetBlendMode(), 2);

  TBasicEffect basic;
  // A basic part with no part of a class derived from it is refused: the result is null and the
  // reason goes to the log. An effect with just the abstract part is built as a plain TEffect, and
  // a message with no parts gives null.
  EXPECT_EQ(TEffect::Create("", ThroughBytes(basic)), nullptr);
  EXPECT_TRUE(LogHas("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects cannot be "
                     "instantiated."));
  std::shared_ptr<TEffect> plain = TEffect::Create("", ThroughBytes(TEffect()));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetClassName(), TString("TEffect"));
  EXPECT_EQ(TEffect::Create("", Effect()), nullptr);
}

TEST_F(EffectTest, TexturesAreLookedForBesideTheFileThenByName) {
  const TString beside = PutData("models/hull.png");
  const TString alone = PutData("skin.png");
  TBasicEffect effect;
  Effect message;
  effect.Save(message);
  EXPECT_FALSE(message.basic_effect().has_texture()) << "no texture, no name";

  // The bare name is joined to the model's folder first: models/ship.p3d with hull.png finds
  // models/hull.png.
  message.mutable_basic_effect()->set_texture("hull.png");
  TBasicEffect loaded;
  loaded.Load("models/ship.p3d", message);
  ASSERT_TRUE(loaded.GetTexture());
  EXPECT_EQ(loaded.GetTexture()->GetFileName(), beside);

  // No models/skin.png exists, so the search falls back to the name as written.
  message.mutable_basic_effect()->set_texture("skin.png");
  TBasicEffect byName;
  byName.Load("models/ship.p3d", message);
  ASSERT_TRUE(byName.GetTexture());
  EXPECT_EQ(byName.GetTexture()->GetFileName(), alone);

  // Followed from models/, this would reach skin.png, which is there. The missing texture is thus
  // a refusal of the path, not a picture that was not found.
  message.mutable_basic_effect()->set_texture("../skin.png");
  TBasicEffect outside;
  outside.Load("models/ship.p3d", message);
  EXPECT_FALSE(outside.GetTexture());

  // Pictures in the player's folders are not the model's, as they are not a
  // script's.
  for (const char* name : {"user:skin.png", "common:skin.png", "desktop:skin.png"}) {
    // The part before the colon names the folder, so user:skin.png puts a picture at
    // user/skin.png. The load is then turned down for its prefix, as the log line confirms.
    Write(std::string(name).substr(0, std::string(name).find(':')) + "/skin.png",
          RgbaPng(4, 4, [](uint32_t, uint32_t) { return 0xFF102030u; }));
    message.mutable_basic_effect()->set_texture(name);
    TBasicEffect player;
    player.Load("models/ship.p3d", message);
    EXPECT_FALSE(player.GetTexture()) << name;
    EXPECT_TRUE(LogHas(std::string("model models/ship.p3d: not a picture of the data: ") + name)) << name;
  }

  // Saved, the name is the texture's own.
  Effect again;
  byName.Save(again);
  EXPECT_EQ(again.basic_effect().texture(), "skin.png");
}

TEST_F(EffectTest, ClonesShareTheTextureAndThe3dDefaultsKeepTheFilter) {
  std::shared_ptr<TEffect> original = renderer->Get2dEffect();
  auto& originalBasic = static_cast<TBasicEffect&>(*original);
  std::shared_ptr<TTexture> first = TTexture::Create(4, 4, true, 0);
  originalBasic.SetTexture(first);
  std::shared_ptr<TEffect> clone = original->Clone();
  EXPECT_EQ(clone->GetClassName(), TString("T2dEffect"));
  EXPECT_EQ(clone->GetTexture(), first);
  // The clone holds the same texture object but in a slot of its own, so replacing it here leaves
  // the original's alone.
  static_cast<TBasicEffect&>(*clone).SetTexture(TTexture::Create(4, 4, true, 0));
  EXPECT_EQ(original->GetTexture(), first);
  // Leaves the renderer's own effect without the texture this test gave it.
  originalBasic.SetTexture(nullptr);

  TBasicEffect basic;
  // Set before the defaults, so that they have the chance to overwrite it.
  basic.SetTextureFilter(0);
  basic.Set3dDefaults();
  EXPECT_EQ(basic.GetTextureFilter(), 0);
  EXPECT_EQ(basic.GetAddressU(), 1);
  EXPECT_EQ(basic.GetAddressV(), 1);
  EXPECT_EQ(basic.GetCullMode(), 3);
  EXPECT_TRUE(basic.GetDepthTest());
  EXPECT_TRUE(basic.GetDepthWrite());
}

}  // namespace
