#pragma once
// The game's entry run in the test process (storywalk::RunGame) in folders of
// its own, with the driver reset after each test.
#include "support/runfolders.h"
#include "tests/game/shell/storywalk.h"

class GameRunFixture : public RunFoldersTest {
 protected:
  void TearDown() override {
    storywalk::gDriver = storywalk::Driver();
    RunFoldersTest::TearDown();
  }
};
