#!/usr/bin/env bash
# Installs what is needed, builds, and runs Portwise. Until the console window is there, Portwise
# is portwise-cli; with no arguments it shows itself on a virtual serial pair made with socat.
# Arguments are passed on: scripts/run.sh send /dev/ttyUSB0 "hello"
set -euo pipefail
cd "$(dirname "$0")/.."
# Setwell, the printer set-up wizard, has its own runner.
if [ "${1:-}" = setwell ]; then shift; exec scripts/run-setwell.sh "$@"; fi
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target portwise-cli
exec build/default/portwise/portwise-cli "$@"
