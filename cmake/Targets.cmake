# One library target per folder: every .cpp directly in the folder belongs to it.
function(sv_folder_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    # A folder whose code is all in headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_PRIVATE_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# Tests of threaded code carry the label tsan: scripts/test.sh runs them once
# more under ThreadSanitizer, in a tree that builds only the target tsan_tests.
function(sv_tsan_needs)
  if(NOT TARGET tsan_tests)
    add_custom_target(tsan_tests)
  endif()
  add_dependencies(tsan_tests ${ARGN})
endfunction()

# Registers the tests of a gtest executable. TSAN labels them all tsan;
# TSAN_FILTER (a gtest filter) labels only the tests it selects.
function(sv_discover_tests name)
  cmake_parse_arguments(A "TSAN" "TSAN_FILTER" "" ${ARGN})
  if(A_TSAN_FILTER)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${A_TSAN_FILTER}" PROPERTIES TIMEOUT 300)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${A_TSAN_FILTER}" PROPERTIES TIMEOUT 300 LABELS tsan)
    sv_tsan_needs(${name})
  elseif(A_TSAN)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS tsan)
    sv_tsan_needs(${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# The folder's tests/ holds one gtest executable; each test file is a part of it.
# TSAN and TSAN_FILTER as in sv_discover_tests.
function(sv_folder_tests name)
  cmake_parse_arguments(A "TSAN" "TSAN_FILTER" "DEPS" ${ARGN})
  if(NOT SV_TESTS)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} platform_testkit GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE SV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SV_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests")
  set(tsan)
  if(A_TSAN)
    set(tsan TSAN)
  elseif(A_TSAN_FILTER)
    set(tsan TSAN_FILTER "${A_TSAN_FILTER}")
  endif()
  sv_discover_tests(${name} ${tsan})
endfunction()

# A folder's xvfb-tests/: one executable of windowed tests (every .cpp there,
# through testkit::WindowedProgram), each CTest test one gtest filter of it,
# run under a virtual X display of its own; label xvfb, skipped where the
# display tools are missing.
#   sv_xvfb_tests(target TESTS <ctest name> <gtest filter> ... [DEPENDS ...] [DEFINITIONS ...] [TIMEOUT s])
function(sv_xvfb_tests target)
  cmake_parse_arguments(A "" "TIMEOUT" "TESTS;DEPENDS;DEFINITIONS;LIBRARIES" ${ARGN})
  if(NOT SV_TESTS)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 240)
  endif()
  set(xvfb ${PROJECT_SOURCE_DIR}/platform/testkit/xvfb)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE platform_testkit GTest::gtest ${A_LIBRARIES})
  target_compile_definitions(${target} PRIVATE SV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SV_XVFB_TESTS_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                                               ${A_DEFINITIONS})
  if(A_DEPENDS)
    add_dependencies(${target} ${A_DEPENDS})
  endif()
  list(LENGTH A_TESTS n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET A_TESTS ${i} name)
    list(GET A_TESTS ${j} filter)
    add_test(NAME ${name} COMMAND ${xvfb}/run-under-xvfb.sh $<TARGET_FILE:${target}> --gtest_filter=${filter})
    set_tests_properties(${name} PROPERTIES
      LABELS xvfb
      SKIP_RETURN_CODE 77
      TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "LSAN_OPTIONS=suppressions=${xvfb}/lsan.supp")
  endforeach()
endfunction()
