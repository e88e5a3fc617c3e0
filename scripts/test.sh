#!/usr/bin/env bash
# test.sh -- installs what the build needs, builds every test and benchmark
# with AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors,
# in a build folder of its own, and runs every test (no benchmark). Exits
# non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MVTX_TEST_BUILD:-$root/build-test}
"$root/scripts/setup.sh"
jobs=$(nproc)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMVTX_SANITIZE=ON \
  -DMVTX_TESTS=ON -DMVTX_BENCH=ON -DMVTX_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/support/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 300
