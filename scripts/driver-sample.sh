#!/usr/bin/env bash
# Prints the sample receipt PDF (tests/data/driver_receipt.pdf) the way a shop owner does: a
# private cupsd whose ServerBin holds the build's filters, setwell-cli installing the 80 mm
# series on portwise-printer's loopback print port, and lp. Keeps the receipt portwise-printer
# draws as docs/driver-receipt.png (the README shows it).
#   scripts/driver-sample.sh              the picture for the README
#   scripts/driver-sample.sh --reference  also the tests' reference, tests/data/driver_receipt_80.png
#   scripts/driver-sample.sh --pdf        first makes the PDF again from its PostScript source
# Needs a build: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/.."
reference=""
for arg in "$@"; do
  case "$arg" in
    --reference) reference=1 ;;
    --pdf) ps2pdf tests/data/driver_receipt.ps tests/data/driver_receipt.pdf ;;
    *) echo "usage: $0 [--reference] [--pdf]" >&2; exit 2 ;;
  esac
done
exec scripts/sandbox.sh env REFERENCE="$reference" bash -c '
  set -euo pipefail
  work=$(mktemp -d)
  chmod 755 "$work"
  pids=()
  cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do
      for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    done
    rm -rf "$work"
  }
  trap cleanup EXIT
  scripts/private-cupsd.sh "$work/cups" > "$work/cupsd.txt"
  eval "$(head -1 "$work/cupsd.txt")"
  pids+=("$(sed -n "s/^cupsd pid //p" "$work/cupsd.txt")")
  build/default/portwise/portwise-printer --tcp 127.0.77.9 --web-port 0 --flush-after 0 \
    --out "$work/out" > "$work/printer.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -qx ready "$work/printer.log" && break; sleep 0.1; done
  build/default/setwell/setwell-cli install --series 80 --port "socket://127.0.77.9:9100/?snmp=false"
  lp -d 80mm_Series_Printer tests/data/driver_receipt.pdf
  for _ in $(seq 600); do grep -q "^receipt 1 " "$work/printer.log" && break; sleep 0.1; done
  grep "^receipt 1 " "$work/printer.log"
  mkdir -p docs
  cp "$work/out/receipt-0001.png" docs/driver-receipt.png
  echo docs/driver-receipt.png
  if [ -n "$REFERENCE" ]; then
    cp "$work/out/receipt-0001.png" tests/data/driver_receipt_80.png
    echo tests/data/driver_receipt_80.png
  fi
'
