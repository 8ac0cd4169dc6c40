# Helpers every folder uses, so that each folder's CMakeLists.txt stays a few lines.

# zorb_library(TARGET SOURCES ... LIBS ...)
# The static library of one folder of the layout; its headers are included as "folder/Unit.h"
# from the project root. A folder that needs Qt returns early when ZORB_WITH_GUI is off.
function(zorb_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# zorb_tests(TARGET SOURCES ... LIBS ... [GUI])
# One GoogleTest executable per folder, each test discovered by CTest. GUI tests carry the label
# "gui" and run on Qt's offscreen platform.
function(zorb_tests target)
  if(NOT ZORB_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    ZORB_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZORB_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(labels unit)
  if(ARG_GUI)
    set(labels gui)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    # Listing the tests of a big executable can take seconds on a loaded machine.
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zorb_benchmark(TARGET SOURCES ... LIBS ...): a Google Benchmark program in build/PRESET/benchmarks/
# (not bench/, whose sub-folders are the build folders of bench/*, so a target may share their names).
function(zorb_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
endfunction()

# zorb_fuzzer(TARGET SOURCES ... LIBS ...): a libFuzzer target in build/fuzz/fuzzers/, which
# scripts/fuzz.sh runs over fuzz/seeds/TARGET and build/fuzz/seeds/TARGET.
function(zorb_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
