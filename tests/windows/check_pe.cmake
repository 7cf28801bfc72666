# Checks that the Windows program is what it is meant to be: a 64-bit window program (no console) that needs
# nothing but the DLLs every Windows system has, with the PE hardening (relocatable at a random address in
# the whole 64-bit space, no code run from data pages), stack protectors, and the version resource. Run as
#   cmake -DOBJDUMP=<mingw objdump> -DBINARY=<quillomat.exe> -DFILE_VERSION=<major.minor.patch.tweak>
#         -DVERSION_TEXT=<the version's text, "1.00"> -P check_pe.cmake
# and fails with one line per property that is missing. Prints the DLLs imported.
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../support/binary_checks.cmake)
require_variables(OBJDUMP BINARY FILE_VERSION VERSION_TEXT)

read_binary(headers ${OBJDUMP} -p)
read_binary(symbols ${OBJDUMP} -t)
read_binary(resources ${OBJDUMP} -s -j .rsrc)
read_binary(resource_directory ${OBJDUMP} -p)
file(READ ${BINARY} image_hex HEX)

require(headers "file format pei-x86-64" "a 64-bit PE image")
require(headers "Subsystem[ \t]+00000002[^\n]*Windows GUI" "the window subsystem (no console)")
require(headers "\n[ \t]*HIGH_ENTROPY_VA" "high-entropy addresses (HIGH_ENTROPY_VA)")
require(headers "\n[ \t]*DYNAMIC_BASE" "a relocatable image loaded at a random address (DYNAMIC_BASE)")
require(headers "\n[ \t]*NX_COMPAT" "data pages that cannot run (NX_COMPAT)")
require(headers "\\.reloc" "the relocations that a random base needs (.reloc)")
require(symbols "__stack_chk_fail" "stack protector (__stack_chk_fail)")
# The version resource: its fixed part (the signature FEEF04BD, structure version 1.0, then the file and the
# product version, each as major << 16 | minor and patch << 16 | tweak), all little-endian, and its strings
# in UTF-16, which objdump shows in groups of four bytes from an even offset.
function(little_endian_word out value)
  math(EXPR word "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "0000000" word "${word}")
  string(REGEX REPLACE ".*(..)(..)(..)(..)$" "\\4\\3\\2\\1" word "${word}")
  set(${out} ${word} PARENT_SCOPE)
endfunction()
string(REPLACE "." ";" version_parts "${FILE_VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
list(GET version_parts 2 patch)
list(GET version_parts 3 tweak)
little_endian_word(high "(${major} << 16) | ${minor}")
little_endian_word(low "(${patch} << 16) | ${tweak}")
string(FIND "${image_hex}" "bd04effe00000100${high}${low}${high}${low}" fixed_version)
if(fixed_version EQUAL -1)
  lacks("file and product version ${FILE_VERSION} (VS_FIXEDFILEINFO)")
endif()
string(HEX "${VERSION_TEXT}" text_hex)
string(REGEX REPLACE "(..)" "\\100" text_hex "${text_hex}")
string(REGEX REPLACE "(........)" "\\1 " from_group_start "${text_hex}")
string(SUBSTRING "${text_hex}" 0 4 text_head)
string(SUBSTRING "${text_hex}" 4 -1 text_rest)
string(REGEX REPLACE "(........)" "\\1 " from_group_middle "${text_rest}")
string(STRIP "${from_group_start}" from_group_start)
string(STRIP "${text_head} ${from_group_middle}" from_group_middle)
require(resources "${from_group_start}|${from_group_middle}" "the version string ${VERSION_TEXT} in the resources")
require(resource_directory "\n[0-9a-f]+   Entry: ID: 0x000010," "a version resource (type 16)")
# No icon of its own: Windows' generic application icon serves.
if(resource_directory MATCHES "\n[0-9a-f]+   Entry: ID: 0x00000[3e],")
  lacks("no icon of its own (it has icon resources)")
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
    lacks("no DLLs beyond the system's own (imports ${dll})")
  endif()
endforeach()
list(REMOVE_DUPLICATES dll_names)
message(STATUS "DLL imports: ${dll_names}")

fail_if_anything_lacks()
