# Helpers shared by every folder. Flags live on targets only: every library, program and test links
# velmora::options, which carries the warning level and, in the debug preset, the sanitizers.

add_library(velmora_options INTERFACE)
add_library(velmora::options ALIAS velmora_options)
target_compile_features(velmora_options INTERFACE cxx_std_20)
target_compile_options(velmora_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                                 -Wcast-align -Woverloaded-virtual)
# GCC 12 reports `"text" + std::string` as an overlapping copy once it inlines the standard library in
# optimised builds (a compiler fault, mended in GCC 13); the warning stays on for every other compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(velmora_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(VELMORA_SANITIZE)
  target_compile_options(velmora_options INTERFACE -fsanitize=address,undefined
                                                   -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(velmora_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt, in name order.
# Folders call this so that a new area never needs an edit of its parent.
function(velmora_add_subdirs)
  file(GLOB children CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# velmora_add_library(NAME ALIAS SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# One static library for one folder; its public headers sit next to the sources, so the include
# root is the folder's parent chain up to the source root (include "engine/store/KeyValueStore.hpp").
function(velmora_add_library name)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${name})
  endif()
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC velmora::options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# velmora_add_test(NAME SOURCES ... [DEPS ...] [LABELS ...])
# A GoogleTest program whose cases CTest discovers one by one.
function(velmora_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora::options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             VELMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# velmora_add_program(NAME [OUTPUT_NAME name] SOURCES ... [DEPS ...])
# An executable program (the game, the tools); OUTPUT_NAME gives the file its dashed name.
function(velmora_add_program name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora::options ${ARG_DEPS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
endfunction()

# velmora_add_bench(NAME SOURCES ... [DEPS ...])
# A Google Benchmark program; built with the tree, run by hand (never part of the test suite).
function(velmora_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE velmora::options ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
endfunction()

# MPI for velmora-sim: ON builds it with the MPI library when one is found (and without it when none
# is), OFF always without. VELMORA_HAVE_MPI tells the folders which one this build is.
option(VELMORA_MPI "Build velmora-sim with MPI when the MPI library is found" ON)
set(VELMORA_HAVE_MPI OFF)
if(VELMORA_MPI)
  find_package(MPI COMPONENTS C QUIET)
  if(MPI_C_FOUND)
    set(VELMORA_HAVE_MPI ON)
    find_program(VELMORA_MPIEXEC NAMES mpirun mpiexec HINTS ${MPIEXEC_EXECUTABLE})
  endif()
endif()
message(STATUS "velmora-sim with MPI: ${VELMORA_HAVE_MPI}")
