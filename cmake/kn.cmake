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
  # Position-independent, so that the plug-in template (a shared object) can
  # carry the libraries too; the executables stay non-PIE, where the linker
  # turns the global-offset-table loads back into direct addresses.
  # -fno-semantic-interposition keeps the calls inside a library inlinable.
  # After the project's -fno-pie, which would otherwise win.
  set_target_properties(kn_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(kn_${name} PRIVATE -fPIC -fno-semantic-interposition)
  # Position-independent code reaches a thread-local variable through a
  # call, which the linker of a non-PIE program turns into a load relative
  # to the thread pointer; the compiler has already planned the registers
  # around it. A call to __tls_get_addr may clobber every argument
  # register, so each function touching a thread's link state saved and
  # restored the registers it kept across it; the call of a TLS descriptor
  # keeps every register but the result. GCC only (clang 14 lacks it).
  target_compile_options(kn_${name} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-mtls-dialect=gnu2>
                                            $<$<COMPILE_LANG_AND_ID:C,GNU>:-mtls-dialect=gnu2>)
  target_include_directories(kn_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kn_${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY KN_LIBRARIES kn_${name})
endfunction()

# The layer of a folder: the position in KN_FOLDERS of the longest entry that
# is the folder or contains it, times two, plus one for a subfolder with a
# library of its own (platform/draw and platform/ui sit just above platform).
function(kn_layer_of folder out)
  set(best -1)
  set(best_len -1)
  list(LENGTH KN_FOLDERS count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET KN_FOLDERS ${i} entry)
    string(LENGTH "${entry}" len)
    if((folder STREQUAL entry OR folder MATCHES "^${entry}/") AND len GREATER best_len)
      set(best ${i})
      set(best_len ${len})
      set(best_entry ${entry})
    endif()
  endforeach()
  if(best EQUAL -1)
    set(${out} -1 PARENT_SCOPE)
  elseif(folder STREQUAL best_entry)
    math(EXPR layer "${best} * 2")
    set(${out} ${layer} PARENT_SCOPE)
  else()
    math(EXPR layer "${best} * 2 + 1")
    set(${out} ${layer} PARENT_SCOPE)
  endif()
endfunction()

# Libraries depend one way, down the order of KN_FOLDERS: a library may name
# only libraries of lower layers. Stops the configuration at the first
# library that names one of its own layer or above (a cycle needs one).
function(kn_check_layers)
  get_property(libs GLOBAL PROPERTY KN_LIBRARIES)
  foreach(lib IN LISTS libs)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    kn_layer_of("${folder}" layer)
    if(layer EQUAL -1)
      message(FATAL_ERROR "${lib} (${folder}) is in no folder of KN_FOLDERS.")
    endif()
    get_target_property(deps ${lib} LINK_LIBRARIES)
    if(NOT deps)
      continue()
    endif()
    foreach(dep IN LISTS deps)
      if(NOT dep IN_LIST libs)
        continue()
      endif()
      get_target_property(dep_dir ${dep} SOURCE_DIR)
      file(RELATIVE_PATH dep_folder ${PROJECT_SOURCE_DIR} ${dep_dir})
      kn_layer_of("${dep_folder}" dep_layer)
      if(NOT dep_layer LESS layer)
        message(FATAL_ERROR "${lib} (${folder}/) names ${dep} (${dep_folder}/), which is not "
                            "below it: libraries depend one way, in the order of KN_FOLDERS.")
      endif()
    endforeach()
  endforeach()
endfunction()

# The folder whose code owns `path` (relative to the project): the longest
# of `owners` that contains it, or empty.
function(kn_owner_of path owners out)
  set(best "")
  set(best_len -1)
  foreach(owner IN LISTS owners)
    string(LENGTH "${owner}" len)
    if(path MATCHES "^${owner}/" AND len GREATER best_len)
      set(best ${owner})
      set(best_len ${len})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# No include points up the stack either: a file of a library may include
# headers of its own folder and of the folders of lower layers only. The
# folders are those of the libraries, and those of KN_FOLDERS that hold
# programs rather than a library (above every library). Stops the
# configuration at the first include that points up.
function(kn_check_includes)
  get_property(libs GLOBAL PROPERTY KN_LIBRARIES)
  set(owners "")
  foreach(lib IN LISTS libs)
    get_target_property(dir ${lib} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    list(APPEND owners ${folder})
  endforeach()
  foreach(entry IN LISTS KN_FOLDERS)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${entry} AND NOT entry IN_LIST owners)
      list(APPEND owners ${entry})
    endif()
  endforeach()
  foreach(owner IN LISTS owners)
    kn_layer_of("${owner}" layer)
    set(layer_${owner} ${layer})
  endforeach()
  foreach(owner IN LISTS owners)
    file(GLOB_RECURSE files RELATIVE ${PROJECT_SOURCE_DIR}
         ${PROJECT_SOURCE_DIR}/${owner}/*.h ${PROJECT_SOURCE_DIR}/${owner}/*.cpp)
    foreach(f IN LISTS files)
      kn_owner_of("${f}" "${owners}" file_owner)
      if(NOT file_owner STREQUAL owner)
        continue()  # a subfolder with a library of its own
      endif()
      file(STRINGS ${PROJECT_SOURCE_DIR}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
        kn_owner_of("${header}" "${owners}" header_owner)
        if(header_owner AND layer_${header_owner} GREATER layer_${owner})
          message(FATAL_ERROR "${f} includes ${header}, which is above it (${header_owner}/ builds on "
                              "${owner}/): includes point down the order of KN_FOLDERS.")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# What every test runs with: the off-screen Qt platform, so no display is
# needed; the sanitizers' options; the settings folders inside the build
# folder, so no test reads or writes the real configuration.
set(KN_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;JACK_NO_START_SERVER=1;JACK_DEFAULT_SERVER=kn-no-server;ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tests/alsa_null.conf;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:allocator_may_return_null=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/home;XDG_CONFIG_DIRS=${CMAKE_BINARY_DIR}/test-config/etc")
# The ODBC drivers of the database tests (tests/odbc), not the machine's.
list(APPEND KN_TEST_ENVIRONMENT "ODBCSYSINI=${PROJECT_SOURCE_DIR}/tests/odbc")

# kn_test(<name> [DEPS <targets>...])
# One GoogleTest binary per folder, test_<name>, from the .cpp files of the
# calling folder, run with KN_TEST_ENVIRONMENT.
function(kn_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest_main GTest::gmock)
  # The environment goes in front of the command (cmake -E env): test
  # discovery keeps only the first entry of a list-valued ENVIRONMENT
  # property, and this way the listing run gets the same set-up too.
  set_target_properties(test_${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${KN_TEST_ENVIRONMENT}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

# kn_bench(<name> SOURCES <files>... [DEPS <targets>...])
# A benchmark binary, bench_<name>. It links bench/common: each benchmark
# runs kn::bench::kDefaultRepetitions times and the console shows the min,
# median and max; a binary without a main of its own gets bench/common's.
function(kn_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} bench_common benchmark::benchmark)
  # In a test build each benchmark also runs once as a test, so that a
  # benchmark that no longer runs is noticed; its figures mean nothing there.
  if(KN_BUILD_TESTS)
    add_test(NAME Benchmark.${name}.RunsOnce COMMAND bench_${name} --benchmark_min_time=0 --benchmark_repetitions=1)
    set_tests_properties(Benchmark.${name}.RunsOnce PROPERTIES ENVIRONMENT "${KN_TEST_ENVIRONMENT}")
  endif()
endfunction()
