#!/usr/bin/env bash
# Builds the Debian package quillomat_1.0.0_amd64.deb at the top of the checkout: installs what is missing,
# builds the program in build-deb/ and packs it with CPack.
#   bash tools/package-deb.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-dev brings dpkg-shlibdeps, which reads the package's Depends from the binary; CPack runs file on it.
packages=(build-essential cmake pkg-config libsdl2-dev libx11-dev libwayland-dev libturbojpeg0-dev libjpeg-dev
  dpkg-dev file)
bash tools/install-missing.sh "${packages[@]}"

cmake -S . -B build-deb -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-deb -j "$(nproc)"
(cd build-deb && cpack -G DEB)
mv build-deb/quillomat_1.0.0_amd64.deb .
echo "package-deb: $(pwd)/quillomat_1.0.0_amd64.deb"
