#!/usr/bin/env bash
# Checks that the tree keeps its shape: formatted as .clang-format says, headers included by
# their path below src/, no widget code in the operating-system layer, POSIX headers only in its
# linux folders, no CMake that skips a missing part. Prints every finding and fails when there is one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2
status=0

report() {
  echo "$1"
  status=1
}

format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z $format ]]; then
  report "clang-format is not installed"
else
  if ! git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror 2>&1; then
    report "files differ from .clang-format (run clang-format -i on them)"
  fi
fi

if bare=$(grep -rn '#include "[A-Za-z0-9_]*\.h"' src tools app tests bench fuzz); then
  report "headers included without their path:"$'\n'"$bare"
fi

if widgets=$(grep -rln 'QtWidgets\|<QWidget>\|<QMessageBox>\|<QLabel>\|<QPushButton>\|<QApplication>' src/platform); then
  report "widget code in src/platform:"$'\n'"$widgets"
fi

# The operating system is reached through src/platform: headers that only POSIX systems have are
# included in folders named linux (its implementations and their tests, test support) and in
# tools/ alone, so that another platform replaces src/platform and nothing else.
posix_headers='unistd|fcntl|sys/[A-Za-z0-9_/]+|pwd|grp|shadow|dirent|termios|termio|poll|spawn|dlfcn|signal'
posix_headers+='|arpa/[A-Za-z0-9_]+|netinet/[A-Za-z0-9_]+|net/[A-Za-z0-9_]+|netdb|ifaddrs|pty|utmp|utmpx'
posix_headers+='|libgen|glob|fnmatch|wordexp|ftw|syslog|pthread|semaphore|sched|mqueue|aio|strings'
posix_headers+='|regex|mntent|paths|err|execinfo|endian|byteswap|langinfo|nl_types|ulimit|linux/[A-Za-z0-9_/]+'
if posix=$(git ls-files -z '*.h' '*.cpp' | grep -zvE '^tools/|(^|/)linux/' |
           xargs -0 grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($posix_headers)\.h>"); then
  report "POSIX headers outside the platform's linux folders:"$'\n'"$posix"
fi

# Layers: each library includes only the libraries its row in the README's layer table names
# (between the markers "layers: begin" and "layers: end"); that table is the one statement of
# the layers, for readers and for this check alike. Test folders, tests/, bench/ and fuzz/
# include what they need.
declare -A allowed=()
while IFS='|' read -r _ lib uses _; do
  lib=${lib//[\` ]/}
  uses=${uses//[\`,]/ }
  allowed[$lib]="$lib $uses"
done < <(sed -n '/<!-- layers: begin -->/,/<!-- layers: end -->/p' README.md | grep '^| `')
if [[ ${#allowed[@]} -eq 0 ]]; then
  report "README.md has no layer table between <!-- layers: begin --> and <!-- layers: end -->"
fi
# The library a file under src/ belongs to, or nothing for test code.
library_of() {
  case $1 in
    */tests/*) ;;
    src/platform/linux/*) echo platform/linux ;;
    src/settings/dialog/*) echo settings/dialog ;;
    src/*/*) local rest=${1#src/}; echo "${rest%%/*}" ;;
  esac
}
# The library an include path names.
included_library() {
  case $1 in
    platform/linux/*) echo platform/linux ;;
    settings/dialog/*) echo settings/dialog ;;
    */*) echo "${1%%/*}" ;;
  esac
}
layering=""
while IFS= read -r file; do
  lib=$(library_of "$file")
  [[ -z $lib ]] && continue
  if [[ -z ${allowed[$lib]+set} ]]; then
    layering+="$file: library $lib has no row in the layer table"$'\n'
    continue
  fi
  while IFS= read -r path; do
    used=$(included_library "$path")
    [[ -z $used ]] && continue
    if [[ " ${allowed[$lib]} " != *" $used "* ]]; then
      layering+="$file: $lib includes $path"$'\n'
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' "$file")
done < <(git ls-files 'src/*.h' 'src/*.cpp')
if [[ -n $layering ]]; then
  report "includes against the layer table:"$'\n'"${layering%$'\n'}"
fi

if guards=$(git ls-files -z 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' |
            xargs -0 grep -n 'if *(.*EXISTS\|file *( *GLOB\|include(.*OPTIONAL'); then
  report "CMake that skips or globs parts:"$'\n'"$guards"
fi

exit $status
