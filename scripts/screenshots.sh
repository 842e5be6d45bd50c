#!/usr/bin/env bash
# The pictures of docs/screenshots (a chart and the business overview), taken by the program from
# its real windows on a copy of the given books under a virtual display:
#   scripts/screenshots.sh BOOKS    e.g. the one-shop-year books of bench_makebooks, costed
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -eq 1 ]] || { echo "用法: scripts/screenshots.sh 账套文件" >&2; exit 2; }
cmake --build build --target zova_chartshots >/dev/null
xvfb-run -a -s "-screen 0 1366x800x24" build/tests/zova_chartshots "$1" docs/screenshots
