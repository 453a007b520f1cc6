// The game played when its progress cannot be saved: the disk full after
// the menu, or a user-data folder that cannot be made. The player is told on
// screen, once, in plain words, and plays on; what was played is kept and
// saved at the first save point after writing works again, and the next
// start comes back to it. The full disk comes from a file layer under SQLite
// (the tests run as root, whom file modes do not stop); the folder lies below
// a plain file, which nobody can make a folder of.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/widgets/text.h"
#include "game/content/names/contentnames.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "game/shell/progress/playerprogress.h"
#include "game/shell/progress/usersettings.h"
#include "platform/gfxdevicehooks.h"
#include "support/faultyfiles.h"
#include "support/readfile.h"
#include "support/screenshot.h"
#include "support/textcontrast.h"
#include "system/gfx/device.h"
#include "tests/game/shell/gamerunfixture.h"
#include "tests/game/shell/storywalk.h"

namespace {

using namespace storywalk;

constexpr int kDrawnEvery = 60;

// The body label of the notice on top, or empty when the top is no such notice.
std::string NoticeOnTop() {
  auto* title = dynamic_cast<TText*>(FindInTop("title"));
  auto* body = dynamic_cast<TText*>(FindInTop("body"));
  if (!FindInTop("okdialog") || !title || !body || title->GetLabel() != TText::LookUpLabel(kSaveFailedTitleLabel))
    return {};
  for (const char* label : kSaveFailedLabels)
    if (body->GetLabel() == TText::LookUpLabel(label)) return label;
  return "(other words)";
}

// Plays the story by the walk, and stops at the save-failed notice until a
// drawn frame has shown it: its words are read off the picture, and then its
// OK is clicked.
struct NoticeReader {
  std::vector<std::string> notices;  // the body labels, in order
  std::vector<std::string> over;     // the screen under each
  std::vector<std::string> failures;
  int shownAt = -1;  // the update the notice came up in
  bool read = false;

  // False while the notice holds the walk.
  bool Step(int n) {
    const std::string notice = NoticeOnTop();
    if (notice.empty()) {
      shownAt = -1;
      return true;
    }
    if (shownAt == -1) {
      notices.push_back(notice);
      const auto& stack = TWindowManager::Instance()->GetModalStack();
      over.push_back(stack.size() > 1 ? std::string(stack[1]->GetName().View()) : "nothing");
      shownAt = n;
      read = false;
      gDriver.drawEvery = 1;
    }
    if (read) {
      Click("ok");
      gDriver.drawEvery = kDrawnEvery;
    }
    return false;
  }
  void Render() {
    if (shownAt == -1 || read || gDriver.updates < shownAt + 30) return;
    // The dialog lies at (180, 180): its title over (20, 10, 400, 40), its
    // body below.
    const Screenshot shot = CaptureBackBuffer(*GetGraphicsDevice(), 800, 600);
    if (TextContrast(shot, 200, 190, 600, 230) < 3.0) failures.push_back("the title does not stand out");
    if (TextContrast(shot, 200, 235, 600, 320) < 4.5) failures.push_back("the words do not read");
    // Around it the screen it interrupts shows, not the dark cover that
    // screen fades out of.
    int dark = 0, around = 0;
    for (int y = 0; y < shot.height; y += 4)
      for (int x = 0; x < shot.width; x += 4) {
        if (x >= 180 && x < 620 && y >= 180 && y < 400) continue;
        const uint32_t p = shot.At(x, y);
        dark += ((p >> 16) & 0xFF) <= 24 && ((p >> 8) & 0xFF) <= 24 && (p & 0xFF) <= 24;
        ++around;
      }
    if (dark * 4 > around) failures.push_back("it lies on the cover of " + over.back() + ", not over the screen");
    read = true;
  }
};

class SaveFailure : public GameRunFixture {
 protected:
  void SetUp() override {
    GameRunFixture::SetUp();
    gDriver.drawEvery = kDrawnEvery;
  }
  // What the next start comes back to: its first stage after the menu, for
  // which profile, and the visits found won, in a run that ends there.
  std::string NextStart(const std::vector<int>& visits) {
    std::string found;
    NoticeReader reader;
    gDriver = Driver();
    gDriver.drawEvery = kDrawnEvery;
    MenuPlayer menu;
    gDriver.onUpdate = [&](int n) {
      if (n == 1) UseAWindow();
      reader.Step(n);
      if (menu.Step() || !found.empty() || TopName() == "thegame" || !Top() || !Top()->GetParent()) return;
      C_PlayerProgress* progress = GetPlayerProgress();
      found = std::to_string(progress->GetCurrentStageIndex()) + " for " +
              std::string(GetUserSettings()->GetCurrentUserName().View());
      for (int visit : visits) found += progress->GetStageProgress(visit).done ? ", won " + std::to_string(visit) : "";
      gems = 0;
      int32_t total = 0;
      progress->GetGemCounts(total, gems);
      TPlatform::GetInstance()->Quit(0);
    };
    EXPECT_EQ(RunGame(), 0) << gDriver.stuck;
    EXPECT_EQ(reader.notices, std::vector<std::string>{}) << "nothing to tell";
    return found;
  }
  int32_t gems = -1;
};

// The disk fills up after the menu: making the profile, the comic's end and
// the cave's win cannot be saved. The player is told once, over the opening
// comic, that the disk is full, and plays on; room is made during the
// garden's visit, whose end saves it all. The disk fills up again in the
// second comic, and the player is told again, over the forge's visit. The
// next start comes back to the second comic, for that profile, with both
// visits won and their gems.
TEST_F(SaveFailure, AFullDiskIsToldOnceEachTimeAndTheProgressIsSavedOnceThereIsRoom) {
  FaultyFiles files;
  StoryWalk walk;
  NoticeReader reader;
  walk.stopAt = 7;
  std::vector<int> stagesWhileFull;
  bool full = false, roomMade = false, fullAgain = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    C_PlayerProgress* progress = GetPlayerProgress();
    const int stage = progress && progress->HasCurrentStage() ? progress->GetCurrentStageIndex() : -1;
    if (!full && !roomMade && TopName() == "mainmenu" && MenuPlayer::MenuReady()) {
      files.Set(FaultyFiles::Fault::kDiskFull);
      full = true;
    }
    if (full && stage == 4) {
      files.Set(FaultyFiles::Fault::kNone);
      full = false;
      roomMade = true;
    }
    if (roomMade && !fullAgain && stage == 6) {
      files.Set(FaultyFiles::Fault::kDiskFull);
      full = fullAgain = true;
    }
    if (full && stage > 0 && (stagesWhileFull.empty() || stagesWhileFull.back() != stage))
      stagesWhileFull.push_back(stage);
    if (reader.Step(n)) walk.Step(n);
  };
  gDriver.onRender = [&](int) { reader.Render(); };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  files.Set(FaultyFiles::Fault::kNone);
  EXPECT_TRUE(walk.finished);
  EXPECT_EQ(walk.failures, std::vector<std::string>{});
  EXPECT_TRUE(roomMade);
  EXPECT_EQ(walk.won, (std::vector<int>{2, 4}));
  EXPECT_EQ(stagesWhileFull, (std::vector<int>{1, 2, 6, 7}))
      << "the saves of the comics' ends and the cave's win failed";
  EXPECT_EQ(reader.notices, (std::vector<std::string>{"savefailed_full", "savefailed_full"}))
      << "told once each time, that the disk is full";
  EXPECT_EQ(reader.over, (std::vector<std::string>{"comicstrip", "hogame"}));
  EXPECT_EQ(reader.failures, std::vector<std::string>{});
  const std::string log = Log();
  EXPECT_NE(log.find("cannot be saved"), std::string::npos) << log;
  EXPECT_EQ(log.find("no transaction is active"), std::string::npos) << log;
  EXPECT_NE(log.find("Preferences are saved again"), std::string::npos) << log;

  // The next start: the profile made while the disk was full, the visits
  // won, the gems found.
  EXPECT_EQ(NextStart({2, 4}), "6 for Tester, won 2, won 4");
  EXPECT_GT(walk.bot.gems, 0);
  EXPECT_EQ(gems, walk.bot.gems) << "every gem found is kept";
}

// A write-protected folder holds no preferences file yet: the menu tells the
// player at once that it cannot be written to, and takes the player on once
// the notice is read.
TEST_F(SaveFailure, AWriteProtectedFolderIsToldOverTheMenu) {
  FaultyFiles files;
  files.Set(FaultyFiles::Fault::kReadOnly);
  NoticeReader reader;
  MenuPlayer menu;
  bool playedOn = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    if (!reader.Step(n) || reader.notices.empty()) return;
    menu.Step();
    if (TopName() == "scripts/profiles.lua") {
      playedOn = true;
      TPlatform::GetInstance()->Quit(0);
    }
  };
  gDriver.onRender = [&](int) { reader.Render(); };
  ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
  EXPECT_EQ(reader.notices, std::vector<std::string>{"savefailed_readonly"});
  EXPECT_EQ(reader.over, std::vector<std::string>{"mainmenu"});
  EXPECT_EQ(reader.failures, std::vector<std::string>{});
  EXPECT_TRUE(playedOn) << "Play opens the players' dialog after the notice";
}

// The error output of the program while it runs, kept in a file.
class ErrorOutput {
 public:
  explicit ErrorOutput(const std::string& file) : mFile(file), mKept(dup(2)) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  ~ErrorOutput() { Restore(); }
  std::string Text() {
    Restore();
    return ReadWholeFile(mFile);
  }

 private:
  void Restore() {
    if (mKept < 0) return;
    fflush(stderr);
    dup2(mKept, 2);
    close(mKept);
    mKept = -1;
  }
  std::string mFile;
  int mKept;
};

// The user-data folder lies below a plain file: the menu tells the player at
// once that the folder cannot be made, and the log, which cannot be written
// there either, goes to the error output, saying the preferences cannot be
// saved. Once the way is clear, the comic's end saves the new profile and its
// progress; the next start comes back to the cave.
TEST_F(SaveFailure, AFolderThatCannotBeMadeIsToldAndTheLogGoesToTheErrorOutput) {
  const std::filesystem::path plain = mTemp.Path() / "plain";
  std::ofstream(plain) << "a file where a folder would be";
  setenv("XDG_DATA_HOME", (plain / "data").c_str(), 1);
  StoryWalk walk;
  NoticeReader reader;
  walk.stopAt = 2;
  bool cleared = false;
  gDriver.onUpdate = [&](int n) {
    if (n == 1) UseAWindow();
    C_PlayerProgress* progress = GetPlayerProgress();
    if (!cleared && progress && progress->GetCurrentStageIndex() == 1 && TopName() == "comicstrip") {
      std::filesystem::remove(plain);
      cleared = true;
    }
    if (reader.Step(n)) walk.Step(n);
  };
  gDriver.onRender = [&](int) { reader.Render(); };
  std::string printed;
  {
    ErrorOutput errors(mTemp / "stderr.txt");
    ASSERT_EQ(RunGame(), 0) << gDriver.stuck;
    printed = errors.Text();
  }
  EXPECT_TRUE(walk.finished);
  EXPECT_TRUE(cleared);
  EXPECT_EQ(walk.failures, std::vector<std::string>{});
  EXPECT_EQ(reader.notices, std::vector<std::string>{"savefailed_folder"})
      << "told once, that the folder cannot be made";
  EXPECT_EQ(reader.over, std::vector<std::string>{"mainmenu"}) << "told at once, over the main menu";
  EXPECT_EQ(reader.failures, std::vector<std::string>{});
  EXPECT_NE(printed.find("the log goes here"), std::string::npos) << printed;
  EXPECT_NE(printed.find("cannot be saved"), std::string::npos) << printed;

  EXPECT_EQ(NextStart({}), "2 for Tester");
}

}  // namespace
