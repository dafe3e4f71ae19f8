# Helpers shared by the folder CMakeLists.

# kn_library(<name> [DEPS <targets>...] [PUBLIC_DEPS <targets>...])
# One static library per subsystem folder, named kn_<name>, built from every
# .cpp, .c and .S file of the calling folder and its subfolders, except the
# subfolders that have a CMakeLists.txt of their own (they build their own
# library, e.g. platform/draw).
function(kn_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.c
       ${CMAKE_CURRENT_SOURCE_DIR}/*.S)
  file(GLOB_RECURSE own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list IN LISTS own_lists)
    get_filename_component(sub ${list} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${sub}/")
  endforeach()
  add_library(kn_${name} STATIC ${srcs})
  target_include_directories(kn_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kn_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
endfunction()

# What every test runs with: the off-screen Qt platform, so no display is
# needed; the sanitizers' options; the settings folders inside the build
# folder, so no test reads or writes the real configuration.
set(KN_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;JACK_NO_START_SERVER=1;JACK_DEFAULT_SERVER=kn-no-server;ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tests/alsa_null.conf;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;KN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/home;XDG_CONFIG_DIRS=${CMAKE_BINARY_DIR}/test-config/etc")

# kn_test(<name> [DEPS <targets>...])
# One GoogleTest binary per folder, test_<name>, from the .cpp files of the
# calling folder, run with KN_TEST_ENVIRONMENT.
function(kn_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${KN_TEST_ENVIRONMENT}")
endfunction()

# kn_bench(<name> SOURCES <files>... [DEPS <targets>...])
function(kn_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  # In a test build each benchmark also runs once as a test, so that a
  # benchmark that no longer runs is noticed; its figures mean nothing there.
  if(KN_BUILD_TESTS)
    add_test(NAME Benchmark.${name}.RunsOnce COMMAND bench_${name} --benchmark_min_time=0)
    set_tests_properties(Benchmark.${name}.RunsOnce PROPERTIES ENVIRONMENT "${KN_TEST_ENVIRONMENT}")
  endif()
endfunction()
