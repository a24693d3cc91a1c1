cmake_minimum_required(VERSION 3.25)
# The layer check refuses the window's floor from the work and from the command line's folder:
# a small tree of each climb, checked one at a time. Run as a test:
# cmake -DCHECK=check-layers.cmake -DWORK_DIR=... -P this.
foreach(climb "work/edit.cpp" "app/cli/command.cpp")
  set(root ${WORK_DIR}/climb)
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/ui/window.h "#pragma once\n")
  file(WRITE ${root}/work/document.h "#pragma once\n")
  file(WRITE ${root}/${climb} "#include \"work/document.h\"\n#include \"ui/window.h\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
    RESULT_VARIABLE result ERROR_VARIABLE said)
  if(result EQUAL 0)
    message(FATAL_ERROR "${climb} including ui/ passed the layer check")
  endif()
  if(NOT said MATCHES "${climb}: \"ui/window.h\" climbs")
    message(FATAL_ERROR "${climb}: the layer check said: ${said}")
  endif()
endforeach()
# The command line's folder reaching the work is no climb.
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/work/document.h "#pragma once\n")
file(WRITE ${root}/app/cli/command.cpp "#include \"work/document.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -P ${CHECK}
  RESULT_VARIABLE result ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "app/cli/ including work/ was refused: ${said}")
endif()
