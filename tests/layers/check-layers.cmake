cmake_minimum_required(VERSION 3.25)
# Every project include names its floor from the project's root, and points down:
# model <- surface <- workfiles <- work <- ui <- app; app/cli/ reaches the work, never the
# window. Run as a test: cmake -DSOURCE_DIR=... -P this.
set(floors model surface workfiles work ui app)
# What each floor may include besides itself.
set(below_model "")
set(below_surface model)
set(below_workfiles model surface data)
set(below_work model surface workfiles data)
set(below_ui model surface workfiles work data)
set(below_app model surface workfiles work ui data)
# The command line's own folder, below app/: the work's floor and what is under it.
set(below_app_cli model surface workfiles work data)

set(faults "")
foreach(floor IN LISTS floors)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${floor}/*.h ${SOURCE_DIR}/${floor}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
      if(included MATCHES "\\.moc$" OR included MATCHES "^moc_")
        continue()
      endif()
      string(REGEX MATCH "^[^/]+" first "${included}")
      if(NOT included MATCHES "/" OR NOT EXISTS ${SOURCE_DIR}/${included})
        list(APPEND faults "${source}: \"${included}\" does not name its floor from the root")
      elseif(NOT first STREQUAL floor AND NOT first IN_LIST below_${floor})
        list(APPEND faults "${source}: \"${included}\" climbs from ${floor}/ to ${first}/")
      elseif(source MATCHES "^app/cli/" AND NOT included MATCHES "^app/cli/"
             AND NOT first IN_LIST below_app_cli)
        list(APPEND faults "${source}: \"${included}\" climbs from app/cli/ to ${first}/")
      endif()
    endforeach()
  endforeach()
endforeach()

# The command line's own folder reaches the work below the windows, never the windows.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/app/cli/*.h ${SOURCE_DIR}/app/cli/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"ui/")
  foreach(line IN LISTS lines)
    list(APPEND faults "${source}: ${line} climbs from app/cli/ to ui/")
  endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "\\.moc$" AND NOT EXISTS ${SOURCE_DIR}/${included})
      list(APPEND faults "${source}: \"${included}\" does not name its folder from the root")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
