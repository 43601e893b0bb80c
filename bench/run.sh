#!/usr/bin/env bash
# Builds and runs the link, cycle, printer and driver benchmarks inside the sandbox (loopback
# only). Optional arguments: megabytes for the link benchmark's receive floods (default 64), for
# portwise-printer's intake (default 32) and for its random run (default 256).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target link_bench cycle_bench printer_bench driver_bench
scripts/sandbox.sh build/default/bench/link_bench "${1:-64}"
scripts/sandbox.sh build/default/bench/cycle_bench
echo
scripts/sandbox.sh build/default/bench/printer_bench "${2:-32}" "${3:-256}"
echo
scripts/sandbox.sh build/default/bench/driver_bench
