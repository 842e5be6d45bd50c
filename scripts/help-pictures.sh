#!/usr/bin/env bash
# Takes the pictures of the help (src/app/help/img) again from the real windows: builds the
# picture tool, makes the sample business in a temporary folder and grabs each window under a
# virtual display of 1366x768. Run it after changing a window the help shows, and commit the
# pictures with the change.
#   scripts/help-pictures.sh [CHECK_DIR]   CHECK_DIR also gets pictures of the help window itself
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing: run scripts/setup.sh first" >&2
  exit 1
fi
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target zova_helpshots
mkdir -p src/app/help/img
xvfb-run -a -s "-screen 0 1366x768x24" build/tests/zova_helpshots src/app/help/img ${1:+"$1"}
