# The headless game stack shared by the hidden-object tests and benchmarks.
# Included by tests/support, by fuzz and, in a build without tests, by bench.
include_guard(GLOBAL)
find_package(SDL2 REQUIRED)
add_library(test_gamestack STATIC ${PROJECT_SOURCE_DIR}/tests/support/gamestack.cpp)
target_include_directories(test_gamestack PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(test_gamestack PUBLIC game_hiddenobject game_shell platform core_particles SDL2::SDL2)
