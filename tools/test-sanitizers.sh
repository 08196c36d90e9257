#!/bin/sh
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# so float-to-integer overflow is caught too, and a floating-point division
# by zero as well), running the whole unit and end-to-end suite; any
# sanitizer report fails its test and so the run.
# The last line reads "sanitizers: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-asan
jobs=$(nproc 2>/dev/null || echo 2)

# Warnings are the main build's to judge; this build looks for faults at run time.
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARVEX_SANITIZE=ON -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=float-divide-by-zero" >/dev/null || ! cmake --build "$dir"; then
    echo "sanitizers: 0 passed, 1 failed (the build failed)"
    exit 1
fi

# A report ends the process with a failing status, which the test sees.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

log=$dir/sanitizers.log
status=0
(cd "$dir" && ctest --output-on-failure -j "$jobs" -LE e2e) >"$log" 2>&1 || status=$?
# In the real window Mesa unloads its driver before the leak check at exit,
# so the driver's one-time blocks show up without a module to suppress them
# by; leaks of the window are test-memcheck.sh's, memory errors are still caught here.
(cd "$dir" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --output-on-failure -j "$jobs" -L e2e) >>"$log" 2>&1 ||
    status=$?
tail -n 60 "$log"

# One summary line per ctest run: "100% tests passed, 0 tests failed out of 57".
total=0
failed=0
runs=0
for line in $(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | sed 's/.*passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1:\2/'); do
    failed=$((failed + ${line%%:*}))
    total=$((total + ${line#*:}))
    runs=$((runs + 1))
done
if [ "$runs" -ne 2 ]; then
    echo "sanitizers: $((total - failed)) passed, $((failed + 1)) failed (a test run did not reach its end)"
    exit 1
fi
echo "sanitizers: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
