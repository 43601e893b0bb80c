#!/usr/bin/env bash
# Installs what is needed, checks the format of the changed files, builds, and runs the whole
# test suite inside the sandbox: every test in the default build (built with warnings as
# errors: the maintainer preset, same tree), every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the link engine's and the cycle run control's tests under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh

jobs=$(nproc)
for preset in maintainer asan tsan; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

status=0
scripts/sandbox.sh ctest --preset default -j "$jobs" || status=1
scripts/sandbox.sh ctest --preset asan -j "$jobs" || status=1
# gcc's ThreadSanitizer cannot map its shadow memory with full address-space randomisation.
scripts/sandbox.sh setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs" || status=1
exit $status
