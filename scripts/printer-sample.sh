#!/usr/bin/env bash
# Prints the sample receipt and the golden corpus (one receipt for every family of commands) on
# the real portwise-printer through the real portwise-cli, inside the sandbox, and keeps the
# pictures the README shows: docs/printer-receipt.png and docs/printer/NAME.png.
# Needs a build: cmake --preset default && cmake --build --preset default
set -euo pipefail
cd "$(dirname "$0")/.."
exec scripts/sandbox.sh bash -c '
  set -euo pipefail
  bin=build/default/portwise
  work=$(mktemp -d)
  trap "rm -rf \"$work\"" EXIT
  python3 scripts/printer-sample-receipt.py "$work/sample.bin"
  python3 scripts/printer-corpus.py "$work/corpus"
  "$bin/portwise-printer" --link "$work/printer" --out "$work/out" >"$work/log" 2>&1 &
  printer=$!
  for _ in $(seq 100); do grep -qx ready "$work/log" && break; sleep 0.1; done
  jobs=(sample text code-pages barcodes qr-and-barcode codes-2d pictures)
  n=0
  mkdir -p docs/printer
  for job in "${jobs[@]}"; do
    n=$((n + 1))
    file="$work/corpus/$job.bin"
    [ "$job" = sample ] && file="$work/sample.bin"
    "$bin/portwise-cli" send "$work/printer" --file "$file" >/dev/null
    for _ in $(seq 100); do grep -q "^receipt $n " "$work/log" && break; sleep 0.1; done
    png=$(printf "%s/out/receipt-%04d.png" "$work" "$n")
    if [ "$job" = sample ]; then
      cp "$png" docs/printer-receipt.png
      echo docs/printer-receipt.png
    else
      cp "$png" "docs/printer/$job.png"
      echo "docs/printer/$job.png"
    fi
  done
  kill "$printer"; wait "$printer" || true
  grep "^receipt " "$work/log"
'
