#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test (on SQLite, and on a throwaway PostgreSQL server).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
source scripts/pg-test-server.sh
pg_test_server_start
trap pg_test_server_stop EXIT
cd build
ctest --output-on-failure -j2
