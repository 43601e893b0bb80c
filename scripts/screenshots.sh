#!/usr/bin/env bash
# Takes the README's screenshots of the real Portwise window, in English and in Chinese, in the
# sandbox: the demo scenario (open the demo port, Print Test, the echo coming back) under Xvfb,
# the two cycle pages in use (Multiple "YES" with ports or printer slots ticked; nothing is
# sent), and answers shown with their times and captured, then the port lost while Reconnect
# waits, rendered offscreen by the window tests' picture taker.
# Optional argument: the folder to write them to (default docs/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs}")
mkdir -p "$out"
cmake --build --preset default --target portwise test_portwise_window >/dev/null
scripts/sandbox.sh env LANG=C.UTF-8 scripts/portwise-demo.sh --shot "$out/portwise-en.png"
scripts/sandbox.sh env LANG=zh_CN.UTF-8 scripts/portwise-demo.sh --shot "$out/portwise-zh.png"

work=$(mktemp -d /tmp/portwise-shots.XXXX)
trap 'rm -rf "$work"' EXIT
for lang in en zh; do
  locale=C.UTF-8
  [ "$lang" = zh ] && locale=zh_CN.UTF-8
  scripts/sandbox.sh env LANG="$locale" QT_QPA_PLATFORM=offscreen PORTWISE_SHOTS_DIR="$work" \
    PORTWISE_SHOTS_SUFFIX="-$lang" build/default/tests/portwise/test_portwise_window \
    --gtest_filter=WindowShots.* >/dev/null
  cp "$work/portwise-com-cycle-$lang.png" "$work/portwise-net-cycle-$lang.png" \
    "$work/portwise-times-$lang.png" "$work/portwise-lost-$lang.png" "$out/"
done
ls "$out"/portwise-*.png
