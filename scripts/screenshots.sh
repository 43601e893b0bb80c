#!/usr/bin/env bash
# Takes the README's screenshots of the real Portwise window: the demo scenario (open the demo
# port, Print Test, the echo coming back) in English and in Chinese, under Xvfb, in the sandbox.
# Optional argument: the folder to write them to (default docs/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
cmake --build --preset default --target portwise >/dev/null
scripts/sandbox.sh env LANG=C.UTF-8 scripts/portwise-demo.sh --shot "$out/portwise-en.png"
scripts/sandbox.sh env LANG=zh_CN.UTF-8 scripts/portwise-demo.sh --shot "$out/portwise-zh.png"
