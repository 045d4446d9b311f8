# One static library per source folder: every .cpp below the folder, headers included from the
# project root ("engine/scene/Node.h").
function(wg_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  wg_add_library(${name} "${srcs}" DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# One static library built from several folders of the project root, each a part of it.
function(wg_library_of_folders name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE folder_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND srcs ${folder_srcs})
  endforeach()
  wg_add_library(${name} "${srcs}" DEPS ${ARG_DEPS} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
endfunction()

function(wg_add_library name srcs)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(${name} PUBLIC
    WG_ASSET_SOURCE_DIR="${WG_ASSET_SOURCE_DIR}" WG_ASSET_BUILD_DIR="${WG_ASSET_BUILD_DIR}")
endfunction()

# One test executable per test folder: every .cpp in it, each test registered with CTest.
# Fuzz targets (under fuzz/) and programs the tests start (under programs/) have their own entry
# points and their own targets.
function(wg_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/(fuzz|programs)/")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    WG_TEST_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    WG_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    WG_ASSET_SOURCE_DIR="${WG_ASSET_SOURCE_DIR}" WG_ASSET_BUILD_DIR="${WG_ASSET_BUILD_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# One static library per engine area, engine_<area>: every .cpp under engine/<area>/. DEPS may
# name only areas that come before it in WG_ENGINE_AREAS (and outside libraries).
function(wg_engine_area area)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  list(FIND WG_ENGINE_AREAS ${area} rank)
  if(rank EQUAL -1)
    message(FATAL_ERROR "engine area ${area} is not in WG_ENGINE_AREAS")
  endif()
  foreach(dep ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    if(dep MATCHES "^engine_(.+)$")
      list(FIND WG_ENGINE_AREAS ${CMAKE_MATCH_1} dep_rank)
      if(NOT dep_rank LESS rank)
        message(FATAL_ERROR "engine area ${area} may not link ${dep}: only areas before it")
      endif()
    endif()
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  add_library(engine_${area} STATIC ${srcs})
  target_include_directories(engine_${area} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${area} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_definitions(engine_${area} PUBLIC
    WG_ASSET_SOURCE_DIR="${WG_ASSET_SOURCE_DIR}" WG_ASSET_BUILD_DIR="${WG_ASSET_BUILD_DIR}")
  add_dependencies(engine_${area} engine_areas)
endfunction()

# A fuzz target: SOURCES define extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t)
# (name the parser's own sources too, so that a coverage-guided fuzzer sees inside them); DEPS
# are linked. With Clang the target runs on libFuzzer, with other compilers on the project's own
# driver (tests/fuzz/FuzzDriver.cpp, the same command line for what ./check needs); both under the
# address and undefined-behaviour sanitizers, so that a fault stops the run. CORPUS is a folder of
# seed inputs (default: fuzz/<name> in the test folder). ./check --fuzz runs every target listed
# in <build>/fuzz_targets.txt.
function(wg_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_CORPUS)
    set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
      set(ARG_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name})
    endif()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_definitions(${name} PRIVATE
    WG_ASSET_SOURCE_DIR="${WG_ASSET_SOURCE_DIR}" WG_ASSET_BUILD_DIR="${WG_ASSET_BUILD_DIR}")
  set(sanitizers address,undefined)
  set(unchecked "")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(sanitizers fuzzer,${sanitizers})
    # Debian's RapidJSON adds an offset to its stack's still-null pointer before the first
    # allocation (a comparison, never a read); Clang's check of that is left out, or it would
    # end every run on JSON at once.
    set(unchecked -fno-sanitize=pointer-overflow)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzDriver.cpp)
    # GCC's uninitialised-use analysis misfires inside Boost.Beast under the sanitizers.
    target_compile_options(${name} PRIVATE -Wno-maybe-uninitialized)
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=${sanitizers} -fno-sanitize-recover=undefined
    ${unchecked} -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=${sanitizers})
  set_property(GLOBAL APPEND PROPERTY WG_FUZZ_TARGETS
    "${name} $<TARGET_FILE:${name}> ${ARG_CORPUS}")
endfunction()

# Writes <build>/fuzz_targets.txt: one line per fuzz target, its name, executable and corpus.
function(wg_fuzz_list)
  get_property(targets GLOBAL PROPERTY WG_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz_targets.txt CONTENT "${lines}\n")
endfunction()
