# The standard headers most sources include, or include through the
# project's headers, are precompiled once for all the libraries and once for
# all the programs (see qz_precompile_std_headers): parsing them was more than
# half of what a library source cost to compile. The tests' precompiled
# headers add them to GoogleTest's. GCC 12 keeps no header's diagnostic
# pragmas in a precompiled header, so libstdc++'s silencing of its false
# -Warray-bounds in string copies is lost: a string joined onto a temporary
# (std::string(a) + b) may warn where appending to a named string does not.
set(QZ_PCH_STD_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring> <deque>
  <filesystem> <fstream> <functional> <iterator> <limits> <list> <map> <memory> <mutex> <optional> <set>
  <span> <sstream> <string> <string_view> <thread> <unordered_map> <unordered_set> <utility> <vector>)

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

# Every test has a time limit, so a hang fails instead of holding the run: the
# default is ten minutes, several times what the slowest cases but one take
# on a loaded two-core machine (that one names its own with CASE_TIMEOUTS),
# and every limit is four times longer in a sanitized build, whose cases run
# several times slower.
if(QZ_SANITIZE OR QZ_FUZZ)
  set(QZ_TEST_TIME_FACTOR 4)
else()
  set(QZ_TEST_TIME_FACTOR 1)
endif()
math(EXPR QZ_TEST_TIMEOUT "600 * ${QZ_TEST_TIME_FACTOR}")
# Listing an executable's cases runs it once when ctest starts; a slow start on
# a loaded machine must not end the whole run.
set(QZ_TEST_DISCOVERY_TIMEOUT 120)

# qz_test(<name> [ENGINE_MAIN] [CASE_TIMEOUTS <case> <seconds> ...] SOURCES ... DEPS ...)
# One GoogleTest executable per tested folder; each test case becomes a CTest test.
# ENGINE_MAIN: the test program numbers its main thread 0 first, as the engine does.
# CASE_TIMEOUTS: limits in seconds of single cases instead of QZ_TEST_TIMEOUT,
# by their full name (Suite.Case).
function(qz_test name)
  cmake_parse_arguments(ARG "ENGINE_MAIN" "" "SOURCES;DEPS;CASE_TIMEOUTS" ${ARGN})
  # The entries are compiled once and linked into every test program, and
  # GoogleTest's headers are precompiled once for all of them, with the
  # standard headers and SDL's (a third of the tests include SDL): they are
  # most of what a small test file costs to compile.
  if(NOT TARGET qz_test_env)
    add_library(qz_test_env OBJECT ${PROJECT_SOURCE_DIR}/tests/support/testenv.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/joined.cpp)
    target_include_directories(qz_test_env PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(qz_test_env PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(qz_test_env PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${QZ_PCH_STD_HEADERS}
                              <SDL2/SDL.h>)
    add_library(qz_test_enginemain OBJECT ${PROJECT_SOURCE_DIR}/tests/support/enginemain.cpp)
    target_include_directories(qz_test_enginemain PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qz_test_enginemain PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(qz_test_enginemain REUSE_FROM qz_test_env)
    # Compiled as the test programs are (-fPIE, not a library's -fPIC), or
    # the compiler refuses the precompiled headers in every one of them.
    set_target_properties(qz_test_env qz_test_enginemain PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(qz_test_env PRIVATE -fPIE -O1)
    target_compile_options(qz_test_enginemain PRIVATE -fPIE -O1)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # A test's own code (set-up and checks, the engine under it keeps -O2) is
  # compiled at -O1: at -O2 its code generation was most of what the test
  # programs cost to build. The precompiled headers above are made so too.
  target_compile_options(${name} PRIVATE -O1)
  target_precompile_headers(${name} REUSE_FROM qz_test_env)
  if(ARG_ENGINE_MAIN)
    target_link_libraries(${name} PRIVATE qz_test_enginemain qz_test_env ${ARG_DEPS} core_base GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE qz_test_env ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${QZ_TEST_DISCOVERY_TIMEOUT}
    PROPERTIES TIMEOUT ${QZ_TEST_TIMEOUT})
  if(ARG_CASE_TIMEOUTS)
    # The cases exist only once ctest has listed them: the limits are set by a
    # file ctest reads after the listing.
    set(script "")
    while(ARG_CASE_TIMEOUTS)
      list(POP_FRONT ARG_CASE_TIMEOUTS case seconds)
      if(NOT seconds MATCHES "^[0-9]+$")
        message(FATAL_ERROR "qz_test(${name}): CASE_TIMEOUTS needs a case name and its seconds")
      endif()
      math(EXPR seconds "${seconds} * ${QZ_TEST_TIME_FACTOR}")
      string(APPEND script "set_tests_properties([==[${case}]==] PROPERTIES TIMEOUT ${seconds})\n")
    endwhile()
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_case_timeouts.cmake)
    file(WRITE ${file} "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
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

# qz_precompile_std_headers()
# Called once every target exists: each library and program that has no
# precompiled headers of its own uses the standard ones, a library those
# compiled as libraries are (-fPIC), a program those compiled as programs are
# (-fPIE); GCC refuses a precompiled header made with the other. A target
# with compile options of its own opts out with DISABLE_PRECOMPILE_HEADERS.
# Only with GCC; the clang fuzz build compiles without them.
function(qz_precompile_std_headers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(stub ${PROJECT_SOURCE_DIR}/cmake/qzpch.cpp)
  add_library(qz_pch_library OBJECT ${stub})
  target_precompile_headers(qz_pch_library PRIVATE ${QZ_PCH_STD_HEADERS})
  add_library(qz_pch_program OBJECT ${stub})
  target_precompile_headers(qz_pch_program PRIVATE ${QZ_PCH_STD_HEADERS})
  set_target_properties(qz_pch_program PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(qz_pch_program PRIVATE -fPIE)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(own ${target} PRECOMPILE_HEADERS)
      get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
      get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
      if(own OR reused OR disabled OR target MATCHES "^qz_pch_")
        continue()
      endif()
      if(type STREQUAL "EXECUTABLE")
        target_precompile_headers(${target} REUSE_FROM qz_pch_program)
      elseif(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
        target_precompile_headers(${target} REUSE_FROM qz_pch_library)
      endif()
    endforeach()
  endwhile()
endfunction()
