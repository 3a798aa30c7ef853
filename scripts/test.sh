#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the market paths' tests
# under ThreadSanitizer; then the libFuzzer targets for a bounded time each.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" tests
# Every C++ file follows .clang-format.
"$root/scripts/format.sh"
jobs="$(nproc)"
cmake -S "$root" -B "$root/build" -DMORVA_TESTS=ON
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs" </dev/null
cmake -S "$root" -B "$root/build-sanitize" -DMORVA_TESTS=ON -DMORVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j"$jobs" </dev/null

# The market paths' threads under ThreadSanitizer: their tests, in a build of
# their own.
cmake -S "$root" -B "$root/build-tsan" -DMORVA_TESTS=ON -DMORVA_TSAN=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build-tsan" -j"$jobs" --target plan_tests
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/plan_tests" \
  --gtest_filter='MarketPaths.*:MarketShocks.*:LaneRows.*:WorkerPoolTest.*:MarketSource.*:Portfolio.*:MarketFigures.*' </dev/null

# The libFuzzer targets, built with clang in build-fuzz/, 30 s each, at once.
"$root/fuzz/run.sh" 30
