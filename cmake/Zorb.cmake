# Helpers every folder uses, so that each folder's CMakeLists.txt stays a few lines.

# zorb_library(TARGET [SHARED|STATIC] [ENGINE] SOURCES ... LIBS ...)
# The library of one folder of the layout; its headers are included as "folder/Unit.h" from the
# project root. A folder that needs Qt returns early when ZORB_WITH_GUI is off.
# Libraries under platform/ (the runtime and the engines) are shared, so that their state (handle
# table, registry store, class table, apartments, queues, registered engine classes) exists once per
# process, and stay loaded once loaded; the rest are static and linked into each program or server
# library. SHARED or STATIC overrides that.
# An ENGINE registers its classes when it loads and is then reached only by CLSID, so nothing
# names its symbols: whatever links it, directly or through a static library, keeps it as a
# needed library (--no-as-needed for that one library), and so loads it.
function(zorb_library target)
  cmake_parse_arguments(ARG "SHARED;STATIC;ENGINE" "" "SOURCES;LIBS" ${ARGN})
  cmake_path(IS_PREFIX ZORB_PLATFORM_DIR ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE under_platform)
  if(ARG_SHARED OR (under_platform AND NOT ARG_STATIC))
    add_library(${target} SHARED ${ARG_SOURCES})
    # No <target>_EXPORTS definition: nothing reads it, and the objects keep the compile lines
    # (and cache entries) they would have in a static library.
    set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
    target_link_options(${target} PRIVATE "LINKER:-z,nodelete")
  else()
    add_library(${target} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  zorb_fuzz_coverage(${target})
  if(ARG_ENGINE)
    target_link_options(${target} INTERFACE
      "LINKER:--push-state,--no-as-needed,$<TARGET_FILE:${target}>,--pop-state")
  endif()
endfunction()
set(ZORB_PLATFORM_DIR ${PROJECT_SOURCE_DIR}/platform)

# zorb_com_server(TARGET SOURCES ... LIBS ... [TESTS] [DLLMAIN])
# An in-process COM server, lib/libTARGET.so (the tests' folder with TESTS), that exports
# DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer
# (ZORB_COM_SERVER_EXPORTS), with DLLMAIN also DllMain (its set-up, which the loader calls), and
# nothing else: everything linked into it, its module lock count included, stays its own. Engines
# and the runtime come from their shared libraries.
# A test reads the built library's dynamic symbol table.
function(zorb_com_server target)
  cmake_parse_arguments(ARG "TESTS;DLLMAIN" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  target_link_libraries(${target} PRIVATE zorb_com ${ARG_LIBS})
  zorb_fuzz_coverage(${target})
  set(exports ${PROJECT_SOURCE_DIR}/cmake/ComServerExports.map)
  set(set_up "")
  if(ARG_DLLMAIN)
    set(exports ${PROJECT_SOURCE_DIR}/cmake/ComServerExportsWithDllMain.map)
    set(set_up DllMain)
  endif()
  target_link_options(${target} PRIVATE "LINKER:--version-script=${exports}")
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON PREFIX "lib" LINK_DEPENDS ${exports})
  if(ARG_TESTS)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  endif()
  if(ZORB_TESTS)
    add_test(NAME ${target}.ExportsOnlyItsEntryPoints
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:${target}> -DSET_UP=${set_up}
        -P ${PROJECT_SOURCE_DIR}/cmake/CheckServerExports.cmake)
    set_tests_properties(${target}.ExportsOnlyItsEntryPoints PROPERTIES LABELS unit)
  endif()
endfunction()

# zorb_tests(TARGET SOURCES ... LIBS ... [GUI] [LOCK NAME])
# One GoogleTest executable per folder, each test discovered by CTest. GUI tests carry the label
# "gui" and run on Qt's offscreen platform. Tests with a LOCK never run beside another test of the
# same lock.
# The checkout's folders come in a generated header, included only where a file reads them: as
# compile definitions they would differ between checkouts and keep the compile cache from sharing
# any test file among them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildPaths.h.in ${CMAKE_BINARY_DIR}/generated/BuildPaths.h
  @ONLY)
add_library(zorb_build_paths STATIC ${ZORB_PLATFORM_DIR}/win/tests/BuildFolders.cpp)
target_include_directories(zorb_build_paths PUBLIC ${CMAKE_BINARY_DIR}/generated ${PROJECT_SOURCE_DIR})

function(zorb_tests target)
  if(NOT ZORB_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Parsing gtest.h is a good part of each test file's compile. Off by default: the compile cache
  # does not keep precompiled headers, and incremental builds live on the cache.
  if(ZORB_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE zorb_build_paths)
  set(labels unit)
  if(ARG_GUI)
    set(labels gui)
  endif()
  set(properties LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    # Listing the tests of a big executable can take seconds on a loaded machine.
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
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

# zorb_fuzz_coverage(TARGET): with ZORB_FUZZ, the fuzzers' coverage instrumentation on a library's
# own code. Tests link the same libraries (the sanitizer runtime answers the coverage calls); their
# own files go without it, since it only slows them down.
function(zorb_fuzz_coverage target)
  if(ZORB_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# zorb_fuzzer(TARGET SOURCES ... LIBS ...): a libFuzzer target in build/PRESET/fuzzers/, which
# scripts/fuzz.sh runs over fuzz/seeds/TARGET and build/PRESET/seeds/TARGET.
function(zorb_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
