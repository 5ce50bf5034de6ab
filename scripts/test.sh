#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UBSan,
# builds the fuzz targets with clang, builds the Debian package twice in Release builds of its
# own, and runs every test with ctest (package_install installs and purges that package).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

# Formatting, include paths and layers first: a break there fails in seconds, before any build.
bash scripts/check-structure.sh

jobs=$(nproc)
build=${VENDARIA_BUILD_DIR:-$root/build-test}
fuzzbuild=${VENDARIA_FUZZ_BUILD_DIR:-$root/build-fuzz}

# The fuzz targets need clang's libFuzzer; they get a build directory of their own.
fuzz_args=()
if [[ -f fuzz/CMakeLists.txt ]]; then
  cmake -S . -B "$fuzzbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DVENDARIA_BUILD_FUZZ=ON -DVENDARIA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$fuzzbuild" --target vendaria_fuzzers -j "$jobs"
  fuzz_args+=("-DVENDARIA_FUZZ_DIR=$fuzzbuild/fuzz")
fi

# The package: only what it ships is built, then CPack packs it. A second build of it in
# another folder, later, must give the same bytes (test package_reproducible).
pkgbuild=${VENDARIA_PACKAGE_BUILD_DIR:-$root/build-package}
package=$(bash scripts/build-package.sh "$pkgbuild")
package_again=$(bash scripts/build-package.sh --again "$pkgbuild-again")

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVENDARIA_SANITIZE=ON \
  "${fuzz_args[@]}" -DVENDARIA_PACKAGE="$package" \
  -DVENDARIA_PACKAGE_AGAIN="$package_again" >/dev/null
cmake --build "$build" -j "$jobs"

# Services that the tests use are started by the tests' own fixtures.
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" "$@" || status=$?
if ((status != 0)); then
  bash "$root/scripts/failed-tests.sh" Testing/Temporary
fi
exit "$status"
