#!/usr/bin/env bash
# Makes the README's soak report with the real programs in the sandbox: three portwise-printers
# on ptys (the second in paper end), portwise-cli cycle with --identify and --report, the third
# printer stopped after the twelfth cycle (its port is taken away); then Debian's Chromium opens
# report.html headless and takes its screenshot.
# Optional argument: the folder for the report and docs/soak-report.png's copy (default docs/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
cmake --build --preset default --target portwise-cli portwise-printer >/dev/null
work=$(mktemp -d /tmp/portwise-report.XXXX)
trap 'rm -rf "$work"' EXIT
scripts/sandbox.sh bash -s "$work" "$out" <<'SCRIPT'
set -euo pipefail
work=$1 out=$2
bin=build/default/portwise
pids=()
for i in 0 1 2; do
  extra=()
  [ "$i" = 1 ] && extra=(--paper-end)
  "$bin/portwise-printer" --link "$work/printer$i" --no-render --out "$work/out$i" "${extra[@]}" \
    >"$work/printer$i.log" 2>&1 &
  pids+=($!)
done
for i in 0 1 2; do
  for _ in $(seq 100); do grep -qx ready "$work/printer$i.log" && break; sleep 0.1; done
done
"$bin/portwise-cli" cycle --serial "$work/printer0,$work/printer1,$work/printer2" \
  --settings 115200,N,8,1 --repeat 100 --interval 100 --identify --newline \
  --report "$work/report" "Soak test of the batch" >"$work/cli.out" 2>&1 &
cli=$!
for _ in $(seq 300); do [ "$(grep -c '^Cycle' "$work/cli.out" || true)" -ge 12 ] && break; sleep 0.1; done
kill "${pids[2]}"
wait "$cli" || true
kill "${pids[0]}" "${pids[1]}"
wait "${pids[@]}" 2>/dev/null || true
chromium --headless=new --no-sandbox --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/chromium" --window-size=1600,900 \
  --screenshot="$out/soak-report.png" "file://$work/report/report.html" >/dev/null 2>&1
SCRIPT
echo "$out/soak-report.png"
