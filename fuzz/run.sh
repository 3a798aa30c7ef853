#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one
# for a bounded time, all at once. Fails on any finding: a crash, a
# sanitizer report, a failed check, a timeout or a leak.
#
# Usage: fuzz/run.sh [seconds per target]   (default 30, or MORVA_FUZZ_SECONDS)
#
# Each target starts from its seed corpus in fuzz/corpus/<target>/ (with the
# dictionary fuzz/<target>.dict when there is one) and keeps what it finds in
# build-fuzz/fuzz-work/<target>/; the inputs of findings go to
# build-fuzz/fuzz-findings/<target>/. Nothing is written into the
# repository. Inputs in fuzz/regressions/<target>/ are run once first; those
# named in fuzz/regressions/open (a known fault not yet mended) are left out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-${MORVA_FUZZ_SECONDS:-30}}"
build="$root/build-fuzz"
targets=(answers formats data_files report)
declare -A max_len=([answers]=8192 [formats]=512 [data_files]=4096 [report]=4096)

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DMORVA_FUZZ=ON -DMORVA_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
open_list="$root/fuzz/regressions/open"
failed=0

# The regression inputs, each run once.
for t in "${targets[@]}"; do
  inputs=()
  for f in "$root/fuzz/regressions/$t"/*; do
    [ -f "$f" ] || continue
    if [ -f "$open_list" ] && grep -qxF "$t/$(basename "$f")" "$open_list"; then
      echo "fuzz: $t: leaving out open regression $(basename "$f")"
      continue
    fi
    inputs+=("$f")
  done
  if [ ${#inputs[@]} -gt 0 ]; then
    if ! "$build/fuzz/fuzz_$t" "${inputs[@]}" >"$build/fuzz-$t-regressions.log" 2>&1; then
      echo "fuzz: $t: a regression input fails again:" >&2
      tail -n 40 "$build/fuzz-$t-regressions.log" >&2
      failed=1
    fi
  fi
done

# The fuzzing runs, in parallel.
declare -A pids
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  findings="$build/fuzz-findings/$t"
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  dict=()
  [ -f "$root/fuzz/$t.dict" ] && dict=(-dict="$root/fuzz/$t.dict")
  timeout $((seconds + 120)) "$build/fuzz/fuzz_$t" "$work" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len="${max_len[$t]}" "${dict[@]}" \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$build/fuzz-$t.log" 2>&1 &
  pids[$t]=$!
done
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    echo "fuzz: $t: clean, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$t.log" | grep -o '[0-9]*$') inputs in ${seconds}s"
  else
    echo "fuzz: $t: FINDING (log build-fuzz/fuzz-$t.log):" >&2
    grep -E -A30 'FUZZ CHECK FAILED|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error|SUMMARY' \
      "$build/fuzz-$t.log" | head -n 60 >&2 || tail -n 40 "$build/fuzz-$t.log" >&2
    ls "$findings" >&2 || true
    failed=1
  fi
done
exit "$failed"
