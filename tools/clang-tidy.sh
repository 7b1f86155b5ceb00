#!/usr/bin/env bash
# clang-tidy with the checked-in .clang-tidy over sources of a build's compile database, two at
# a time. A finding of a check in WarningsAsErrors fails the run; the others are only printed.
# Usage: tools/clang-tidy.sh [-b BUILD_DIR] [-x EXCLUDE_REGEX] [INCLUDE_REGEX]
#   -b  a tree configured without unity builds (default build-tidy, configured here if it does
#       not exist; configuring is enough, nothing needs building)
#   -x  leave out the sources whose path (relative to the repository) matches
#   INCLUDE_REGEX  the sources to check (default ^(src|app)/, every library and program)
# Each source takes some seconds of CPU, most of them parsing Qt's or Boost's headers.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tidy
exclude='^$'
while getopts b:x: option; do
  case $option in
    b) build=$OPTARG ;;
    x) exclude=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
include=${1:-'^(src|app)/'}

# The compile database of a unity build names its batches, not the sources.
if [[ ! -f $build/compile_commands.json ]]; then
  cmake -S . -B "$build" -DREGWFQ_UNITY_BUILD=OFF > /dev/null
fi
if grep -q '/Unity/unity_[0-9]*_cxx\.cxx"' "$build/compile_commands.json"; then
  echo "clang-tidy: $build is a unity build; configure it with -DREGWFQ_UNITY_BUILD=OFF" >&2
  exit 2
fi

mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  sed "s#^$PWD/##" | grep -E "$include" | grep -Ev "$exclude" | sort -u)
if ((${#sources[@]} == 0)); then
  echo "clang-tidy: no source of $build/compile_commands.json matches" >&2
  exit 2
fi
echo "clang-tidy over ${#sources[@]} sources"
# One file's findings printed together. The database holds GCC's options: clang skips the
# warning options it lacks, and the compiler's own warnings are the build's (-Werror would turn
# them into clang-tidy errors here).
printf '%s\n' "${sources[@]}" | xargs -P 2 -I{} sh -c '
  out=$(clang-tidy -p "$1" --quiet --extra-arg=-Wno-unknown-warning-option \
        --extra-arg=-Wno-error "$2" 2>&1); rc=$?
  printf "%s\n" "$out" | grep -v "^[0-9]* warnings\{0,1\} generated\.$"
  exit $rc' _ "$build" {}
