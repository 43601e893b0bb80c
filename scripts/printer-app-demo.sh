#!/usr/bin/env bash
# The printer application end to end, inside scripts/sandbox.sh: portwise-printer as the
# receipt printer on a loopback address, setwell-printer-app with it as its printer, a private
# cupsd with a driverless queue on the application (lpadmin -m everywhere), and a PDF receipt
# printed through it. Prints the path of the receipt picture the printer drew.
# The application's state, spool and socket go to tmpfs mounts of this namespace only.
set -euo pipefail
cd "$(dirname "$0")/.."
B=$PWD/build/default
W=$(mktemp -d /tmp/printer-app-demo.XXXX)
chmod 755 "$W" # cupsd runs filters and backends as lp
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT
mount -t tmpfs none /run && mount -t tmpfs none /var/lib && mount -t tmpfs none /var/spool

"$B/portwise/portwise-printer" --tcp 127.0.77.1 --web-port 0 --flush-after 0 --out "$W/receipts" \
  >"$W/printer.log" 2>&1 &
pids+=($!)
"$B/setwell/printerapp/setwell-printer-app" server -o server-port=8631 -o log-file="$W/app.log" \
  -o log-level=info &
pids+=($!)
for _ in $(seq 100); do
  grep -q '^ready' "$W/printer.log" 2>/dev/null && (exec 3<>/dev/tcp/127.0.0.1/8631) 2>/dev/null && break
  sleep 0.1
done
"$B/setwell/printerapp/setwell-printer-app" add -d receipt -m setwell_80mm \
  -v socket://127.0.77.1:9100
echo "The application: http://localhost:8631/ (printer: ipp://localhost:8631/ipp/print/receipt)"

eval "$(scripts/private-cupsd.sh "$W/cups" | tee /dev/stderr | sed -n 's/^export /export /p')"

lpadmin -p shop -E -v ipp://localhost:8631/ipp/print/receipt -m everywhere
lp -d shop tests/data/driver_receipt.pdf
for _ in $(seq 600); do
  grep -q ' -> .*\.png$' "$W/printer.log" && break
  sleep 0.1
done
receipt=$(grep ' -> .*\.png$' "$W/printer.log" | head -1 | sed 's/.* -> //')
echo "The receipt the printer drew: ${receipt:-none (see $W/app.log)}"
kill "$(pgrep -n -f "$W/cups/etc/cupsd.conf")" 2>/dev/null || true
