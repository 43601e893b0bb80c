#!/usr/bin/env bash
# Builds and runs the window benchmark inside the sandbox (offscreen): a 10 MB pty flood into
# the open window in character and HEX display beside socat to /dev/null, start-up time and
# resident memory. Optional argument: megabytes of the flood (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target window_bench
scripts/sandbox.sh build/default/bench/window_bench "${1:-10}"
