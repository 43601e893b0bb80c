#!/usr/bin/env bash
# Installs what is needed, builds, and runs the whole test suite inside the sandbox:
# every test in the default build, and the link engine's tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"

status=0
scripts/sandbox.sh ctest --preset default -j "$jobs" || status=1
# gcc's ThreadSanitizer cannot map its shadow memory with full address-space randomisation.
scripts/sandbox.sh setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs" || status=1
exit $status
