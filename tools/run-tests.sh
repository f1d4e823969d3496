#!/usr/bin/env bash
# Sets up, builds and runs every test: the release-with-debug-info build with all tests and a smoke
# run of the benchmarks, then the sanitizer build (ASan + UBSan) of the engine and unit tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LP_NUM_THREADS=1

"$root/tools/setup-deps.sh"

echo "== formatting (clang-format)"
(cd "$root" && find engine game app tests bench tools \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror)

echo "== build (RelWithDebInfo)"
cmake -S "$root" --preset release -DSLING_BUILD_TESTS=ON -DSLING_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build" -j "$jobs"

echo "== benchmarks (smoke run)"
# BM_SolveLevel runs the solver on a whole level (tens of seconds): not part of the smoke run.
"$root/build/bench/slingstunt-bench" --benchmark_min_time=0.01 --benchmark_filter=-BM_SolveLevel >/dev/null

echo "== sanitizers (ASan + UBSan): engine and unit tests"
cmake -S "$root" --preset asan >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 900 >"$root/build-asan/ctest.log" 2>&1) || {
  cat "$root/build-asan/ctest.log"
  exit 1
}
tail -n 3 "$root/build-asan/ctest.log"

echo "== tests (RelWithDebInfo)"
cd "$root/build"
ctest --output-on-failure -j "$jobs" --timeout 600
