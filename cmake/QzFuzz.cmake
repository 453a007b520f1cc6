# qz_fuzz(<name> SOURCES ... DEPS ... [SEEDS_FROM <program>] [SEEDS_IN <folder>...])
# A libFuzzer target: fuzz/<name>.cpp defines LLVMFuzzerTestOneInput.
# - QZ_FUZZ builds (clang, scripts/fuzz): fuzz_<name>, linked with libFuzzer.
# - Normal builds: replay_<name>, which runs every input under fuzz/corpus/<name>
#   (the seeds and the regression inputs) once; a CTest test per target, so every
#   change replays every corpus.
# SEEDS_FROM: a program built here that writes larger seeds into the folder it is
# given (build/fuzz/seeds/<name>); they are replayed and fuzzed beside the
# checked-in ones. SEEDS_IN: checked-in folders (the tests' documents) read as
# seeds the same way, never written. Sources include fuzz/support/ headers as
# "support/...".
function(qz_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEEDS_FROM;SEEDS_IN" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  set(dirs ${corpus} ${ARG_SEEDS_IN})
  if(ARG_SEEDS_FROM)
    list(GET ARG_SEEDS_FROM 0 generator)
    set(generated ${CMAKE_BINARY_DIR}/fuzz/seeds/${name})
    add_custom_command(OUTPUT ${generated}/.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
      COMMAND ${generator} ${generated}
      COMMAND ${CMAKE_COMMAND} -E touch ${generated}/.stamp
      DEPENDS ${generator}
      COMMENT "Writing fuzz seeds for ${name}")
    add_custom_target(fuzzseeds_${name} ALL DEPENDS ${generated}/.stamp)
    list(APPEND dirs ${generated})
  endif()
  if(QZ_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY QZ_FUZZ_TARGETS ${name})
    string(REPLACE ";" " " dirlist "${dirs}")
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets.txt "${name} ${dirlist}\n")
    add_dependencies(fuzz_all fuzz_${name})
    if(ARG_SEEDS_FROM)
      # Also when the target is built alone (scripts/fuzz <name>).
      add_dependencies(fuzz_${name} fuzzseeds_${name})
    endif()
  else()
    add_executable(replay_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/support/replaymain.cpp)
    target_include_directories(replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_link_libraries(replay_${name} PRIVATE ${ARG_DEPS})
    if(QZ_TESTS)
      add_test(NAME Fuzz.${name} COMMAND replay_${name} ${dirs})
      set_tests_properties(Fuzz.${name} PROPERTIES TIMEOUT ${QZ_TEST_TIMEOUT}
        ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
    endif()
  endif()
endfunction()
