#!/usr/bin/env bash
# Builds the Debian package quillomat_<version>_amd64.deb at the top of the checkout: installs what is
# missing, builds the program in build-deb/ and packs it with CPack. QUILLOMAT_JOBS sets the parallel jobs
# (default: one for each core).
#   bash tools/package-deb.sh
set -euo pipefail
# shellcheck source=tools/build-steps.sh
. "$(dirname "$0")/build-steps.sh"
cd "$build_steps_dir/.."
require_debian
jobs=$(job_count "$(nproc)")

bash tools/install-missing.sh "${linux_build_packages[@]}" "${deb_packaging_packages[@]}"

cmake -S . -B build-deb -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-deb -j "$jobs"
(cd build-deb && cpack -G DEB)
deb=quillomat_$(built_version build-deb)_amd64.deb
mv "build-deb/$deb" .
echo "$me: $(pwd)/$deb"
