// The protocol every mini-game screen follows, over a probe game that has
// no board: it wins when told. The walk from the fade-in to the outcome, the
// celebration and result dialog timing, the messages and what they do once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/script/script.h"
#include "core/sprites/sprite.h"
#include "game/content/tables.h"
#include "game/shell/progress/playerprogress.h"
#include "minigametesting.h"

namespace {

// The tests open a screen through script, drive it with messages, button clicks and frames, and
// read the result from the game's state, the script globals and the player progress. One probe
// class is registered as two window types that differ only in the protocol they are built with.
// The probe also records its hook calls and the ticks of the celebration sound, so order and
// timing are compared as whole vectors. A message acts before its call returns, while timed
// changes need frames. Once FramesUntilGone has run, the checks turn to the progress and the
// globals and leave the game pointer alone.
constexpr int32_t kStage = 11;  // the memory game's stage: it unlocks an encyclopedia entry

class C_ProbeGame : public C_MiniGame {
 public:
  // The flags after the fourth string are positional, and the last two are left at their defaults
  // here; kPausing sets them.
  static constexpr Protocol kProtocol = {"fadebg", "probe", "mg_help_probe", "mg_succes_probe", true, false};
  // With the pause, a quit that ends the stage at once, and a second play
  // state (a pearl that rolls, say).
  static constexpr Protocol kPausing = {"fadebg", "probe", "mg_help_probe", "mg_succes_probe", false, false, true, true};
  // Has to differ from the states the base class defines, or a test that sets it would land in one
  // of those instead.
  static constexpr int32_t kStateBusy = 15;
  explicit C_ProbeGame(const Protocol& protocol = kProtocol) : C_MiniGame(protocol) {}
  // A factory takes no arguments, so each protocol needs one of its own.
  static TWindow* Create() { return new C_ProbeGame; }
  static TWindow* CreatePausing() { return new C_ProbeGame(kPausing); }
  // Both states count as play, so help and pause are accepted in either and have to return to the
  // one they interrupted.
  bool IsPlayState(int32_t state) const override { return state == kMGStatePlay || state == kStateBusy; }
  void OnPauseChanged(bool paused) override { hooks.push_back(paused ? "pause" : "resume"); }
  void OnHelpChanged(bool open) override { hooks.push_back(open ? "help" : "help closed"); }
  std::vector<std::string> hooks;
  // The two halves run back to back, as there is no board to set up between them.
  void Init(const TWindowStyle& style) override {
    InitProtocolStart(style);
    InitProtocolEnd();
  }
  // Notes the tick of each "000" sound and then hands every sound on to the base class, so
  // recording does not silence it.
  void PlaySound(const TString& name, bool loop) override {
    if (name == "000") celebrations.push_back(mTickCount);
    C_MiniGame::PlaySound(name, loop);
  }
  // Makes no check of its own: the tests call it from a play state. The state is kMGStateWon when
  // it returns, without a frame in between.
  void Win() {
    EnterWon();
    PlayWinEffectsBig();
  }
  std::vector<int32_t> celebrations;
};

class MiniGameProtocol : public MiniGameTest {
 protected:
  // The base SetUp comes first because the stack and the progress used here belong to it. The
  // stage is made current before a screen opens, so that the entry a game unlocks is the one
  // EntryUnlocked looks up.
  void SetUp() override {
    MiniGameTest::SetUp();
    stack.manager->RegisterWindowType("MG_ProbeWindow", C_ProbeGame::Create);
    stack.manager->RegisterWindowType("MG_PausingProbeWindow", C_ProbeGame::CreatePausing);
    progress->SetCurrentStageIndex(kStage);
  }
  // Runs, for the defaults, MiniGameScreen('mg_probe', {}, MG_ProbeWindow{ name = 'probe', ... }).
  // The type goes in unquoted and so must be one that SetUp registered. The script result is only
  // expected, not asserted, because an ASSERT cannot be used in a function that returns a value;
  // callers check the pointer for null. One frame has already run when the game is returned.
  C_ProbeGame* Open(const char* name = "probe", const char* type = "MG_ProbeWindow") {
    const std::string code = std::string("dofile('scripts/mgscreen.lua') MiniGameScreen('mg_") + name + "', {}, " +
                             type + "{ name = '" + name + "', x = 0, y = 0, w = 800, h = 600 })";
    EXPECT_TRUE(stack.script->DoLuaString(code.c_str()));
    Frame();
    return FindGame<C_ProbeGame>(name);
  }
  void Send(const char* message) {
    const std::string code = std::string("SendGameMessage('") + message + "')";
    EXPECT_TRUE(stack.script->DoLuaString(code.c_str()));
  }
  bool EntryUnlocked() const { return StageEntryUnlocked(kStage); }
};

TEST_F(MiniGameProtocol, FromTheFadeInThroughHelpPlayAndWinToTheOutcome) {
  C_ProbeGame* game = Open();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetState(), C_General::kStateFadingIn);
  // The buttons are off during the fade, yet a skip message sent in this state still acts, as the
  // next test shows.
  EXPECT_FALSE(ButtonEnabled("mg_skipbutton"));
  EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
  // The short text holds until play begins; once the help is closed, the same global names the
  // full one.
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_probe_short");
  // The cover fades for at least 40 drawn frames, then the help opens.
  const struct {
    int32_t state;
    // Frames are counted from the step before, so 0 means that the state was already reached.
    int minFrames, maxFrames;
  } walk[] = {{C_General::kStateFadedIn, 40, 60}, {C_MiniGame::kMGStateOpenHelp, 0, 1}, {C_MiniGame::kMGStateHelp, 0, 1}};
  for (const auto& step : walk) {
    int frames = 0;
    // Runs at most maxFrames + 1 frames, so a state that never comes ends in a failed check and
    // not in an endless loop.
    while (game->GetState() != step.state && frames <= step.maxFrames) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(game->GetState(), step.state);
    EXPECT_GE(frames, step.minFrames) << step.state;
  }
  ASSERT_NE(Find("mghelpdialog"), nullptr);
  ASSERT_TRUE(ClickWindow("close"));
  // Closed help passes through kMGStateHelpClosed before play, so a few frames are allowed.
  EXPECT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));
  EXPECT_EQ(Global("gMG_HelpBodyStringID"), "mg_help_probe");
  EXPECT_TRUE(ButtonEnabled("mg_menubutton"));
  EXPECT_TRUE(ButtonEnabled("mg_helpbutton"));

  game->Win();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  EXPECT_FALSE(ButtonEnabled("mg_menubutton"));
  // These are updates 1 to 249; the single Frame after the loop is the 250th. The entry stays
  // locked until then, since the result dialog unlocks it and not the win itself.
  for (int n = 1; n < 250; ++n) {
    Frame();
    ASSERT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << n;
  }
  EXPECT_EQ(Find("failsuccessdialog"), nullptr);
  EXPECT_FALSE(EntryUnlocked());
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateResultDialog) << "the dialog opens at the 250th update";
  // The celebrations are 115 ticks apart, and a fourth at 345 would fall after the dialog has
  // opened at 250.
  EXPECT_EQ(game->celebrations, (std::vector<int32_t>{0, 115, 230}));
  EXPECT_NE(Find("failsuccessdialog"), nullptr);
  EXPECT_EQ(Global("gFailSuccesStringID"), "mg_succes_probe");
  EXPECT_TRUE(EntryUnlocked());

  // Read with the dialog already open, so the added pearl has to come from closing the result.
  const int32_t pearls = progress->GetBigPearlCount();
  ASSERT_TRUE(ClickWindow("failsuccessok"));
  EXPECT_EQ(game->GetState(), C_General::kStateFadingOut);
  EXPECT_EQ(game->GetExitReason(), C_MiniGame::kExitResultClosed);
  EXPECT_EQ(progress->GetBigPearlCount(), pearls + 1);
  EXPECT_GT(FramesUntilGone("probe"), 40);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeMiniGameEnded);
  EXPECT_EQ(Global("SendGameMessage"), "nil") << "the binding went with the screen";
}

TEST_F(MiniGameProtocol, SkipFromEveryStateUnlocksOnceAndEndsTheStageQuitLeavesForTheMenu) {
  const struct {
    const char* message;
    int32_t state;  // the state the message arrives in
    int32_t outcome;
  } cases[] = {
      {"skip", C_General::kStateFadingIn, kOutcomeMiniGameEnded},
      {"skip", C_MiniGame::kMGStateHelp, kOutcomeMiniGameEnded},
      {"skip", C_MiniGame::kMGStatePlay, kOutcomeMiniGameEnded},
      {"skip", C_MiniGame::kMGStateWon, kOutcomeMiniGameEnded},
      {"skip", C_MiniGame::kMGStateResultDialog, kOutcomeMiniGameEnded},
      {"quit", C_MiniGame::kMGStateHelp, kOutcomeQuitToMenu},
      {"quit", C_MiniGame::kMGStatePlay, kOutcomeQuitToMenu},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " in state " + std::to_string(c.state));
    // All cases share one fixture. Without these resets, the entry, pearl or outcome of the case
    // before could satisfy or spoil the checks of this one.
    progress->ResetEncyclopediaFlags();
    progress->SetBigPearlCount(0);
    progress->FinishStage(kOutcomeNone);
    Frame(2);
    C_ProbeGame* game = Open();
    ASSERT_NE(game, nullptr);
    // The fade-in is tested for by itself, so the comparisons by order below concern only the
    // mini-game states.
    const bool fading = c.state == C_General::kStateFadingIn;
    if (!fading) {
      ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp));
    }
    // Relies on the order of the state values: help below play, play below won, won not above the
    // result dialog. A won case, for example, closes the help, waits for play and then calls Win.
    if (!fading && c.state >= C_MiniGame::kMGStatePlay) {
      ASSERT_TRUE(ClickWindow("close"));
      ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStatePlay, 3));
    }
    if (!fading && c.state >= C_MiniGame::kMGStateWon) game->Win();
    if (c.state == C_MiniGame::kMGStateResultDialog) {
      ASSERT_TRUE(FramesUntilState(*game, c.state, 260));
    }
    ASSERT_EQ(game->GetState(), c.state);
    // Already true in the result dialog case, because opening the dialog unlocks the entry. A quit
    // must leave the value as it found it.
    const bool unlockedBefore = EntryUnlocked();
    Send(c.message);
    // Said again, and the other ways out too: none acts a second time.
    Send(c.message);
    Send("skip");
    Send("endoffailsuccess");
    EXPECT_EQ(game->GetState(), C_General::kStateFadingOut);
    const bool skip = std::string(c.message) == "skip";
    // One pearl however late the skip comes, although a second skip and a result close were sent
    // after it; a quit earns none.
    EXPECT_EQ(progress->GetBigPearlCount(), skip ? 1 : 0);
    EXPECT_EQ(EntryUnlocked(), skip || unlockedBefore);
    EXPECT_FALSE(ButtonEnabled("mg_helpbutton"));
    // An open dialog holds the screen's clock: the fade goes on once it closes,
    // and its own message changes nothing.
    if (Find("mghelpdialog")) ClickWindow("close");
    if (Find("failsuccessdialog")) ClickWindow("failsuccessok");
    EXPECT_EQ(game->GetState(), C_General::kStateFadingOut);
    ASSERT_GT(FramesUntilGone("probe"), 0);
    EXPECT_EQ(progress->GetOutcome(), c.outcome);
  }
}

TEST_F(MiniGameProtocol, TheMenuButtonsPauseLeavesThroughQuitForTheMainMenu) {
  C_ProbeGame* game = Open();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(ReachPlay(*game));
  ASSERT_TRUE(ClickWindow("mg_menubutton"));
  ASSERT_NE(Find("paused"), nullptr);
  // This probe has no pause, so the dialog opens over a game that stays in its play state.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  ASSERT_TRUE(ClickWindow("menu"));
  // The reason is set by the click itself, but the outcome is read only after the fade-out has
  // ended.
  EXPECT_EQ(game->GetExitReason(), C_MiniGame::kExitQuit);
  ASSERT_GT(FramesUntilGone("probe"), 40);
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
}

TEST_F(MiniGameProtocol, TheOutcomeIsReportedOnceHowLongTheFadedScreenLives) {
  C_ProbeGame* game = Open();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateHelp));
  Send("quit");
  // Faded but never updated: the report waits for an update.
  uint32_t time = 1000;
  // StepFade is called by hand because Frame would update the game as well and so let it report.
  // The time grows by 16 a step, and the bound of 60 steps turns a stuck fade into a failed
  // assertion.
  for (int n = 0; n < 60 && game->GetState() != C_General::kStateFadedOut; ++n) game->StepFade(time += 16, "fadebg");
  ASSERT_EQ(game->GetState(), C_General::kStateFadedOut);
  EXPECT_FALSE(game->HasReported());
  game->OnAnimate();
  EXPECT_TRUE(game->HasReported());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
  // Clears the outcome, so a second report would show as kOutcomeQuitToMenu again.
  progress->FinishStage(kOutcomeNone);
  game->OnAnimate();
  game->OnAnimate();
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone) << "no second report";
}

TEST_F(MiniGameProtocol, HelpMessagesActOnlyFromPlayOrTheHelpAndAStrayResultCloseDoesNothing) {
  C_ProbeGame* game = Open();
  ASSERT_NE(game, nullptr);
  Send("endofhelp");
  Send("startofhelp");
  Send("endoffailsuccess");
  EXPECT_EQ(game->GetState(), C_General::kStateFadingIn) << "the fade-in goes on";
  EXPECT_FALSE(game->IsLeaving());
  ASSERT_TRUE(ReachPlay(*game));
  Send("startofhelp");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateHelp);
  Send("endofhelp");
  // The message only marks the help as closed; the next update goes back to play.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateHelpClosed);
  Frame();
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
  game->Win();
  Send("startofhelp");
  Send("endofhelp");
  Send("endoffailsuccess");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon) << "the celebration goes on";
  EXPECT_FALSE(game->IsLeaving());
}

TEST_F(MiniGameProtocol, ToggleFullscreenShortensTheSkipCoverAndANewerScreenGetsTheMessages) {
  C_ProbeGame* game = Open();
  ASSERT_NE(game, nullptr);
  const float width = game->GetSkipCover().GetVisibleWidth();
  // The cover starts 108 wide and loses one with each message: three bring it to 105, and the 105
  // sent after that bring it to nothing, which hides it and enables the skip button.
  EXPECT_EQ(width, 108.0f);
  for (int i = 0; i < 3; ++i) Send("togglefullscreen");
  EXPECT_EQ(game->GetSkipCover().GetVisibleWidth(), width - 3);
  for (int i = 0; i < 105; ++i) Send("togglefullscreen");
  EXPECT_TRUE(game->GetSkipCover().IsHidden());
  EXPECT_TRUE(ButtonEnabled("mg_skipbutton"));

  // The older screen is still open here, so its kExitNone shows that a message reaches one screen
  // and not both.
  C_ProbeGame* newer = Open("probe2");
  ASSERT_NE(newer, nullptr);
  Send("quit");
  EXPECT_EQ(newer->GetExitReason(), C_MiniGame::kExitQuit);
  EXPECT_EQ(game->GetExitReason(), C_MiniGame::kExitNone);
}

TEST_F(MiniGameProtocol, APauseOrHelpDuringPlayResumesTheStateItInterruptedAndOutsidePlayChangesNothing) {
  C_ProbeGame* game = Open("probe", "MG_PausingProbeWindow");
  ASSERT_NE(game, nullptr);
  Send("startofpause");
  Send("endofpause");
  EXPECT_EQ(game->GetState(), C_General::kStateFadingIn) << "the fade-in goes on";
  ASSERT_TRUE(ReachPlay(*game));
  // Reaching play went through the opening help, so the list is emptied to compare only the calls
  // the loop causes.
  game->hooks.clear();
  // Both entries need the same type for the list to be deduced, hence the int32_t around the
  // first.
  for (const int32_t playState : {int32_t{C_MiniGame::kMGStatePlay}, C_ProbeGame::kStateBusy}) {
    SCOPED_TRACE(playState);
    // Set directly, since no message leads to kStateBusy.
    game->SetState(playState);
    Send("startofpause");
    EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause);
    // Neither message may act while paused: help would replace the pause, and a second pause could
    // overwrite the state to return to with the pause itself.
    Send("startofhelp");
    Send("startofpause");
    Frame(5);
    EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause) << "a pause holds play";
    Send("endofpause");
    EXPECT_EQ(game->GetState(), playState);
    Send("endofpause");
    EXPECT_EQ(game->GetState(), playState) << "a second end changes nothing";
    Send("startofhelp");
    Send("endofhelp");
    Frame();
    EXPECT_EQ(game->GetState(), playState) << "the help closes back into the state it interrupted";
  }
  // Two rounds of four calls. The help and the second pause sent while paused, and the second end
  // of the pause, leave no entry.
  EXPECT_EQ(game->hooks, (std::vector<std::string>{"pause", "resume", "help", "help closed", "pause", "resume", "help",
                                                   "help closed"}));
  // A pause during the win would hold the celebration for ever: it is ignored.
  game->Win();
  Send("startofpause");
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStateWon);
  // The 260 frames leave a little room over the 250 updates that the celebration lasts.
  EXPECT_TRUE(FramesUntilState(*game, C_MiniGame::kMGStateResultDialog, 260));
}

TEST_F(MiniGameProtocol, TheMenuButtonsPauseHoldsAPausingGameUntilItsResume) {
  // The pause messages are ignored by a game without a pause.
  C_ProbeGame* plain = Open();
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(ReachPlay(*plain));
  Send("startofpause");
  EXPECT_EQ(plain->GetState(), C_MiniGame::kMGStatePlay);
  Send("quit");
  ASSERT_GT(FramesUntilGone("probe"), 0);

  C_ProbeGame* game = Open("probe2", "MG_PausingProbeWindow");
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(ReachPlay(*game));
  ASSERT_TRUE(ClickWindow("mg_menubutton"));
  ASSERT_NE(Find("paused"), nullptr);
  // Unlike the plain probe, whose state stays at play under the same dialog, this one is held
  // until resume is clicked.
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePause);
  ASSERT_TRUE(ClickWindow("resume"));
  EXPECT_EQ(Find("paused"), nullptr);
  EXPECT_EQ(game->GetState(), C_MiniGame::kMGStatePlay);
}

TEST_F(MiniGameProtocol, AQuitThatEndsTheStageAtOnceReportsOnceAndNotAgainAfterTheFade) {
  C_ProbeGame* game = Open("probe", "MG_PausingProbeWindow");
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(ReachPlay(*game));
  Send("quit");
  // The report is made within the message, before a frame or a fade step. Under the other protocol
  // it waits for the first update after the fade.
  EXPECT_TRUE(game->HasReported());
  EXPECT_EQ(progress->GetOutcome(), kOutcomeQuitToMenu);
  progress->FinishStage(kOutcomeNone);
  // The outcome was just cleared, so this repeated quit and the two updates after the fade would
  // each be noticed if they reported again.
  Send("quit");
  uint32_t time = 1000;
  for (int n = 0; n < 60 && game->GetState() != C_General::kStateFadedOut; ++n) game->StepFade(time += 16, "fadebg");
  ASSERT_EQ(game->GetState(), C_General::kStateFadedOut);
  game->OnAnimate();
  game->OnAnimate();
  EXPECT_EQ(progress->GetOutcome(), kOutcomeNone) << "no second report at the fade's end";
}

}  // namespace
