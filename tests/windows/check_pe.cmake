# Checks that the Windows program is what it is meant to be: a 64-bit window program (no console) that needs
# nothing but the DLLs every Windows system has, with the PE hardening (relocatable at a random address in
# the whole 64-bit space, no code run from data pages), stack protectors, and the version resource. Run as
#   cmake -DOBJDUMP=<mingw objdump> -DBINARY=<quillomat.exe> -P check_pe.cmake
# and fails with one line per property that is missing. Prints the DLLs imported.
cmake_minimum_required(VERSION 3.25)

foreach(variable OBJDUMP BINARY)
  if(NOT ${variable})
    message(FATAL_ERROR "${variable} is not set")
  endif()
endforeach()

function(objdump out)
  execute_process(COMMAND ${OBJDUMP} ${ARGN} ${BINARY} OUTPUT_VARIABLE text ERROR_VARIABLE error
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${ARGN} ${BINARY} failed: ${status} ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

objdump(headers -p)
objdump(symbols -t)
objdump(resources -s -j .rsrc)
objdump(resource_directory -p)
file(READ ${BINARY} image_hex HEX)

set(missing "")
function(require text regex property)
  if(NOT "${${text}}" MATCHES "${regex}")
    set(missing "${missing}  ${property}\n" PARENT_SCOPE)
  endif()
endfunction()

require(headers "file format pei-x86-64" "a 64-bit PE image")
require(headers "Subsystem[ \t]+00000002[^\n]*Windows GUI" "the window subsystem (no console)")
require(headers "\n[ \t]*HIGH_ENTROPY_VA" "high-entropy addresses (HIGH_ENTROPY_VA)")
require(headers "\n[ \t]*DYNAMIC_BASE" "a relocatable image loaded at a random address (DYNAMIC_BASE)")
require(headers "\n[ \t]*NX_COMPAT" "data pages that cannot run (NX_COMPAT)")
require(headers "\\.reloc" "the relocations that a random base needs (.reloc)")
require(symbols "__stack_chk_fail" "stack protector (__stack_chk_fail)")
# The version resource: its fixed part (signature FEEF04BD, structure version 1.0, file version 1.0.0.0,
# product version 1.0.0.0, all little-endian) and its strings in UTF-16 ("1.00": 31 00 2e 00 30 00 30 00).
string(FIND "${image_hex}" "bd04effe0000010000000100000000000000010000000000" fixed_version)
if(fixed_version EQUAL -1)
  string(APPEND missing "  file and product version 1.0.0.0 (VS_FIXEDFILEINFO)\n")
endif()
require(resources "3100 2e003000 3000|31002e00 30003000" "the version string 1.00 in the resources")
require(resource_directory "\n[0-9a-f]+   Entry: ID: 0x000010," "a version resource (type 16)")
# No icon of its own: Windows' generic application icon serves.
if(resource_directory MATCHES "\n[0-9a-f]+   Entry: ID: 0x00000[3e],")
  string(APPEND missing "  no icon of its own (it has icon resources)\n")
endif()

# The DLLs it imports, each of which must come with Windows itself.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
set(system_dlls advapi32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 setupapi shell32 user32 uuid version
    winmm ucrtbase)
set(dll_names "")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  list(APPEND dll_names ${dll})
  string(TOLOWER "${dll}" lower)
  string(REGEX REPLACE "\\.dll$" "" lower "${lower}")
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
    set(missing "${missing}  no DLLs beyond the system's own (imports ${dll})\n")
  endif()
endforeach()
list(REMOVE_DUPLICATES dll_names)
message(STATUS "DLL imports: ${dll_names}")

if(missing)
  message(FATAL_ERROR "${BINARY} lacks:\n${missing}")
endif()
