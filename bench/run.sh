#!/usr/bin/env bash
# Builds and runs the link and cycle benchmarks inside the sandbox (loopback only). Optional
# argument: megabytes for the link benchmark's receive floods (default 64).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target link_bench cycle_bench
scripts/sandbox.sh build/default/bench/link_bench "${1:-64}"
scripts/sandbox.sh build/default/bench/cycle_bench
