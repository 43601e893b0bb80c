#!/usr/bin/env bash
# Shows Portwise working without a printer: the virtual receipt printer (portwise-printer) is its
# first serial port, and, where port 80 may be bound on a loopback address, also the network
# printer whose address is in the address field. Every receipt the printer gets is rendered to a
# PNG whose path it prints. Discovery and the settings file use temp folders, so no port of this
# machine is touched and your own settings stay as they are.
#
#   scripts/portwise-demo.sh                  with a display: the window, for you to use
#   scripts/portwise-demo.sh --shot FILE      no display needed: runs the window under Xvfb,
#                                             opens the port, presses Print Test, saves a
#                                             screenshot of the window to FILE and prints the
#                                             receipt the printer rendered
#   --answers                                 the printer answers as a printer does (status and
#                                             identity queries only) instead of echoing every
#                                             byte back, which is what makes the demo show a
#                                             reply to plain text
# Environment: LANG picks the language (zh_CN.UTF-8 for Chinese), QT_SCALE_FACTOR the scale,
# PORTWISE_RECEIPTS where receipts go (default ~/.cache/portwise/receipts).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default/portwise
for p in portwise portwise-printer; do
  [ -x "$bin/$p" ] || { echo "build $p first (cmake --build --preset default)" >&2; exit 1; }
done

shot=""
echo_mode=(--echo)
while [ $# -gt 0 ]; do
  case "$1" in
  --shot) shot=$(realpath -m "${2:?--shot needs a file name}"); shift 2 ;;
  --answers) echo_mode=(); shift ;;
  *) echo "usage: $0 [--shot FILE] [--answers]" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/portwise-demo.XXXX)
pids=()
cleanup() {
  # SIGTERM lets the printer draw what still waits and print its summary.
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/sys/class/tty" "$work/dev" "$work/settings"
# Qt wants a private runtime folder; a root shell or a sandbox often has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
fi
log="$work/printer.log"

# Starts the printer with the given extra arguments; true once it says it is ready.
start_printer() {
  local args=(--link "$work/printer" "${echo_mode[@]}" "$@")
  [ -n "${PORTWISE_RECEIPTS:-}" ] && args+=(--out "$PORTWISE_RECEIPTS")
  "$bin/portwise-printer" "${args[@]}" >"$log" 2>>"$work/printer.err" &
  printer=$!
  for _ in $(seq 100); do
    grep -qx ready "$log" && { pids+=("$printer"); return 0; }
    kill -0 "$printer" 2>/dev/null || break
    sleep 0.1
  done
  kill "$printer" 2>/dev/null || true
  wait "$printer" 2>/dev/null || true
  return 1
}

# The network printer needs its web server on port 80 (Portwise probes it before connecting):
# only root may bind it, and another server may hold it. Without it, the pty printer alone.
address=""
if [ "$(id -u)" -eq 0 ] && start_printer --pty --tcp 127.0.0.5; then
  address=127.0.0.5
elif ! start_printer --pty; then
  cat "$log" "$work/printer.err" >&2
  exit 1
fi
port=$(sed -n 's/^link //p' "$log")
receipts=$(sed -n 's/^out //p' "$log")

# Lines 1 to 3 of the settings file: the printer's port selected, 9600 8N1, and its address.
printf '%s\n9600,N,8,1, 0\n%s\n' "$port" "${address:-127.0.0.5}" >"$work/settings/Portwise.ini"

export PORTWISE_EXTRA_PORTS="$port"
export PORTWISE_SYSFS_ROOT="$work/sys" PORTWISE_DEV_ROOT="$work/dev"
export PORTWISE_SETTINGS_DIR="$work/settings"

if [ -z "$shot" ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: use $0 --shot FILE for a screenshot of the demo." >&2
    exit 1
  fi
  echo "Portwise on the virtual printer at $port${address:+ and at $address (Ethernet)}."
  echo "Open the port and press Print Test, or Cut Paper on the Others page: each receipt is"
  echo "drawn into $receipts, and its path shows here."
  tail -n +1 -f --pid="$printer" "$log" | grep --line-buffered '^receipt ' &
  pids+=($!)
  "$bin/portwise"
  exit 0
fi

# No display needed: the same scenario on a virtual X server, driven by the keyboard as a user
# would: Space on the focused Open button, then Tab to Print Test and Space.
cat >"$work/drive.sh" <<'DRIVE'
set -eu
noise=$3
# Without a window manager X reports the focus as PointerRoot (window 1), and libxdo warns
# "XGetInputFocus returned the focused window of 1. This is likely a bug in the X server." on
# every key: harmless here, so left out; anything else xdotool says still shows.
xdo() {
  local rc=0
  xdotool "$@" 2>"$noise" || rc=$?
  grep -v '^XGetInputFocus returned the focused window' "$noise" >&2 || true
  return "$rc"
}
"$1" &
app=$!
win=$(xdotool search --sync --onlyvisible --name '^Portwise' | head -1)
sleep 1
xdo key --window "$win" space
sleep 0.5
# From the Open button: receive pane, page tabs, HEX Show, Time, Pause, Clear, Modify, Save,
# Capture to file, Reconnect, HEX Send, Auto Send, interval, Hidden, Help, Print Test (the
# port's settings are disabled now).
for _ in $(seq 16); do xdo key --window "$win" Tab; done
xdo key --window "$win" space
sleep 1.5
import -window "$win" "$2"
kill "$app"
wait "$app" 2>/dev/null || true
DRIVE
xvfb-run -a -s "-screen 0 2600x2000x24" bash "$work/drive.sh" "$bin/portwise" "$shot" "$work/noise"
echo "$shot"
# Print Test ends its receipt by the printer's silence (a second without bytes).
for _ in $(seq 100); do
  grep -q '^receipt ' "$log" && break
  sleep 0.1
done
grep '^receipt ' "$log" || echo "The printer rendered no receipt." >&2
