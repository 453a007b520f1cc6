// The game-state store and its handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamestate/gamestate.h"
#include "core/gamestate/gamestatehandler.h"
#include "core/platform/platform.h"
#include "core/sound/soundmanager.h"
#include "support/printers.h"

namespace {

// Notes what it is told in a shared journal; its answers are set by the test.
class Recorder : public TGameStateHandler {
 public:
  // The journal is held by reference and is written to even in the destructor, so it must outlive
  // the handler.
  Recorder(std::string name, std::vector<std::string>& journal) : mName(std::move(name)), mJournal(journal) {}
  ~Recorder() override { mJournal.push_back(mName + " destroyed"); }

  // True means consumed and keeps the change from later handlers. With consume left empty, only an
  // empty key would match.
  bool SetState(const char* key, const char* value) override {
    mJournal.push_back(mName + " " + key + "=" + value);
    return consume == key;
  }
  // Returns either the text passed in or a pointer into mAnswer. The member keeps that text alive
  // after the call, until the next rewritten read replaces it.
  const char* GetState(const char* key, const char* current) override {
    if (rewrite.empty() || rewriteKey != key) return current;
    mAnswer = rewrite + "(" + current + ")";
    return mAnswer.c_str();
  }
  bool QueryMuteGame() override { return mute; }
  bool QueryRestartMode() override { return restart; }
  bool QueryJumpToMenu() override { return menu; }
  void Shutdown() override {
    mJournal.push_back(mName + " shutdown");
    TGameStateHandler::Shutdown();
  }

  std::string consume, rewriteKey, rewrite;
  bool mute = false, restart = false, menu = false;

 private:
  std::string mName;
  std::vector<std::string>& mJournal;
  std::string mAnswer;
};

// The platform member is there because GetGameState gives null without one.
class GameStateTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so handlers still have a journal to write their last
  // entries to.
  void TearDown() override { DeleteGameState(); }
  Recorder* Add(const std::string& name) {
    // The store takes ownership and deletes the handler at its own end; tests keep the plain
    // pointer only to set answers.
    auto* handler = new Recorder(name, mJournal);
    TGameState::AddHandler(handler);
    return handler;
  }

  TPlatform mPlatform{nullptr};
  std::vector<std::string> mJournal;
};

TEST(GameStateInstance, ExistsOnlyWithThePlatform) {
  EXPECT_EQ(GetGameState(), nullptr);
  {
    TPlatform platform(nullptr);
    TGameState* state = GetGameState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GetGameState(), state);
    // The store goes before its platform does; afterwards the getter gives null again.
    DeleteGameState();
  }
  EXPECT_EQ(GetGameState(), nullptr);
}

TEST_F(GameStateTest, IncrementsCountFromTheStoredNumber) {
  Add("a");
  TGameState* state = GetGameState();
  state->SetState("++visits", "ignored");
  state->SetState("++visits", "ignored");
  EXPECT_EQ(state->GetState("visits"), "2");
  // Only the leading number counts: "40 points" is read as 40 and becomes "41". Handlers are told
  // the key without its "++" and the new number.
  state->SetState("score", "40 points");
  state->SetState("++score", "");
  EXPECT_EQ(state->GetState("score"), "41");
  state->SetState("word", "abc");
  state->SetState("++word", "");
  EXPECT_EQ(state->GetState("word"), "1") << "a text that is no number counts from 0";
  state->SetState("+single", "kept");
  EXPECT_EQ(state->GetState("+single"), "kept");
  EXPECT_EQ(state->GetState("single"), "");
  EXPECT_EQ(mJournal, (std::vector<std::string>{"a visits=1", "a visits=2", "a score=40 points", "a score=41",
                                                 "a word=abc", "a word=1", "a +single=kept"}));
}

TEST_F(GameStateTest, AConsumedChangeStaysStoredButLaterHandlersMissIt) {
  Recorder* first = Add("first");
  Add("second");
  first->consume = "secret";
  TGameState* state = GetGameState();
  state->SetState("secret", "42");
  state->SetState("open", "1");
  EXPECT_EQ(mJournal, (std::vector<std::string>{"first secret=42", "first open=1", "second open=1"}));
  // Consuming hides a change from later handlers, not from the store.
  EXPECT_EQ(state->GetState("secret"), "42");
}

TEST_F(GameStateTest, ReadsPassThroughEveryHandlerInOrder) {
  Recorder* first = Add("first");
  Recorder* second = Add("second");
  TGameState* state = GetGameState();
  EXPECT_EQ(state->GetState("never-set"), "");
  first->rewriteKey = second->rewriteKey = "level";
  first->rewrite = "f";
  second->rewrite = "s";
  state->SetState("level", "3");
  // The answer of one handler is the input of the next: "3" becomes "f(3)", then "s(f(3))".
  EXPECT_EQ(state->GetState("level"), "s(f(3))");
  EXPECT_EQ(state->GetState("never-set"), "");
  first->rewriteKey = "never-set";
  EXPECT_EQ(state->GetState("never-set"), "f()") << "a handler may supply a value never set";
}

TEST_F(GameStateTest, MuteSavesAndRestoresTheMasterVolume) {
  TSoundManager* sound = CreateSoundManager();
  sound->SetMasterVolume(0.6f);
  TGameState* state = GetGameState();
  // Unmuting when nothing was muted must leave the volume at 0.6 rather than restore a volume that
  // was never saved.
  state->SetState("mute", "0");
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.6f);
  state->SetState("mute", "1");
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.0f);
  state->SetState("mute", "1");
  // Had the second mute saved the volume again, it would have saved 0, and this would restore
  // silence.
  state->SetState("mute", "0");
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.6f) << "muting twice keeps the first saved volume";

  Recorder* handler = Add("a");
  handler->consume = "mute";
  state->SetState("mute", "1");
  EXPECT_FLOAT_EQ(sound->GetVolume(-1), 0.6f) << "a consumed change does not touch the sound";
  DestroySoundManager();
}

TEST_F(GameStateTest, QueriesAskTheHandlersFirst) {
  TGameState* state = GetGameState();
  EXPECT_FALSE(state->QueryMuteGame());
  EXPECT_FALSE(state->QueryRestartMode());
  EXPECT_FALSE(state->QueryJumpToMenu());
  state->SetState("mute", "1");
  EXPECT_TRUE(state->QueryMuteGame()) << "without handlers the stored value answers";
  // With "0" stored, the true answer below can come only from the handler.
  state->SetState("mute", "0");
  Recorder* handler = Add("a");
  EXPECT_FALSE(state->QueryMuteGame());
  handler->mute = handler->restart = handler->menu = true;
  EXPECT_TRUE(state->QueryMuteGame());
  EXPECT_TRUE(state->QueryRestartMode());
  EXPECT_TRUE(state->QueryJumpToMenu());
}

TEST_F(GameStateTest, HandlersAddedBeforeTheStoreAreAskedAndAllEndWithIt) {
  DeleteGameState();
  Add("early");
  Add("late");
  GetGameState()->SetState("k", "v");
  EXPECT_EQ(mJournal, (std::vector<std::string>{"early k=v", "late k=v"}));
  mJournal.clear();
  DeleteGameState();
  // One handler is shut down and destroyed before the next is shut down, in the order they were
  // added.
  EXPECT_EQ(mJournal,
            (std::vector<std::string>{"early shutdown", "early destroyed", "late shutdown", "late destroyed"}));
  mJournal.clear();
  GetGameState()->SetState("k", "v");
  EXPECT_TRUE(mJournal.empty()) << "a new store starts without handlers";
}

// A handler that writes to the store while it shuts down, after an earlier
// handler is gone.
TEST_F(GameStateTest, HandlersMayUseTheStoreWhileTheyShutDown) {
  // By the time this one writes, "first" is deleted, so the store must already have dropped it
  // from its list or the change would reach a dead object. The store must also still be reachable
  // through GetGameState, and it tells "last" of its own change.
  struct LastWords : Recorder {
    using Recorder::Recorder;
    void Shutdown() override {
      GetGameState()->SetState("farewell", "1");
      Recorder::Shutdown();
    }
  };
  Add("first");
  TGameState::AddHandler(new LastWords("last", mJournal));
  DeleteGameState();
  EXPECT_EQ(mJournal, (std::vector<std::string>{"first shutdown", "first destroyed", "last farewell=1",
                                                 "last shutdown", "last destroyed"}));
}

}  // namespace
