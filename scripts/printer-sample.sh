#!/usr/bin/env bash
# Prints the sample receipt on the real portwise-printer through the real portwise-cli, inside
# the sandbox, and keeps the picture: docs/printer-receipt.png (the README shows it).
# Needs a build: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/sandbox.sh bash -c '
  set -euo pipefail
  bin=build/default/portwise
  work=$(mktemp -d)
  trap "rm -rf \"$work\"" EXIT
  python3 scripts/printer-sample-receipt.py "$work/sample.bin"
  "$bin/portwise-printer" --link "$work/printer" --out "$work/out" >"$work/log" 2>&1 &
  printer=$!
  for _ in $(seq 100); do grep -qx ready "$work/log" && break; sleep 0.1; done
  "$bin/portwise-cli" send "$work/printer" --file "$work/sample.bin" >/dev/null
  for _ in $(seq 100); do grep -q "^receipt 1 " "$work/log" && break; sleep 0.1; done
  kill "$printer"; wait "$printer" || true
  grep "^receipt 1 " "$work/log"
  mkdir -p docs
  cp "$work/out/receipt-0001.png" docs/printer-receipt.png
  echo "docs/printer-receipt.png"
'
