# The story bot: the whole story played by clicks through the game's real
# screens (tests/game/shell/storywalk.*) with the bots of the visits, the
# scene puzzles and the mini-games. Shared by the game-run test and the story
# benchmark; included by tests/game/shell and, in a build without tests, by
# bench.
include_guard(GLOBAL)
find_package(SDL2 REQUIRED)
set(qz_tests ${PROJECT_SOURCE_DIR}/tests)
add_library(test_storybot STATIC
  ${qz_tests}/game/shell/storywalk.cpp
  ${qz_tests}/game/shell/hintpresser.cpp
  ${qz_tests}/game/hiddenobject/hobot.cpp
  ${qz_tests}/game/hiddenobject/puzzles/puzzlebot.cpp
  ${qz_tests}/game/hiddenobject/puzzles/navbot.cpp
  ${qz_tests}/game/hiddenobject/puzzles/inlaybot.cpp
  ${qz_tests}/game/hiddenobject/puzzles/mahjongbot.cpp
  ${qz_tests}/game/hiddenobject/puzzles/spinbot.cpp
  ${qz_tests}/game/minigames/minigamebot.cpp
  ${qz_tests}/game/minigames/colorbot.cpp
  ${qz_tests}/game/minigames/memorybot.cpp
  ${qz_tests}/game/minigames/differencebot.cpp
  ${qz_tests}/game/minigames/pathfinderbot.cpp
  ${qz_tests}/game/minigames/fishingnetbot.cpp
  ${qz_tests}/game/minigames/threadbeadsbot.cpp
  ${qz_tests}/game/minigames/pearlmakingbot.cpp
  ${qz_tests}/game/minigames/mikadobot.cpp
  ${qz_tests}/game/minigames/picturepuzzlebot.cpp
  ${qz_tests}/game/minigames/superposebot.cpp
  ${qz_tests}/game/minigames/shufflebot.cpp)
target_include_directories(test_storybot PUBLIC ${qz_tests})
target_link_libraries(test_storybot PUBLIC game_app platform SDL2::SDL2)
