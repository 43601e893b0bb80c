#!/usr/bin/env bash
# Runs a command in private network and mount namespaces: only loopback is up, so nothing can
# reach another network, and /dev/ttyS* are covered by /dev/null so the machine's console port
# can never be opened by mistake.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
exec unshare -n -m --propagation private -- bash -c '
  set -e
  ip link set lo up
  for p in /dev/ttyS*; do [ -e "$p" ] && mount --bind /dev/null "$p"; done
  exec "$@"' sandbox "$@"
