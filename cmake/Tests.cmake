# Manufacturers' own pattern files, read where they are kept beside the project; the tests that
# read them skip when the folder is not there.
set(ONDAVIVA_REAL_PATTERNS_DIR "${PROJECT_SOURCE_DIR}/../shared/real-patterns" CACHE PATH
  "Folder of manufacturers' pattern files some tests read")

# add_unit_test(<name> SOURCES <files> LIBRARIES <libs>)
# One QtTest executable registered with CTest. Tests run headless on the offscreen
# platform, in the C locale, with a private runtime folder.
function(add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE REAL_PATTERNS_DIR="${ONDAVIVA_REAL_PATTERNS_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C;LANG=C;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/runtime"
    TIMEOUT 120)
endfunction()
