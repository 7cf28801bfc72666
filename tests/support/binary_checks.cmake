# What the checks of a built program share (tests/hardening/check_hardening.cmake,
# tests/windows/check_pe.cmake): the variables they are run with, a tool's report on the binary, and the
# list of the properties it lacks, one line each.

# Stops unless each named variable is set.
#   require_variables(NAME...)
function(require_variables)
  foreach(variable IN LISTS ARGN)
    if(NOT ${variable})
      message(FATAL_ERROR "${variable} is not set")
    endif()
  endforeach()
endfunction()

# Sets OUT to what TOOL ARGS... prints about BINARY; stops when the tool fails.
#   read_binary(OUT TOOL ARG...)
function(read_binary out tool)
  execute_process(COMMAND ${tool} ${ARGN} ${BINARY} OUTPUT_VARIABLE text ERROR_VARIABLE error
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " arguments)
    message(FATAL_ERROR "${tool} ${arguments} ${BINARY} failed: ${status} ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Adds PROPERTY to the list of what the binary lacks unless the text in the variable TEXT matches REGEX.
#   require(TEXT REGEX PROPERTY)
set(missing "")
function(require text regex property)
  if(NOT "${${text}}" MATCHES "${regex}")
    lacks("${property}")
    set(missing "${missing}" PARENT_SCOPE)
  endif()
endfunction()

# Adds PROPERTY to the list of what the binary lacks.
#   lacks(PROPERTY)
macro(lacks property)
  string(APPEND missing "  ${property}\n")
endmacro()

# Stops with the list of what the binary lacks, if it lacks anything.
macro(fail_if_anything_lacks)
  if(missing)
    message(FATAL_ERROR "${BINARY} lacks:\n${missing}")
  endif()
endmacro()
