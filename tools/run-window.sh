#!/usr/bin/env bash
# Opens the regwfq window. Where there is no display to open it on, says so and runs the batch
# analysis of the shipped example (examples/morphine.txt) instead, showing its report.
# Usage: tools/run-window.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  if [[ ! -x "$build/app/regwfq" ]]; then
    echo "$build/app/regwfq is missing: build it first (cmake --build $build)" >&2
    exit 1
  fi
  exec "$build/app/regwfq"
fi

echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open."
echo "Running the batch analysis of examples/morphine.txt instead:"
echo
report="${TMPDIR:-/tmp}/regwfq-morphine-report.txt"
"$build/app/regwfq-cli" examples/morphine.txt --output "$report"
echo
# The report is Shift-JIS (CP932) with CR LF line ends; show it in the terminal's encoding.
if command -v iconv >/dev/null; then
  iconv -f CP932 -t UTF-8 "$report" | tr -d '\r'
else
  tr -d '\r' <"$report"
fi
