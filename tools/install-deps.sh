#!/usr/bin/env bash
# Installs what regwfq needs to build, test and show its window on Debian 12.
# Usage: tools/install-deps.sh [--ci | --ci-build | --ci-rest]
#   --ci        what CI needs: all but what only the window on a desktop or tools/reference needs
#   --ci-build  of that, what the build needs; --ci-rest the remainder, without `apt-get update`
#               (CI installs it while the build compiles: most of an install waits on downloads)
set -euo pipefail

build=(
  cmake g++ make pkg-config          # toolchain
  libgtest-dev libbenchmark-dev      # GoogleTest, Google Benchmark
  libcli11-dev                       # regwfq-cli's command line
  nlohmann-json3-dev                 # the JSON results (header-only)
  libgmp-dev                         # GMP with gmpxx: exact sums of squares of raw data
  libboost-dev                       # Boost.Math (headers): incomplete beta and gamma functions,
                                     # Gauss-Legendre nodes, log1pmx, for the critical values
  qt6-base-dev libgl-dev             # Qt 6 Widgets (Qt's CMake package wants the GL headers)
  libcairo2-dev libpango1.0-dev      # the figure: drawn by cairo, its texts laid out by pango
  zlib1g-dev                         # the CRC of the figure's PNG resolution chunk
  help2man                           # the man pages, from the programs' --help
  ccache                             # a compiler cache: a machine that keeps it builds faster
)
# What the tests and CI's later checks need, and the build does not.
rest=(
  fonts-noto-cjk                     # a Japanese gothic font for the window's and figure's texts
  fonts-liberation2                  # the figure's Latin texts (Arial's metrics, real italics)
  qt6-translations-l10n              # Qt's own Japanese texts for the standard dialogs
  locales                            # localedef: CI makes a comma locale for the tests
  dpkg-dev lintian                   # the .deb (dpkg-shlibdeps) and its check
  desktop-file-utils appstream       # checks of the desktop entry and the AppStream metainfo
  clang libclang-rt-14-dev           # libFuzzer and its sanitizers for the readers' fuzz targets
  clang-tidy                         # the static checks of .clang-tidy
)
desktop=(
  xvfb xauth                         # screenshots of the window without a desktop
  python3-gmpy2 python3-mpmath python3-scipy  # tools/reference: the 30-digit outside references
)

update=yes
case "${1:-}" in
  --ci) packages=("${build[@]}" "${rest[@]}") ;;
  --ci-build) packages=("${build[@]}") ;;
  --ci-rest) packages=("${rest[@]}") update=no ;;
  "") packages=("${build[@]}" "${rest[@]}" "${desktop[@]}") ;;
  *) echo "usage: $0 [--ci | --ci-build | --ci-rest]" >&2; exit 2 ;;
esac

run_as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

export DEBIAN_FRONTEND=noninteractive
if [[ $update == yes ]]; then run_as_root apt-get update; fi
run_as_root apt-get install -y --no-install-recommends "${packages[@]}"
