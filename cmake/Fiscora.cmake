# One static library per folder, built from the folder's own sources; its tests
# live in <folder>/tests and form one GoogleTest binary registered with CTest.

# fiscora_library(<target> [DEPS <targets>...])
function(fiscora_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # A folder still waiting for its first source.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# fiscora_tests(<target> [DEPS <targets>...])
# One GoogleTest binary; CTest runs each of its suites as a test named
# <prefix>.<suite> (the prefix is the target's name between "fiscora_" and
# "_tests") and once more under a Brazilian locale (<prefix>.<suite>.pt_BR),
# so nothing in the tested code may depend on LC_ALL/LANG. The suites are listed
# when CTest starts (cmake/FiscoraSuites.cmake). The embedded database engine
# keeps its lock files in the build folder, so an ordinary user runs the tests
# without a shared system folder.
function(fiscora_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} fiscora_testing GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    FISCORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    FISCORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/firebird-lock)
  string(REGEX REPLACE "^fiscora_(.*)_tests$" "\\1" prefix ${target})
  # A suite's tests take well under five minutes even under the sanitizers on a
  # loaded machine; a hang fails after fifteen instead of stalling the run.
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"set(FISCORA_SUITES_PROGRAM [==[$<TARGET_FILE:${target}>]==])
set(FISCORA_SUITES_PREFIX ${prefix})
set(FISCORA_SUITES_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
set(FISCORA_SUITES_ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/firebird-lock]==])
set(FISCORA_SUITES_TIMEOUT 900)
include([==[${PROJECT_SOURCE_DIR}/cmake/FiscoraSuites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# fiscora_exclude_benchmarks()
# Leaves every benchmark (a target named *_bench) out of the default build; they
# stay buildable by name.
function(fiscora_exclude_benchmarks)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      if(target MATCHES "_bench$")
        set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL ON)
      endif()
    endforeach()
  endwhile()
endfunction()
