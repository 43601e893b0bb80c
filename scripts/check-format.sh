#!/usr/bin/env bash
# Fails when a C or C++ file changed since BASE is not as clang-format (.clang-format) leaves it.
# BASE: the first argument, else FORMAT_BASE, else where this branch left main, else the
# previous commit. Files nobody changed are not judged, so an older file's style never blocks.
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-${FORMAT_BASE:-}}
if [ -z "$base" ]; then
  base=$(git merge-base HEAD main 2>/dev/null || true)
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse --verify -q HEAD~1 || git hash-object -t tree /dev/null)
  fi
fi

mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- \
  '*.h' '*.hh' '*.hpp' '*.c' '*.cc' '*.cpp' ':!tests/data/**')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C or C++ file changed since $base"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: run clang-format -i on the files above" >&2
  exit 1
fi
echo "check-format: ${#files[@]} changed files formatted"
