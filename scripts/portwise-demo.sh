#!/usr/bin/env bash
# Shows Portwise working without a printer: a socat pty pair is its first (and only) serial
# port, and a responder on the far end echoes what it gets. Discovery and the settings file use
# temp folders, so no port of this machine is touched and your own settings stay as they are.
#
#   scripts/portwise-demo.sh                  with a display: the window, for you to use
#   scripts/portwise-demo.sh --shot FILE      no display needed: runs the window under Xvfb,
#                                             opens the port, presses Print Test and saves a
#                                             screenshot of the window to FILE
# Environment: LANG picks the language (zh_CN.UTF-8 for Chinese), QT_SCALE_FACTOR the scale.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/portwise/portwise
[ -x "$bin" ] || { echo "build portwise first (cmake --build --preset default)" >&2; exit 1; }

shot=""
if [ "${1:-}" = "--shot" ]; then
  shot=$(realpath -m "${2:?--shot needs a file name}")
elif [ $# -gt 0 ]; then
  echo "usage: $0 [--shot FILE]" >&2
  exit 2
fi

work=$(mktemp -d /tmp/portwise-demo.XXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/sys/class/tty" "$work/dev" "$work/settings" "$work/saves"

socat pty,raw,echo=0,link="$work/printer" pty,raw,echo=0,link="$work/far-end" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/printer" ] && [ -e "$work/far-end" ] && break; sleep 0.05; done
python3 scripts/echo-responder.py "$work/far-end" &
pids+=($!)

export PORTWISE_EXTRA_PORTS="$work/printer"
export PORTWISE_SYSFS_ROOT="$work/sys" PORTWISE_DEV_ROOT="$work/dev"
export PORTWISE_SETTINGS_DIR="$work/settings"

if [ -z "$shot" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: use $0 --shot FILE for a screenshot of the demo." >&2
    exit 1
  fi
  echo "Portwise on the demo port $work/printer (a responder echoes what you send)."
  "$bin"
  exit 0
fi

# No display needed: the same scenario on a virtual X server, driven by the keyboard as a user
# would: Space on the focused Open button, then Tab to Print Test and Space.
cat > "$work/drive.sh" <<'DRIVE'
set -eu
"$1" &
app=$!
win=$(xdotool search --sync --onlyvisible --name '^Portwise' | head -1)
sleep 1
xdotool key --window "$win" space
sleep 0.5
# From the Open button: receive pane, page tabs, HEX Show, Pause, Clear, Modify, Save, HEX
# Send, Auto Send, interval, Hidden, Help, Print Test (the port's settings are disabled now).
for _ in $(seq 13); do xdotool key --window "$win" Tab; done
xdotool key --window "$win" space
sleep 1.5
import -window "$win" "$2"
kill "$app"
wait "$app" 2>/dev/null || true
DRIVE
xvfb-run -a -s "-screen 0 2600x2000x24" bash "$work/drive.sh" "$bin" "$shot"
echo "$shot"
