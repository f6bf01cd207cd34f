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

# The folder's tests/ holds one gtest executable; each test file is a part of it.
function(sv_folder_tests name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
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
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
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
