# SPDX-License-Identifier: MIT
# The web program's link: cmake [-DNODE_PATH=<dir>] -P link.cmake -- <link command>. It runs the
# command, with NODE_PATH set when one is given, and fails it when Asyncify was told of a function
# the program does not have, which emcc only warns of: a stale name in web/CMakeLists.txt's list
# would leave a function that now reads or writes unable to unwind.
set(command "")
set(past_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(past_dashes)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(past_dashes TRUE)
  endif()
endforeach()
if(DEFINED NODE_PATH)
  set(ENV{NODE_PATH} "${NODE_PATH}")
endif()

execute_process(COMMAND ${command} RESULT_VARIABLE status ERROR_VARIABLE errors ECHO_ERROR_VARIABLE)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the link failed: ${status}")
endif()
string(REGEX MATCHALL "Asyncify [a-z]+ contained a non-existing function name: [^ \n]+" stale "${errors}")
if(stale)
  # The program is taken away, so that the next build links it again.
  list(FIND command "-o" at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET command ${at} program)
    file(REMOVE "${program}")
  endif()
  list(TRANSFORM stale REPLACE ".*: " "")
  list(JOIN stale ", " stale)
  message(FATAL_ERROR "web/CMakeLists.txt names functions for Asyncify that the program lacks: ${stale}")
endif()
