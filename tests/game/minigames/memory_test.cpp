// The memory game on its real screen and table: the five tunes and the doors
// they open, the replay's timing, the wrong answer's flash and replay, what
// the board ignores, the hit circle, the help during play, the bot's win and
// a screenshot in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/windows/screen.h"
#include "core/base/task.h"
#include "core/sprites/sprite.h"
#include "core/platform/platformevent.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "memorybot.h"
#include "minigametesting.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"

namespace {

constexpr int32_t kStage = 11;
using Memory = C_MG_MemoryLogic;

// The real game, with the sounds it plays written down.
class C_MemoryProbe : public C_MG_MemoryLogic {
 public:
  static TWindow* Create() { return new C_MemoryProbe; }
  void PlaySound(const TString& name, bool loop) override {
    sounds.push_back(name.CStr());
    C_MG_MemoryLogic::PlaySound(name, loop);
  }
  std::vector<std::string> sounds;
};

class MemoryGame : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    stack.manager->RegisterWindowType("MG_MemoryWindow", C_MemoryProbe::Create);
  }
  C_MemoryProbe* Open() {
    OpenStage(kStage, "scripts/mg_memory.lua");
    game = FindGame<C_MemoryProbe>("mg_memorywindow");
    return game;
  }
  // From the fade-in to the first tune's start.
  bool ReachReplay() { return game && ReachPlay(*game, Memory::kStateReplay); }
  // Frames until the tune has played and the player may answer.
  bool PlayTune() { return FramesUntilState(*game, Memory::kMGStatePlay, 600); }
  const MemorySequence& Tune() const { return game->GetSequence(game->GetSequenceIndex()); }
  void ClickOrb(int32_t orb) { stack.ClickAt(MemoryOrbMiddle(*game, orb)); }
  std::vector<int32_t> LitOrbs() const {
    std::vector<int32_t> lit;
    for (size_t i = 0; i < game->GetOrbs().size(); ++i)
      if (game->GetOrbs()[i].GetState() == C_ButtonEntity::kClicked) lit.push_back(static_cast<int32_t>(i));
    return lit;
  }
  bool Shown(const std::string& name) const {
    TWindow* window = Find(name.c_str());
    return window && window->HasFlags(TWindow::kVisible);
  }
  int ShownLamps() const {
    int n = 0;
    for (int i = 1; i <= 7; ++i) n += Shown("orb" + std::to_string(i));
    return n;
  }
  // Frames until the condition holds; the frames it took, or -1 after the limit.
  template <typename F>
  int FramesUntil(F done, int limit = 400) {
    for (int n = 1; n <= limit; ++n) {
      Frame();
      if (done()) return n;
    }
    return -1;
  }

  C_MemoryProbe* game = nullptr;
};

TEST_F(MemoryGame, FiveTunesOfFourFourFiveSixSevenOpenDoorsOneFiveTwoFourThreeAndTheLastWins) {
  ASSERT_NE(Open(), nullptr) << stack.ReadLog();
  ASSERT_EQ(game->GetOrbs().size(), 5u);
  const int32_t lengths[] = {4, 4, 5, 6, 7};
  for (int32_t r = 0; r < 5; ++r) {
    const MemorySequence& s = game->GetSequence(r);
    EXPECT_EQ(s.length, lengths[r]);
    for (int32_t i = 0; i < 7; ++i) {
      if (i < s.length) {
        EXPECT_TRUE(s.slots[i] >= 0 && s.slots[i] < 5) << r << " " << i;
      } else {
        EXPECT_EQ(s.slots[i], -1);
      }
    }
  }
  ASSERT_TRUE(ReachReplay());
  EXPECT_TRUE(Shown("listenerstr"));
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(Shown("close" + std::to_string(n)));
    EXPECT_FALSE(Shown("open" + std::to_string(n)));
  }
  std::vector<int32_t> opened;
  for (int32_t r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    ASSERT_TRUE(PlayTune());
    EXPECT_FALSE(Shown("listenerstr"));
    EXPECT_EQ(ShownLamps(), 0);
    const MemorySequence tune = Tune();
    for (int32_t i = 0; i < tune.length; ++i) {
      ClickOrb(tune.slots[i]);
      if (i + 1 < tune.length) {
        // The lamps: one per note, the entered ones in their jewel's colour.
        ASSERT_EQ(game->GetState(), Memory::kMGStatePlay);
        EXPECT_EQ(ShownLamps(), tune.length);
        for (int32_t k = 0; k < tune.length; ++k) {
          TWindow* lamp = Find(("orb" + std::to_string(k + 1)).c_str());
          ASSERT_NE(lamp, nullptr);
          const char* expected = k <= i ? kMemoryLampPictures[tune.slots[k]] : kMemoryGreyLamp;
          EXPECT_EQ(static_cast<TImage*>(lamp)->GetTexture(), TTexture::Get(expected)) << k;
        }
      }
    }
    EXPECT_EQ(ShownLamps(), 0);
    EXPECT_EQ(game->GetState(), r < 4 ? int32_t{Memory::kStateSequenceDone} : int32_t{Memory::kMGStateWon});
    Frame();
    for (int n = 1; n <= 5; ++n) {
      const bool open = Shown("open" + std::to_string(n));
      EXPECT_NE(open, Shown("close" + std::to_string(n))) << n;
      if (open && std::find(opened.begin(), opened.end(), n) == opened.end()) opened.push_back(n);
    }
    if (r < 4) {
      // The next tune, 40 updates after the last click (one of them the frame above).
      EXPECT_EQ(FramesUntil([&] { return game->GetState() == Memory::kStateReplay; }), 39);
      EXPECT_TRUE(Shown("listenerstr"));
    }
  }
  EXPECT_EQ(opened, (std::vector<int32_t>{1, 5, 2, 4, 3}));
  EXPECT_EQ(game->GetSequenceIndex(), 5);
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  EXPECT_FALSE(game->GetEffectRoot()->GetChildren().IsEmpty()) << "the pearl and the win effects play";
}

TEST_F(MemoryGame, TheReplayLightsEachOrbASecondWithItsToneAndEachNoteFollowsAVisibleDarkGap) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  // New tunes until the first repeats a jewel at once; the replay has not started.
  auto repeats = [&] {
    const MemorySequence& s = game->GetSequence(0);
    for (int32_t i = 1; i < s.length; ++i)
      if (s.slots[i] == s.slots[i - 1]) return true;
    return false;
  };
  for (int n = 0; n < 500 && !repeats(); ++n) game->InitSequences();
  ASSERT_TRUE(repeats());
  ASSERT_EQ(game->GetSequence(0).index, -1);
  const MemorySequence tune = game->GetSequence(0);
  game->sounds.clear();

  struct Note {
    int32_t orb;
    uint32_t from, to;
  };
  std::vector<Note> notes;
  int32_t lastLit = -1;
  for (int n = 0; n < 600 && game->GetState() == Memory::kStateReplay; ++n) {
    Frame();
    const uint32_t now = game->GetAnimTask()->GetTime();
    const std::vector<int32_t> lit = LitOrbs();
    ASSERT_LE(lit.size(), 1u);
    const int32_t orb = lit.empty() ? -1 : lit[0];
    if (orb != lastLit) {
      if (lastLit >= 0) notes.back().to = now;
      // A new note always follows a dark update.
      if (orb >= 0) {
        EXPECT_EQ(lastLit, -1) << "note " << notes.size();
        notes.push_back({orb, now, 0});
      }
    }
    lastLit = orb;
  }
  ASSERT_EQ(game->GetState(), Memory::kMGStatePlay);
  ASSERT_EQ(notes.size(), static_cast<size_t>(tune.length));
  std::vector<std::string> tones;
  for (int32_t i = 0; i < tune.length; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].orb, tune.slots[i]);
    // Lit a second, to the update that reaches it.
    const uint32_t lit = notes[i].to - notes[i].from;
    EXPECT_GE(lit, Memory::kOrbLitMs);
    EXPECT_LT(lit, Memory::kOrbLitMs + kFrameMs);
    // Dark long enough between two notes to see them apart, the same jewel
    // twice included.
    if (i > 0) {
      EXPECT_GE(notes[i].from - notes[i - 1].to, Memory::kOrbGapMs);
      EXPECT_LT(notes[i].from - notes[i - 1].to, Memory::kOrbGapMs + kFrameMs);
    }
    tones.push_back(game->GetOrbs()[tune.slots[i]].GetSoundName().CStr());
  }
  EXPECT_EQ(game->sounds, tones);
  EXPECT_EQ(game->GetSequence(0).index, 0) << "the answer starts at the first note";
}

TEST_F(MemoryGame, AWrongOrbRingsAllOrbsThenTheSameTunePlaysFromItsStartAndTheBoardIgnoresClicksMeanwhile) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  Frame(3);
  ASSERT_EQ(game->GetState(), Memory::kStateReplay);
  const MemorySequence tune = Tune();
  // A click while the tune plays: nothing.
  size_t sounds = game->sounds.size();
  const std::vector<int32_t> litBefore = LitOrbs();
  ClickOrb(tune.slots[0]);
  EXPECT_EQ(game->GetState(), Memory::kStateReplay);
  EXPECT_EQ(game->sounds.size(), sounds);
  EXPECT_EQ(LitOrbs(), litBefore);
  EXPECT_EQ(Tune().index, 0);

  ASSERT_TRUE(PlayTune());
  ClickOrb(tune.slots[0]);
  ASSERT_EQ(Tune().index, 1);
  EXPECT_EQ(ShownLamps(), tune.length);
  const int32_t wrong = (tune.slots[1] + 1) % 5;
  ClickOrb(wrong);
  EXPECT_EQ(game->GetState(), Memory::kStateWrong);
  EXPECT_EQ(ShownLamps(), 0);

  // 20 updates, then all five lit with all five tones.
  sounds = game->sounds.size();
  EXPECT_EQ(FramesUntil([&] { return LitOrbs().size() == 5; }), Memory::kWrongDelay);
  ASSERT_EQ(game->sounds.size(), sounds + 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(game->sounds[sounds + i], game->GetOrbs()[i].GetSoundName().CStr());
  // Clicks during the flash: nothing.
  ClickOrb(tune.slots[0]);
  EXPECT_EQ(game->GetState(), Memory::kStateWrongFlash);
  EXPECT_EQ(LitOrbs().size(), 5u);
  // 60 updates lit, 40 dark, then the same tune from its first orb.
  EXPECT_EQ(FramesUntil([&] { return LitOrbs().empty(); }), Memory::kFlashUpdates);
  EXPECT_EQ(FramesUntil([&] { return game->GetState() == Memory::kStateReplay; }), Memory::kReplayDelay);
  EXPECT_TRUE(Shown("listenerstr"));
  Frame();
  EXPECT_EQ(LitOrbs(), std::vector<int32_t>{tune.slots[0]});
  EXPECT_EQ(Tune().index, 0);
  for (int32_t i = 0; i < tune.length; ++i) EXPECT_EQ(Tune().slots[i], tune.slots[i]);

  // The whole tune again from its first note, and it is done.
  ASSERT_TRUE(PlayTune());
  for (int32_t i = 0; i < tune.length; ++i) ClickOrb(tune.slots[i]);
  EXPECT_EQ(game->GetState(), Memory::kStateSequenceDone);
  EXPECT_EQ(game->GetSequenceIndex(), 1);
}

TEST_F(MemoryGame, AnOrbIsFoundWithin47PixelsOfItsCornerAndAFartherClickSelectsNothing) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  ASSERT_TRUE(PlayTune());
  const TVec2 corner = game->GetOrbs()[0].GetPosition();
  const TPoint at(static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y));
  const struct {
    int32_t dx, dy;
    int32_t orb;
  } cases[] = {{0, 0, 0}, {-46, 0, 0}, {0, 46, 0}, {33, 33, 0}, {-47, 0, -1}, {0, 47, -1}, {34, -33, -1}, {-40, -25, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(game->FindOrbAt(TPoint(at.x + c.dx, at.y + c.dy)), c.orb) << c.dx << ", " << c.dy;
  const size_t sounds = game->sounds.size();
  stack.ClickAt(TPoint(at.x - 47, at.y));
  EXPECT_EQ(game->GetState(), Memory::kMGStatePlay);
  EXPECT_EQ(Tune().index, 0);
  EXPECT_TRUE(LitOrbs().empty());
  EXPECT_EQ(game->sounds.size(), sounds);
}

TEST_F(MemoryGame, HelpDuringPlayReplaysTheTuneFromItsFirstOrbEvenWithAJewelHovered) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  ASSERT_TRUE(PlayTune());
  const MemorySequence tune = Tune();
  ClickOrb(tune.slots[0]);
  ASSERT_EQ(Tune().index, 1);
  // Under the pointer as the help opens and closes: a jewel whose first note
  // comes after the tune's first, so the replay reaches it still hovered.
  int32_t hovered = -1;
  for (int32_t i = 1; i < tune.length && hovered < 0; ++i)
    if (std::find(tune.slots, tune.slots + i, tune.slots[i]) == tune.slots + i) hovered = tune.slots[i];
  ASSERT_GE(hovered, 0) << "the seed gives a tune of one jewel";
  stack.Pointer(kEventMouseMove, MemoryOrbMiddle(*game, hovered));
  ASSERT_EQ(game->GetOrbs()[hovered].GetState(), C_ButtonEntity::kOver);
  ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('startofhelp') SendGameMessage('endofhelp')"));
  Frame();
  EXPECT_EQ(game->GetState(), Memory::kStateReplay);
  Frame();
  EXPECT_EQ(LitOrbs(), std::vector<int32_t>{tune.slots[0]});
  ASSERT_TRUE(PlayTune()) << "the replay plays through";
  for (int32_t i = 0; i < tune.length; ++i) ClickOrb(tune.slots[i]);
  EXPECT_EQ(game->GetState(), Memory::kStateSequenceDone);
}

// Help opened while the next tune waits or while a wrong answer rings: the
// game holds while the help is open, and then plays that tune from its
// first orb, never behind the help.
TEST_F(MemoryGame, HelpHoldsTheGameWhileATuneWaitsOrAWrongAnswerRings) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  ASSERT_TRUE(PlayTune());
  const auto helpOverAndBack = [&](int32_t sequence) {
    ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('startofhelp')"));
    const size_t sounds = game->sounds.size();
    Frame(200);
    EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateHelp) << "held while the help is open";
    EXPECT_EQ(game->sounds.size(), sounds) << "nothing plays behind the help";
    ASSERT_TRUE(stack.script->DoLuaString("SendGameMessage('endofhelp')"));
    Frame();
    EXPECT_EQ(game->GetState(), Memory::kStateReplay);
    EXPECT_EQ(game->GetSequenceIndex(), sequence);
    Frame();
    EXPECT_EQ(LitOrbs(), std::vector<int32_t>{Tune().slots[0]}) << "from its first orb";
    EXPECT_EQ(Tune().index, 0);
  };
  // The first tune played back: the next one waits.
  const MemorySequence first = Tune();
  for (int32_t i = 0; i < first.length; ++i) ClickOrb(first.slots[i]);
  ASSERT_EQ(game->GetState(), Memory::kStateSequenceDone);
  helpOverAndBack(1);
  // A wrong answer: help before the orbs ring, and while they ring.
  for (const int32_t during : {Memory::kStateWrong, Memory::kStateWrongFlash}) {
    SCOPED_TRACE(during);
    ASSERT_TRUE(PlayTune());
    ClickOrb((Tune().slots[0] + 1) % 5);
    ASSERT_TRUE(FramesUntilState(*game, during, 100));
    helpOverAndBack(1);
    EXPECT_EQ(LitOrbs().size(), 1u) << "the ringing does not go on";
  }
}

TEST_F(MemoryGame, TheBotWatchesEachTuneAndPlaysItBackToAWinThroughThePointer) {
  ASSERT_NE(Open(), nullptr);
  const PuzzlePointer pointer{[&](const TPoint& p) { stack.Pointer(kEventMouseDown, p); },
                              [&](const TPoint& p) { stack.Pointer(kEventMouseMove, p); },
                              [&](const TPoint& p) { stack.Pointer(kEventMouseUp, p); }};
  const int32_t pearls = progress->GetBigPearlCount();
  bool won = false;
  for (int n = 0; n < 8000 && Find("mg_memorywindow"); ++n) {
    MemoryBotStep(*game, pointer);
    won = won || game->GetState() == Memory::kMGStateWon;
    if (Find("mg_memorywindow")) Frame();
  }
  EXPECT_TRUE(won);
  EXPECT_EQ(Find("mg_memorywindow"), nullptr) << "the result dialog was closed and the screen went";
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1);
}

// The player sees whose turn it is: "Listen..." while the tune plays, the
// note that it is the player's turn while the game waits for it played back,
// neither while a wrong answer rings. A lit jewel is drawn brighter than the
// same jewel dark.
TEST_F(MemoryGame, TheScreenSaysWhoseTurnItIsAndALitJewelIsBrighter) {
  stack.DrawEvery(1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  stack.DrainLoader();
  // The summed channels of the jewel's middle square as drawn.
  const auto brightness = [&](int32_t orb) {
    const TPoint at = MemoryOrbMiddle(*game, orb);
    std::vector<uint32_t> pixels(12 * 12);
    stack.device->ReadBackBuffer(at.x - 6, at.y - 6, 12, 12, pixels.data(), 12);
    int64_t sum = 0;
    for (uint32_t p : pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum;
  };
  int64_t lit = -1;
  int32_t litOrb = -1;
  while (game->GetState() == Memory::kStateReplay) {
    EXPECT_TRUE(Shown("listenerstr"));
    EXPECT_FALSE(Shown("turnstr")) << "the tune plays";
    if (lit < 0 && LitOrbs().size() == 1) {
      litOrb = LitOrbs()[0];
      lit = brightness(litOrb);
    }
    Frame();
  }
  ASSERT_EQ(game->GetState(), Memory::kMGStatePlay);
  ASSERT_GE(litOrb, 0);
  Frame();
  EXPECT_FALSE(Shown("listenerstr"));
  EXPECT_TRUE(Shown("turnstr")) << "the player's turn";
  EXPECT_GT(lit, brightness(litOrb) * 5 / 4) << "lit, jewel " << litOrb;
  // A wrong jewel: the rings and the wait before the tune again say neither.
  ClickOrb((Tune().slots[0] + 1) % 5);
  Frame();
  for (int n = 0; n < 200 && game->GetState() != Memory::kStateReplay; ++n) {
    EXPECT_FALSE(Shown("turnstr")) << "state " << game->GetState();
    Frame();
  }
  EXPECT_EQ(game->GetState(), Memory::kStateReplay);
}

TEST_F(MemoryGame, TheScreenInPlayLooksAsExpected) {
  stack.DrawEvery(1);  // drawn as the game draws: its effects run from their first draw
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(ReachReplay());
  // The first tune repeated, the first note of the second entered, a jewel hovered.
  ASSERT_TRUE(PlayTune());
  for (int32_t slot : std::vector<int32_t>(Tune().slots, Tune().slots + Tune().length)) ClickOrb(slot);
  ASSERT_TRUE(FramesUntilState(*game, Memory::kStateReplay, 60));
  ASSERT_TRUE(PlayTune());
  const int32_t first = Tune().slots[0];
  ClickOrb(first);
  stack.Pointer(kEventMouseMove, MemoryOrbMiddle(*game, (first + 2) % 5));
  stack.DrainLoader();
  Frame(2);
  ASSERT_TRUE(stack.device->Present() == sys::kDeviceOk);
  const Screenshot full = CaptureBackBuffer(*stack.device, 800, 600);
  EXPECT_TRUE(TextsRead(full, *stack.manager->GetRoot()));
  const Screenshot shot = Shrink(full, 2);
  EXPECT_TRUE(MatchesExpected(shot, QZ_TEST_SOURCE_DIR "/expected/memory_play.png",
                              {16, shot.width * shot.height / 200}));
}

}  // namespace
