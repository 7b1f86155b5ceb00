#!/usr/bin/env bash
# Installs what regwfq needs to build, test and show its window on Debian 12.
# Usage: tools/install-deps.sh [--ci]   (--ci skips what only the window on a desktop needs)
set -euo pipefail

packages=(
  cmake g++ make pkg-config          # toolchain
  libgtest-dev libbenchmark-dev      # GoogleTest, Google Benchmark
  libcli11-dev                       # regwfq-cli's command line
  nlohmann-json3-dev                 # the JSON results (header-only)
  libgmp-dev                         # GMP with gmpxx: exact sums of squares of raw data
  libboost-dev                       # Boost.Math (headers): incomplete beta and gamma functions,
                                     # Gauss-Legendre nodes, log1pmx, for the critical values
  qt6-base-dev libgl-dev             # Qt 6 Widgets (Qt's CMake package wants the GL headers)
  fonts-noto-cjk                     # a Japanese gothic font for the window's and figure's texts
  locales                            # localedef: CI makes a comma locale for the tests
  qt6-translations-l10n              # Qt's own Japanese texts for the standard dialogs
  libcairo2-dev libpango1.0-dev      # the figure: drawn by cairo, its texts laid out by pango
  zlib1g-dev                         # the CRC of the figure's PNG resolution chunk
  fonts-liberation2                  # the figure's Latin texts (Arial's metrics, real italics)
  help2man                           # the man pages, from the programs' --help
  dpkg-dev lintian                   # the .deb (dpkg-shlibdeps) and its check
  desktop-file-utils appstream       # checks of the desktop entry and the AppStream metainfo
  ccache                             # a compiler cache: a machine that keeps it builds faster
  clang libclang-rt-14-dev           # libFuzzer and its sanitizers for the readers' fuzz targets
  clang-tidy                         # the static checks of .clang-tidy
)
if [[ "${1:-}" != "--ci" ]]; then
  packages+=(
    xvfb xauth                       # screenshots of the window without a desktop
    python3-gmpy2 python3-mpmath python3-scipy  # tools/reference: the 30-digit outside references
  )
fi

run_as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

export DEBIAN_FRONTEND=noninteractive
run_as_root apt-get update
run_as_root apt-get install -y --no-install-recommends "${packages[@]}"
