#!/usr/bin/env bash
# Renders the main window (at start-up and with examples/morphine.txt loaded) and a q search
# log window to PNG files, under a virtual X server so no desktop is needed.
# Usage: tools/screenshot.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build, docs)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-docs}"
mkdir -p "$out"
cmake --build "$build" --target ui_screenshot -j2 >/dev/null
tool="$build/tests/ui/ui_screenshot"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1024x768x24" "$tool" "$out" examples/morphine.txt
else
  echo "xvfb-run not found (apt package xvfb): rendering on Qt's offscreen platform" >&2
  QT_QPA_PLATFORM=offscreen "$tool" "$out" examples/morphine.txt
fi
