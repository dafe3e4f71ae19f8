# The design fuzz target's seeds replayed under ThreadSanitizer: the
# target's steps (design_wiring_fuzz.cpp) built with this build's flags and
# fed each seed once by seed_replay.cpp (no fuzzing engine: the libraries
# stay as the tsan build's tests use them). A ctest of the tsan build, run
# by CI's ThreadSanitizer step:
#   build/tsan/tests/fuzz/replay_design_wiring tests/fuzz/seeds/design_wiring
add_executable(replay_design_wiring ${CMAKE_CURRENT_LIST_DIR}/design_wiring_fuzz.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/seed_replay.cpp)
set_target_properties(replay_design_wiring PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/fuzz)
target_include_directories(replay_design_wiring PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(replay_design_wiring PRIVATE kn_components kn_devices kn_schematic)
add_test(NAME FuzzSeeds.design_wiring
         COMMAND replay_design_wiring ${CMAKE_CURRENT_LIST_DIR}/seeds/design_wiring)
set_tests_properties(FuzzSeeds.design_wiring PROPERTIES ENVIRONMENT "${KN_TEST_ENVIRONMENT}" TIMEOUT 900)
