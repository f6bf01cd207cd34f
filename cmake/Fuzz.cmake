# Fuzz targets: libFuzzer programs, built with clang when SV_FUZZ is on (every
# library is then instrumented for coverage, under ASan and UBSan).
#
# sv_fuzz_target(<name> SOURCE <file> DEPS <libraries...>
#                SEEDS <command...> [SEED_DEPENDS <targets or files...>]
#                [MAX_LEN <bytes>] [DICT <file>])
# Builds fuzz_<name> from the source (which defines LLVMFuzzerTestOneInput and
# may use platform/fuzzkit). The seed command runs in the calling folder with the
# folder to fill appended as its last argument, whenever a SEED_DEPENDS entry
# changes; it should write a few small files made by the project's tools or by
# Debian's. MAX_LEN caps the inputs the fuzzer makes (default 4096); the build
# fails when a seed is larger. The
# target's entry for scripts/fuzz.sh is ${SV_FUZZ_DIR}/<name>/target.txt.
# Target fuzz builds every fuzz target and its seeds.
set(SV_FUZZ_DIR ${CMAKE_BINARY_DIR}/fuzz)
set(SV_FUZZ_SEED_CHECK ${CMAKE_CURRENT_LIST_DIR}/FuzzSeedCheck.cmake)
if(SV_FUZZ)
  add_custom_target(fuzz)
endif()

function(sv_fuzz_target name)
  if(NOT SV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SOURCE;MAX_LEN;DICT" "DEPS;SEEDS;SEED_DEPENDS" ${ARGN})
  if(NOT A_SOURCE OR NOT A_SEEDS)
    message(FATAL_ERROR "sv_fuzz_target(${name}): SOURCE and SEEDS are needed")
  endif()
  if(NOT A_MAX_LEN)
    set(A_MAX_LEN 4096)
  endif()
  set(dir ${SV_FUZZ_DIR}/${name})
  add_executable(fuzz_${name} ${A_SOURCE})
  target_link_libraries(fuzz_${name} PRIVATE ${A_DEPS} platform_fuzzkit)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})

  add_custom_command(
    OUTPUT ${dir}/seeds.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}/seeds
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/seeds
    COMMAND ${A_SEEDS} ${dir}/seeds
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir}/seeds -DMAX_LEN=${A_MAX_LEN} -DNAME=${name} -P ${SV_FUZZ_SEED_CHECK}
    COMMAND ${CMAKE_COMMAND} -E touch ${dir}/seeds.stamp
    DEPENDS ${A_SEED_DEPENDS}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Making the seeds of fuzz target ${name}"
    VERBATIM)
  add_custom_target(fuzz_${name}_seeds DEPENDS ${dir}/seeds.stamp)
  add_dependencies(fuzz fuzz_${name} fuzz_${name}_seeds)

  set(dict "")
  if(A_DICT)
    get_filename_component(dict ${A_DICT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GENERATE OUTPUT ${dir}/target.txt
       CONTENT "binary=$<TARGET_FILE:fuzz_${name}>\nseeds=${dir}/seeds\nmax_len=${A_MAX_LEN}\ndict=${dict}\n")
endfunction()
