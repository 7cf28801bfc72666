#!/usr/bin/env bash
# Sets up a Debian 12 or 13 machine for Quillomat and builds it.
#   tools/setup.sh run    install what is missing, build, start the viewer
#   tools/setup.sh test   install what is missing, build, run the whole test suite
# QUILLOMAT_JOBS sets the parallel jobs (default: one for each core).
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/build-steps.sh"

mode=${1:-}
case "$mode" in
  run | test) ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

cd "$build_steps_dir/.."
require_debian
jobs=$(job_count "$(nproc)")

packages=("${linux_build_packages[@]}" "${linux_run_packages[@]}")
[ "$mode" = run ] || packages+=("${linux_test_packages[@]}")
bash tools/install-missing.sh "${packages[@]}"

if [ "$mode" = run ]; then
  cmake -S . -B build -DBUILD_TESTING=OFF
  cmake --build build -j "$jobs"
  exec build/quillomat
fi

cmake -S . -B build -DBUILD_TESTING=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The program and all its tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DBUILD_TESTING=ON -DQUILLOMAT_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Thirty seconds of fuzzing the player, from the committed corpus; new inputs go to a scratch folder. Its
# progress goes to build-fuzz/fuzz.log: the summary is shown, and the end of the log when an input fails.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DQUILLOMAT_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
fuzz_inputs=$(mktemp -d)
trap 'rm -rf "$fuzz_inputs"' EXIT
if ! build-fuzz/tests/fuzz/player_fuzzer -max_total_time=30 -print_final_stats=1 -artifact_prefix=build-fuzz/ \
  "$fuzz_inputs" tests/fuzz/corpus > build-fuzz/fuzz.log 2>&1; then
  tail -n 60 build-fuzz/fuzz.log >&2
  fail "the player's fuzz target failed; the input is in build-fuzz/"
fi
tail -n 7 build-fuzz/fuzz.log
