#!/usr/bin/env bash
# Builds the programs if needed and starts TOLVER in the data directory
# (default: data/ beside the sources, whose files git ignores but for the
# table of yearly returns built into the programs).
# Usage: scripts/run.sh [DATA_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="${1:-$root/data}"
"$root/scripts/deps.sh"
# A build is due when a program is missing or a source is newer than it; it
# then says so and shows its progress on standard error. Otherwise the quiet
# check below finds nothing to do and the program starts at once.
build_due=""
for program in TOLVER TOLVERM; do
  if [ ! -f "$root/build/CMakeCache.txt" ] || [ ! -x "$root/build/$program" ]; then
    build_due="Building TOLVER and TOLVERM (first run only)..."
  elif [ -z "$build_due" ] && [ -n "$(find "$root/CMakeLists.txt" "$root/src" -newer "$root/build/$program" -print -quit)" ]; then
    build_due="Building TOLVER and TOLVERM..."
  fi
done
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  tests=OFF
  [ -f /usr/include/gtest/gtest.h ] && tests=ON
  echo "$build_due" >&2
  cmake -S "$root" -B "$root/build" -DMORVA_TESTS=$tests >&2
elif [ -n "$build_due" ]; then
  echo "$build_due" >&2
fi
if [ -n "$build_due" ]; then
  cmake --build "$root/build" --target TOLVER TOLVERM -j"$(nproc)" >&2
else
  cmake --build "$root/build" --target TOLVER TOLVERM -j"$(nproc)" >/dev/null
fi
# Made as TOLVER --data-dir makes it: mode 0700, as is each missing
# directory on its way; one already there keeps its mode.
(umask 077 && mkdir -p "$data")
cd "$data"
exec "$root/build/TOLVER"
