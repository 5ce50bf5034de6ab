#!/usr/bin/env bash
# Builds the Debian package: a Release build of only what it ships, packed by CPack. Prints the
# path of the .deb on standard output.
#
#   scripts/build-package.sh BUILD            builds from this checkout in the folder BUILD
#   scripts/build-package.sh --again BUILD    builds once more from a copy of this checkout's
#                                             files in BUILD/source, in BUILD/build, without
#                                             the compiler cache and with another umask, time
#                                             zone and locale: a second build of the same
#                                             sources, for the test package_reproducible
#
# Every date in the package is SOURCE_DATE_EPOCH, by default the time of the last commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

again=0
if [[ ${1:-} == --again ]]; then
  again=1
  shift
fi
folder=${1:?usage: build-package.sh [--again] BUILD}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

source=$root
build=$folder
if ((again)); then
  source=$folder/source
  build=$folder/build
  rm -rf "$source"
  mkdir -p "$source"
  # The checkout's files as they are now, changes not yet committed included.
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [[ -e $file ]]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf -) | tar -C "$source" -xf -
  # Objects from the cache would carry the first build's folders along and hide a difference.
  export CCACHE_DISABLE=1 TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
  umask 0002
fi

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVENDARIA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vendaria-retailer vendaria-ctl json-inspect \
  bCryptHash vendaria_package_docs >&2
rm -f "$build"/vendaria-retailer_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
echo "$build"/vendaria-retailer_*.deb
