# Strict warnings for every target of the project; warnings are errors on CI.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow)
if(DEFINED ENV{CI})
  add_compile_options(-Werror)
endif()

option(ONDAVIVA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ONDAVIVA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer targets (tests/fuzz) need clang. Everything compiled in such a build carries the
# fuzzer's coverage hooks and the sanitizers, so the fuzzers see into the model code; build
# only the ondaviva_fuzzers target there.
option(ONDAVIVA_FUZZ "Build the libFuzzer targets in tests/fuzz (clang only)" OFF)
if(ONDAVIVA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ONDAVIVA_FUZZ needs clang, e.g. -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

# GCC 12 drops the rounding of double -> float -> double conversions that its SLP vectoriser
# pairs up, so a value the program stores as a single would keep double precision.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-fno-tree-slp-vectorize)
endif()
