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

# fiscora_tests(<target> [DEPS <targets>...] [ENV <VAR=value>...])
# Every test runs twice, each run its own CTest test so both spread over the
# cores: once under the C locale and once more under a Brazilian one (named
# <suite>.<test>.pt_BR), so nothing in the tested code may depend on LC_ALL/LANG.
# The embedded database engine keeps its lock files in the build folder, so an
# ordinary user runs the tests without a shared system folder.
function(fiscora_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} fiscora_testing GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    FISCORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    FISCORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(lock "FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/firebird-lock")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/firebird-lock)
  # The discovered tests get their common environment through env(1) as the
  # test executor: a list-valued ENVIRONMENT property does not survive
  # discovery, so each run's locale comes in single-valued properties.
  set(environment QT_QPA_PLATFORM=offscreen ${lock} ${ARG_ENV})
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "env;${environment}")
  # Listing the tests starts the binary, which a loaded machine may make slow.
  # The slowest test takes well under a minute even under the sanitizers on a
  # loaded machine; a hang fails after five instead of stalling the run.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT LC_ALL=C.UTF-8 TIMEOUT 300)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_SUFFIX .pt_BR
    PROPERTIES ENVIRONMENT LC_ALL=pt_BR.UTF-8 ENVIRONMENT_MODIFICATION LANG=set:pt_BR.UTF-8 TIMEOUT 300)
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
