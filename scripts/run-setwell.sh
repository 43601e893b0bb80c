#!/usr/bin/env bash
# Runs the Setwell wizard. By default against a private cupsd (the distribution's own policy,
# reached through its own socket) with a printer on a loopback socket, inside the sandbox, so
# the whole wizard can be walked and a queue seen to appear without touching the system's CUPS.
#
#   scripts/run.sh setwell                  the wizard on your display (Xvfb when there is none:
#                                           it then walks itself through by keyboard and saves
#                                           screenshots)
#   scripts/run.sh setwell --screenshots DIR [--lang zh_CN] [--scale 2]
#                                           the walk on Xvfb, screenshots into DIR
#   scripts/run.sh setwell --system         the wizard on the system's CUPS (needs the rights:
#                                           it offers to start again through pkexec)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ -z "${SETWELL_IN_SANDBOX:-}" ]; then
  # The sandbox (private network and mount namespaces) needs root, as the tests do.
  if [ "$(id -u)" -ne 0 ] && [ "${1:-}" != --system ]; then
    exec sudo --preserve-env=DISPLAY,XAUTHORITY,LANG,LANGUAGE "$0" "$@"
  fi
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target setwell setwell-cli rastertosetwell texttosetwell >/dev/null
  if [ "${1:-}" = --system ]; then
    shift
    exec build/default/setwell/setwell "$@"
  fi
  SETWELL_IN_SANDBOX=1 exec scripts/sandbox.sh "$0" "$@"
fi

shots=""
lang=""
scale=""
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshots) shots=$(realpath -m "$2"); shift 2 ;;
    --lang) lang=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d /tmp/setwell-run.XXXXXX)
# cupsd's helpers run as lp and must reach the driver store inside it.
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # cupsd is not this shell's child: wait until it has gone before its folder goes.
  for p in "${pids[@]}"; do
    for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

scripts/private-cupsd.sh "$work/cups" > "$work/cupsd.txt"
eval "$(head -1 "$work/cupsd.txt")"
pids+=("$(sed -n 's/^cupsd pid //p' "$work/cupsd.txt")")

# The loopback printer: whatever is printed to it lands in a file.
printer=127.0.77.1:9100
socat -u "TCP-LISTEN:9100,bind=127.0.77.1,reuseaddr,fork" "OPEN:$work/printed.bin,creat,append" &
pids+=($!)
export SETWELL_EXTRA_PORTS="socket://$printer/?snmp=false"
[ -n "$lang" ] && { export LANG="$lang.UTF-8" LANGUAGE=""; unset LC_ALL LC_MESSAGES; }
[ -n "$scale" ] && export QT_SCALE_FACTOR="$scale"
wizard=$root/build/default/setwell/setwell

report() {
  echo
  echo "Printers in the private CUPS:"
  LC_ALL=C lpstat -v 2>/dev/null || echo "  (none)"
  LC_ALL=C lpstat -d 2>/dev/null || true
  if LC_ALL=C lpstat -v 2>/dev/null | grep -q .; then
    queue=$(LC_ALL=C lpstat -v | sed -n '1s/^device for \([^:]*\):.*/\1/p')
    printf 'Setwell test print\r\n' > "$work/test.txt"
    lp -d "$queue" "$work/test.txt" >/dev/null
    for _ in $(seq 100); do [ -s "$work/printed.bin" ] && break; sleep 0.1; done
    echo "A test job to $queue reached the printer on $printer as:"
    od -c "$work/printed.bin" | head -5
  fi
}

if [ -z "$shots" ] && [ -n "${DISPLAY:-}" ]; then
  "$wizard"
  report
  exit 0
fi

# No display, or screenshots asked for: Xvfb, and the wizard walks itself through by keyboard.
[ -n "$shots" ] || shots=$root/build/setwell-screenshots
mkdir -p "$shots"
suffix=${lang:-en}${scale:+-x$scale}
Xvfb :77 -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=:77
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

shot() { # NAME: the whole screen, trimmed to the windows on it
  sleep 0.8
  import -window root -trim +repage "$shots/$1-$suffix.png"
  echo "$shots/$1-$suffix.png"
}
keys() { sleep 0.5; xdotool key --delay 150 "$@"; }
wait_window() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --class setwell >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the wizard did not appear" >&2
  return 1
}
walk_to_model_page() {
  "$wizard" &
  wizard_pid=$!
  wait_window
  sleep 2 # the look at the print system
}

echo "Screenshots:"
# First run: licence, model page, port page, installation, result.
walk_to_model_page
shot 1-licence
keys space
shot 2-licence-agreed
keys Return space
shot 3-model
keys Return
shot 4-port
# The loopback printer is the last port in the list.
keys End
shot 5-port-chosen
keys Return
shot 6-result
keys Return
wait "$wizard_pid" || true
# Second run: the earlier installation is found; Delete, then Install.
walk_to_model_page
keys space Return Return
shot 7-prompt
keys shift+Tab shift+Tab space
sleep 2
shot 8-prompt-deleted
keys Return
shot 9-port-again
keys End Return
shot 10-result-again
keys Return
wait "$wizard_pid" || true
report
