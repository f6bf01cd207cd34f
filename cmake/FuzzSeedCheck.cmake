# cmake -DDIR=<seeds> -DMAX_LEN=<bytes> -DNAME=<target> -P FuzzSeedCheck.cmake
# Fails when a seed is larger than the target's inputs may be: libFuzzer would
# cut it, and a cut seed no longer shows what it was made for.
file(GLOB seeds "${DIR}/*")
foreach(seed ${seeds})
  file(SIZE ${seed} size)
  if(size GREATER MAX_LEN)
    message(FATAL_ERROR "fuzz target ${NAME}: the seed ${seed} has ${size} bytes, more than MAX_LEN ${MAX_LEN}")
  endif()
endforeach()
