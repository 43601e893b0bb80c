#!/usr/bin/env bash
# Installs what is needed, builds, and runs Portwise.
#
#   scripts/run.sh              the window on a demo serial pair whose far end echoes what it
#                               gets (open the port, press Print Test). With no display it runs
#                               the window under Xvfb, does exactly that, saves a screenshot
#                               and prints its path.
#   scripts/run.sh window       the window on this machine's own ports
#   scripts/run.sh cli ARGS     portwise-cli, e.g. "scripts/run.sh cli demo" (any other
#                               arguments also go to portwise-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
# Setwell, the printer set-up wizard, has its own runner.
if [ "${1:-}" = setwell ]; then shift; exec scripts/run-setwell.sh "$@"; fi
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target portwise portwise-cli

case "${1:-}" in
"")
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec scripts/portwise-demo.sh
  fi
  shot="$PWD/build/portwise-demo.png"
  scripts/portwise-demo.sh --shot "$shot" >/dev/null
  echo "Portwise opened its demo port and pressed Print Test; the printer's echo is in the"
  echo "window. Screenshot: $shot"
  ;;
window) exec build/default/portwise/portwise ;;
cli)
  shift
  exec build/default/portwise/portwise-cli "$@"
  ;;
*) exec build/default/portwise/portwise-cli "$@" ;;
esac
