# Flags every target of the project shares.
add_library(primal_options INTERFACE)
target_compile_options(primal_options INTERFACE -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
target_compile_definitions(primal_options INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
# GCC 12 reports std::string copies as out of bounds at -O2/-O3 (its known false positives in
# libstdc++'s inlined memcpy); the sanitized build keeps these checks on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13 AND NOT PRIMAL_SANITIZE)
  target_compile_options(primal_options INTERFACE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()
if(PRIMAL_SANITIZE)
  # Line tables are all the sanitizers' reports need, and keep the build folder a third of the size.
  target_compile_options(primal_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g1)
  target_link_options(primal_options INTERFACE -fsanitize=address,undefined)
endif()

# primal_library(<name> SOURCES ... DEPS ...): one library per folder.
function(primal_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC primal_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# primal_test(<name> SOURCES ... DEPS ...): one GoogleTest program, its cases registered with CTest.
function(primal_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE primal_options primal_test_support ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  # A hung test fails after five minutes instead of holding the whole run.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ENVIRONMENT "PRIMAL_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content")
endfunction()

# primal_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark program named <name>-bench.
function(primal_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name}-bench ${ARG_SOURCES})
  target_link_libraries(${name}-bench PRIVATE primal_options primal_bench_support ${ARG_DEPS} benchmark::benchmark)
  add_dependencies(benchmarks ${name}-bench)
endfunction()

# Adds every immediate sub-folder that has a CMakeLists.txt, so a new module needs no edit here.
macro(primal_add_subdirectories)
  file(GLOB _children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()
