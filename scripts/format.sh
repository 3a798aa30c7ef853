#!/usr/bin/env bash
# Checks that every C++ file of the project follows .clang-format; with
# --fix, formats them in place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(find src tests fuzz -name '*.cc' -o -name '*.h' | sort)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/morva-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/morva-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  rm -f /tmp/morva-format.$$
  echo "format: run scripts/format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/morva-format.$$
