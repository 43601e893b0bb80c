#!/usr/bin/env bash
# Installs what is needed, builds, and runs Portwise.
#
#   scripts/run.sh              the window on the virtual receipt printer (portwise-printer),
#                               listed as the first serial port and, when port 80 may be bound,
#                               as the network printer in the address field: open the port, press
#                               Print Test, and the printer prints the path of the receipt it drew.
#                               With no display it runs the window under Xvfb, does exactly that,
#                               saves a screenshot and prints its path and the receipt's.
#   scripts/run.sh window       the window on this machine's own ports
#   scripts/run.sh printer-app  the IPP Everywhere printer application: a driverless CUPS queue
#                               on it prints a PDF into the virtual receipt printer (sandboxed)
#   scripts/run.sh cli ARGS     portwise-cli, e.g. "scripts/run.sh cli demo" (any other
#                               arguments also go to portwise-cli)
set -euo pipefail
cd "$(dirname "$0")/.."
# Setwell, the printer set-up wizard, has its own runner.
if [ "${1:-}" = setwell ]; then shift; exec scripts/run-setwell.sh "$@"; fi
if [ "${1:-}" = printer-app ]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target setwell-printer-app portwise-printer rastertosetwell \
    texttosetwell
  exec scripts/sandbox.sh scripts/printer-app-demo.sh
fi
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target portwise portwise-cli portwise-printer

case "${1:-}" in
"")
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec scripts/portwise-demo.sh
  fi
  shot="$PWD/build/portwise-demo.png"
  receipt=$(scripts/portwise-demo.sh --shot "$shot" | sed -n 's/^receipt .* -> //p')
  echo "Portwise opened the virtual printer's port and pressed Print Test; the printer's echo is"
  echo "in the window. Screenshot: $shot"
  echo "The receipt the printer drew: ${receipt:-none (see above)}"
  ;;
window) exec build/default/portwise/portwise ;;
cli)
  shift
  exec build/default/portwise/portwise-cli "$@"
  ;;
*) exec build/default/portwise/portwise-cli "$@" ;;
esac
