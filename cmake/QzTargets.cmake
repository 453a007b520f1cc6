# qz_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library per source folder; the repository's src/ and game/ roots are
# include roots, so headers are named by their folder ("core/base/tstring.h").
function(qz_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# qz_test(<name> [ENGINE_MAIN] SOURCES ... DEPS ...)
# One GoogleTest executable per tested folder; each test case becomes a CTest test.
# ENGINE_MAIN: the test program numbers its main thread 0 first, as the engine does.
function(qz_test name)
  cmake_parse_arguments(ARG "ENGINE_MAIN" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_ENGINE_MAIN)
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/enginemain.cpp
      ${PROJECT_SOURCE_DIR}/tests/support/testenv.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} core_base GTest::gtest GTest::gmock)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/testenv.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
endfunction()

# qz_bench(<name> SOURCES ... DEPS ...)
# A Google Benchmark program; built with the project, run by hand (never by ctest).
function(qz_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/tests)
endfunction()
