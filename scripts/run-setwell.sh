#!/usr/bin/env bash
# Runs the Setwell wizard. By default against a private cupsd (the distribution's own policy,
# reached through its own socket) with printers on loopback sockets, inside the sandbox, so the
# whole wizard can be walked and a queue seen to appear without touching the system's CUPS.
#
#   scripts/run.sh setwell                  the wizard on your display (Xvfb when there is none:
#                                           it then walks itself through by keyboard and saves
#                                           screenshots)
#   scripts/run.sh setwell --screenshots DIR [--lang zh_CN] [--scale 2]
#                                           the walk on Xvfb, screenshots into DIR
#   scripts/run.sh setwell --system         the wizard on the system's CUPS (needs the rights:
#                                           it offers to start again through pkexec)
#
# The walk ends with status 0 when every step did what it should; otherwise it names the step
# that failed and why, and ends with status 1.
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
  cmake --build --preset default --target setwell setwell-cli rastertosetwell texttosetwell pdftosetwell imagetosetwell \
    portwise-printer >/dev/null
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

fail() { # STEP REASON...: the walk stops here, saying why
  echo "setwell walk failed: $*" >&2
  exit 1
}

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
cupsd_pid=$(sed -n 's/^cupsd pid //p' "$work/cupsd.txt")
[ -n "$cupsd_pid" ] || fail "the private cupsd did not start"
pids+=("$cupsd_pid")
eval "$(head -1 "$work/cupsd.txt")"
[ -S "$CUPS_SERVER" ] || fail "the private cupsd does not listen on $CUPS_SERVER"
store=$CUPS_DATADIR/model/setwell

# The loopback printers: portwise-printer, which answers the driver's questions as a receipt
# printer does (so a test receipt is confirmed printed); the bytes of all its receipts land in
# one file. The first is offered in the port list; the second is typed in ("Network
# printer...") on the second walk.
printer=127.0.77.1:9100
typed=127.0.77.2
for n in 1 2; do
  "$root/build/default/portwise/portwise-printer" --tcp "127.0.77.$n" --web-port 0 --flush-after 0 \
    --no-render --out "$work/out-$n" >"$work/printer-$n.log" 2>&1 &
  pids+=($!)
done
printed() { # N: the bytes printer N received, all receipts together
  cat "$work/out-$1"/receipt-*.bin 2>/dev/null || true
}
export SETWELL_EXTRA_PORTS="socket://$printer/?snmp=false"
[ -n "$lang" ] && { export LANG="$lang.UTF-8" LANGUAGE=""; unset LC_ALL LC_MESSAGES; }
[ -n "$scale" ] && export QT_SCALE_FACTOR="$scale"
wizard=$root/build/default/setwell/setwell

report() {
  echo
  echo "Printers in the private CUPS:"
  LC_ALL=C lpstat -v 2>/dev/null || echo "  (none)"
  LC_ALL=C lpstat -d 2>/dev/null || true
  for n in 1 2; do
    [ -n "$(printed $n | head -c 1)" ] || continue
    echo "The printer on 127.0.77.$n:9100 received (the start):"
    printed $n | od -c | head -4
  done
}

if [ -z "$shots" ] && [ -n "${DISPLAY:-}" ]; then
  status=0
  "$wizard" || status=$?
  report
  exit "$status"
fi

# No display, or screenshots asked for: Xvfb, and the wizard walks itself through by keyboard.
[ -n "$shots" ] || shots=$root/build/setwell-screenshots
mkdir -p "$shots"
suffix=${lang:-en}${scale:+-x$scale}
# Xvfb picks a free display and writes its number once it takes connections; -noreset keeps it
# up when the first wizard (its last client then) ends.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended at its start: $(tail -3 "$work/xvfb.log")"
  sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb gave no display within 10 seconds"
export DISPLAY=:$(head -1 "$work/display")
xdpyinfo >/dev/null 2>&1 || fail "cannot connect to the display $DISPLAY"

# The windows' titles in the language of the walk.
if [ "${lang:-}" = zh_CN ]; then
  t_wizard=打印机驱动程序 t_success=成功 t_receipt=测试小票 t_network=网络打印机
else
  t_wizard="Printer Driver Setup" t_success=OK t_receipt="Test receipt" t_network="Network printer"
fi

shot() { # NAME: the whole screen, trimmed to the windows on it
  sleep 0.5
  import -window root -trim +repage "$shots/$1-$suffix.png" ||
    fail "$1: the screenshot could not be taken"
  echo "$shots/$1-$suffix.png"
}
keys() { sleep 0.3; xdotool key --delay 150 "$@"; }
windows() { # TITLE: how many of the wizard's windows with that title are shown
  local id count=0
  # Compared here: xdotool's own search does not match titles outside Latin-1.
  for id in $(xdotool search --onlyvisible --class setwell 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && count=$((count + 1))
  done
  echo "$count"
}
wait_windows() { # TITLE COUNT STEP: until COUNT windows with that title show (15 s at most)
  for _ in $(seq 150); do
    [ "$(windows "$1")" -eq "$2" ] && { sleep 0.3; return 0; }
    if ! kill -0 "$wizard_pid" 2>/dev/null; then
      local status=0
      wait "$wizard_pid" || status=$?
      fail "$3: the wizard ended (status $status) instead"
    fi
    sleep 0.1
  done
  fail "$3: expected $2 window(s) \"$1\", found $(windows "$1")"
}
requests() { # how many CUPS-Get-Devices requests cupsd has answered (a 401 asks to retry)
  grep 'CUPS-Get-Devices' "$work/cups/log/access_log" 2>/dev/null | grep -vc '" 401 ' || true
}
start_wizard() { # STEP REQUESTS [COMMAND PREFIX...]: the wizard, once its look at the ports
  local step=$1 expected=$2 before   # (REQUESTS answered by cupsd) has ended
  shift 2
  before=$(requests)
  "$@" "$wizard" &
  wizard_pid=$!
  wait_windows "$t_wizard" 1 "$step"
  for _ in $(seq 300); do
    [ "$(requests)" -ge $((before + expected)) ] && break
    sleep 0.1
  done
  [ "$(requests)" -ge $((before + expected)) ] || fail "$step: the wizard did not ask for the ports"
  sleep 0.5
}
wizard_ends() { # STEP: the wizard has ended, and well
  for _ in $(seq 150); do kill -0 "$wizard_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$wizard_pid" 2>/dev/null && fail "$1: the wizard is still open"
  local status=0
  wait "$wizard_pid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: the wizard ended with status $status"
}
queues() { LC_ALL=C lpstat -v 2>/dev/null | sed -n 's/^device for \([^:]*\):.*/\1/p' | sort | xargs; }

echo "Screenshots:"
# Without the rights (as the user nobody): the licence page says so and offers the restart.
# (One request, refused: no network search follows.)
start_wizard "without the rights" 1 setpriv --reuid=65534 --regid=65534 --clear-groups --
shot 1-licence-no-rights
keys Escape
wizard_ends "without the rights"

# First run: licence, model page, port page, installation, result, test receipt.
# (The local ports, then the network search.)
start_wizard "first run" 2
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
wait_windows "$t_success" 1 "first installation"
shot 6-result
keys alt+p
wait_windows "$t_receipt" 1 "first test receipt"
shot 6-test-receipt
keys Return
wizard_ends "first run"
[ "$(queues)" = 80mm_Series_Printer ] || fail "first run: the queues are \"$(queues)\""
printed 1 | grep -q "Setwell test receipt" ||
  fail "first run: the test receipt did not reach the printer on $printer"

# Second run: the earlier installation is found; Delete, Install, a printer typed in.
start_wizard "second run" 2
keys space Return Return
wait_windows "$t_wizard" 2 "the earlier installation's prompt"
shot 7-prompt
keys shift+Tab shift+Tab space
for _ in $(seq 150); do [ -e "$store/VK300EN.ppd" ] || break; sleep 0.1; done
[ -e "$store/VK300EN.ppd" ] && fail "Delete: the driver is still in the store"
[ -z "$(queues)" ] || fail "Delete: the queues \"$(queues)\" are left"
shot 8-prompt-deleted
keys Return
wait_windows "$t_wizard" 1 "Install after Delete"
shot 9-port-again
keys Tab space
wait_windows "$t_network" 1 "Network printer..."
sleep 0.3
xdotool type --delay 50 "$typed"
shot 10-network
keys Return
wait_windows "$t_network" 0 "the typed printer's check"
keys Return
wait_windows "$t_success" 1 "second installation"
shot 11-result-again
keys Return
wizard_ends "second run"
[ "$(queues)" = 80mm_Series_Printer ] || fail "second run: the queues are \"$(queues)\""
LC_ALL=C lpstat -v | grep -q "socket://$typed:9100" ||
  fail "second run: the printer is not on the typed address $typed"
report
