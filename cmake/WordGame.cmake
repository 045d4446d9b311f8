# One static library per source folder: every .cpp below the folder, headers included from the
# project root ("engine/Node.h").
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

# One test executable per test folder: every .cpp in it, each test registered with CTest. Fuzz
# targets (a fuzz/ folder) have their own entry point and stay out.
function(wg_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/fuzz/")
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    WG_TEST_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    WG_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
    WG_ASSET_SOURCE_DIR="${WG_ASSET_SOURCE_DIR}" WG_ASSET_BUILD_DIR="${WG_ASSET_BUILD_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
