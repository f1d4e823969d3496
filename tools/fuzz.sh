#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz: clang-14, ASan + UBSan) and runs each for SECONDS
# (default 20) over its committed corpus in tests/fuzz/corpus/<name>/. New inputs the fuzzer finds go
# to build-fuzz/corpus/<name>/, crashes and hangs to build-fuzz/artifacts/<name>/. Fails when any
# target crashes, hangs or reports.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene prefs datetime wav texture font script cli)

cmake -S . --preset fuzz >/dev/null
cmake --build build-fuzz -j 6 --target "${targets[@]/%/_fuzz}"

export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=1
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
failed=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/artifacts/$t" "tests/fuzz/corpus/$t"
  log="build-fuzz/artifacts/$t/fuzz.log"
  echo "fuzz: $t for ${seconds}s" >&2
  if build-fuzz/tests/fuzz/"${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$t/" \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::average_exec_per_sec" "$log" | tr '\n' ' ' >&2
    echo >&2
  else
    echo "fuzz: $t FAILED, see $log" >&2
    grep -E "ERROR|SUMMARY|runtime error" "$log" | head -5 >&2 || true
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets clean" >&2
