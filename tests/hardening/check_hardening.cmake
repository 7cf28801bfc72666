# Checks that an ELF executable carries the hardening of a distribution package. Run as
#   cmake -DREADELF=<readelf> -DBINARY=<executable> -P check_hardening.cmake
# and fails with one line per property that is missing.
foreach(variable READELF BINARY)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(read_elf out)
  execute_process(COMMAND ${READELF} -W ${ARGN} ${BINARY} OUTPUT_VARIABLE text ERROR_VARIABLE error
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} ${ARGN} ${BINARY} failed: ${status} ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

read_elf(header --file-header)
read_elf(segments --program-headers)
read_elf(dynamic --dynamic)
read_elf(symbols --dyn-syms)

set(missing "")
function(require text regex property)
  if(NOT "${${text}}" MATCHES "${regex}")
    set(missing "${missing}  ${property}\n" PARENT_SCOPE)
  endif()
endfunction()

require(header "Type:[ \t]+DYN" "position-independent executable (ELF type DYN)")
require(dynamic "FLAGS_1\\)[^\n]*PIE" "position-independent executable (FLAGS_1 PIE)")
require(segments "GNU_RELRO" "read-only relocations (GNU_RELRO segment)")
require(dynamic "(BIND_NOW|FLAGS\\)[^\n]*BIND_NOW|FLAGS_1\\)[^\n]*NOW)" "immediate binding (BIND_NOW), for full RELRO")
require(symbols "__stack_chk_fail" "stack protector (__stack_chk_fail)")
require(symbols "__[a-z0-9_]+_chk[@ \n]" "fortified libc calls (__*_chk)")

if(missing)
  message(FATAL_ERROR "${BINARY} lacks:\n${missing}")
endif()
message(STATUS "${BINARY}: PIE, full RELRO, stack protector, fortified calls")
