# Checks that an ELF executable carries the hardening of a distribution package. Run as
#   cmake -DREADELF=<readelf> -DBINARY=<executable> -P check_hardening.cmake
# and fails with one line per property that is missing.
include(${CMAKE_CURRENT_LIST_DIR}/../support/binary_checks.cmake)
require_variables(READELF BINARY)

read_binary(header ${READELF} -W --file-header)
read_binary(segments ${READELF} -W --program-headers)
read_binary(dynamic ${READELF} -W --dynamic)
read_binary(symbols ${READELF} -W --dyn-syms)

require(header "Type:[ \t]+DYN" "position-independent executable (ELF type DYN)")
require(dynamic "FLAGS_1\\)[^\n]*PIE" "position-independent executable (FLAGS_1 PIE)")
require(segments "GNU_RELRO" "read-only relocations (GNU_RELRO segment)")
require(dynamic "(BIND_NOW|FLAGS\\)[^\n]*BIND_NOW|FLAGS_1\\)[^\n]*NOW)" "immediate binding (BIND_NOW), for full RELRO")
require(symbols "__stack_chk_fail" "stack protector (__stack_chk_fail)")
require(symbols "__[a-z0-9_]+_chk[@ \n]" "fortified libc calls (__*_chk)")

fail_if_anything_lacks()
message(STATUS "${BINARY}: PIE, full RELRO, stack protector, fortified calls")
