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
