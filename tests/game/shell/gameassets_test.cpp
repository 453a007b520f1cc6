// The game-wide overlay: its sound effects by short name, ambient sounds and
// the button entities' click sound.
#include <gtest/gtest.h>

#include "core/platform/platform.h"
#include "core/render/renderfakes.h"
#include "game/content/records.h"
#include "game/shell/entities/buttonentity.h"
#include "shellscreentesting.h"

namespace {

// One frame as a screen makes it: the entity stepped, then drawn.
void StepAndDraw(C_Entity& entity, uint32_t time) {
  entity.Step(time);
  entity.Draw(time);
}

class GameAssets : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* name : {"audio/sfx/000.ogg", "audio/sfx/033.ogg", "audio/sfx/076.ogg"}) MakeSound(name);
    overlay = CreateGameAssets();
  }
  C_GameAssets* overlay = nullptr;
};

TEST_F(GameAssets, PlaysTheSeventySevenEffectsByShortNameOnly) {
  EXPECT_EQ(C_GameAssets::EffectName("056"), "audio/sfx/056.ogg?group=0");
  overlay->PlaySound("", false);
  EXPECT_EQ(sounds->GetInstanceCount(), 0u);
  overlay->PlaySound("077", false);  // not one of the 77
  EXPECT_TRUE(LogHas("Sound asset not found: audio/sfx/077.ogg?group=0"));
  EXPECT_EQ(sounds->GetInstanceCount(), 0u);
  overlay->PlaySound("000", false);
  overlay->PlaySound("000", false);  // again while the first still sounds
  overlay->PlaySound("076", true);
  EXPECT_EQ(sounds->GetInstanceCount(), 3u);
  std::shared_ptr<TSound> first = overlay->GetSound(C_GameAssets::EffectName("000"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetGroup(), 0);
  overlay->PauseSound("000", true);
  overlay->PauseSound("nothing", true);
  C_GameAssets* second = CreateGameAssets();  // a second one replaces the first
  EXPECT_EQ(second, GetGameAssets());
}

TEST_F(GameAssets, AmbientSoundsRepeatBetweenOneAndTwoIntervals) {
  const AmbientSound records[] = {
      {1, 0, 1, 10000, -1, -1, "033"},  // repeating
      {2, 1, 0, -1, -1, -1, "000"},     // looping
      {3, 0, 1, 0, -1, -1, "076"},      // repeating without an interval
      {4, 0, 1, -5, -1, -1, "000"},
      {5, 0, 1, 5000, -1, -1, "999"},   // unknown: kept, never plays
      {6, 0, 1, 5000, -1, -1, ""},      // no sound: not added
  };
  for (const AmbientSound& record : records) overlay->AddAmbientSound(record);
  ASSERT_EQ(overlay->GetAmbientSounds().size(), 5u);
  EXPECT_TRUE(LogHas("Ambient sound 076 repeats with interval 0: it does not repeat"));
  EXPECT_TRUE(LogHas("Ambient sound 000 repeats with interval -5: it does not repeat"));
  EXPECT_EQ(overlay->GetAmbientSounds()[4].sound, nullptr);
  overlay->StartAmbientLoops();
  EXPECT_EQ(sounds->GetInstanceCount(), 1u);
  for (int run = 0; run < 20; ++run) {
    overlay->UpdateAmbientSounds(0);
    const uint32_t next = overlay->GetAmbientSounds()[0].nextPlayTime;
    EXPECT_GE(next, 10000u);
    EXPECT_LT(next, 20000u);
    // Not before the time; once after it, then scheduled afresh.
    overlay->UpdateAmbientSounds(next);
    EXPECT_EQ(sounds->GetInstanceCount(), 1u + run);
    overlay->UpdateAmbientSounds(next + 1);
    EXPECT_EQ(sounds->GetInstanceCount(), 2u + run);
    EXPECT_EQ(overlay->GetAmbientSounds()[0].nextPlayTime, 0u);
  }
  EXPECT_EQ(overlay->GetAmbientSounds()[2].nextPlayTime, 0u);  // the one without an interval never repeats
  overlay->StopAmbientSounds();
  EXPECT_TRUE(overlay->GetAmbientSounds().empty());
}

TEST_F(GameAssets, MissingHeadAnimationsAreSkipped) {
  for (int state = -1; state <= 5; ++state) {
    EXPECT_EQ(overlay->GetHeadAnimation(state), nullptr);
    overlay->PlayHeadAnimation(state);
  }
  overlay->MoveHeads();
  overlay->DrawHeads();
}

TEST_F(GameAssets, AButtonPlaysItsClickSoundOncePerPress) {
  auto click = std::make_shared<renderfakes::FakeTexture>(renderfakes::Kind::Surface, 4, 4);
  C_ButtonEntity button;
  button.SetClickSound(overlay->GetSound(C_GameAssets::EffectName("033")));
  button.SetClickPicture(click);
  for (int state : {2, 2, 2, 0, 1, 2, 2}) {
    button.SetState(state);
    StepAndDraw(button, 0);
  }
  EXPECT_EQ(sounds->GetInstanceCount(), 2u);
  // Without a click picture the clicked state is silent.
  C_ButtonEntity silent;
  silent.SetClickSound(overlay->GetSound(C_GameAssets::EffectName("000")));
  silent.SetState(2);
  StepAndDraw(silent, 0);
  EXPECT_EQ(sounds->GetInstanceCount(), 2u);
}

}  // namespace
