#!/usr/bin/env bash
# Builds the programs if needed and starts TOLVER in the data directory
# (default: data/ beside the sources, which git ignores).
# Usage: scripts/run.sh [DATA_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="${1:-$root/data}"
"$root/scripts/deps.sh"
if [ ! -f "$root/build/CMakeCache.txt" ]; then
  tests=OFF
  [ -f /usr/include/gtest/gtest.h ] && tests=ON
  cmake -S "$root" -B "$root/build" -DMORVA_TESTS=$tests >/dev/null
fi
cmake --build "$root/build" --target TOLVER TOLVERM -j"$(nproc)" >/dev/null
mkdir -p "$data"
cd "$data"
exec "$root/build/TOLVER"
