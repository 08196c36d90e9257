#!/bin/sh
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# so float-to-integer overflow is caught too), running the whole unit and
# end-to-end suite; any sanitizer report fails its test and so the run.
# The last line reads "sanitizers: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-asan
jobs=$(nproc 2>/dev/null || echo 2)

# Warnings are the main build's to judge; this build looks for faults at run time.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARVEX_SANITIZE=ON -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=OFF >/dev/null
cmake --build "$dir" || { echo "sanitizers: 0 passed, 1 failed (the build failed)"; exit 1; }

# A report ends the process with a failing status, which the test sees; the
# suppressions cover one-time allocations inside the X11 and Mesa libraries only.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tools/lsan.supp:print_suppressions=0}

log=$dir/sanitizers.log
status=0
(cd "$dir" && ctest --output-on-failure -j "$jobs") >"$log" 2>&1 || status=$?
tail -n 60 "$log"

summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
total=$(echo "$summary" | sed -n 's/.*out of \([0-9]*\).*/\1/p')
failed=$(echo "$summary" | sed -n 's/.*passed, \([0-9]*\) tests\{0,1\} failed.*/\1/p')
if [ -z "$total" ]; then
    echo "sanitizers: 0 passed, 1 failed (the suite did not run to its end)"
    exit 1
fi
echo "sanitizers: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
