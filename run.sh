#!/usr/bin/env bash
# Sets the machine up, builds, and starts the program on its embedded database (build/data/devari.mdb).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  # no screen here: run on a virtual one
  exec xvfb-run -a -s "-screen 0 1366x768x24" build/zova "$@"
fi
exec build/zova "$@"
