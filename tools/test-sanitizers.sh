#!/bin/sh
# A second build with AddressSanitizer and UndefinedBehaviorSanitizer (clang,
# so float-to-integer overflow is caught too, and a floating-point division
# by zero as well), running the whole unit and end-to-end suite but for the
# few biggest cases that tests/release-only.cmake names; any sanitizer report
# fails its test and so the run.
# The last line reads "sanitizers: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-asan
jobs=$(nproc 2>/dev/null || echo 2)

# Warnings are the main build's to judge; this build looks for faults at run time.
# Line tables are all that a report's stack needs for its files and lines.
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARVEX_SANITIZE=ON -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=float-divide-by-zero" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" >/dev/null || ! cmake --build "$dir"; then
    echo "sanitizers: 0 passed, 1 failed (the build failed)"
    exit 1
fi

# A name in tests/release-only.cmake that is no test's labels nothing: that test runs here too.
labelled=$(cd "$dir" && ctest -N -L release-only | sed -n 's/^ *Test *#[0-9]*: //p')
for name in $(sed -n 's/^ *\([A-Za-z0-9_]*\.[A-Za-z0-9_]*\) .*/\1/p' tests/release-only.cmake); do
    echo "$labelled" | grep -qx "$name" || echo "sanitizers: tests/release-only.cmake names $name, which is no test"
done

# A report ends the process with a failing status, which the test sees.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tools/lsan.supp}"

log=$dir/sanitizers.log
status=0
# Twice the cores: the end-to-end tests spend most of their time waiting on the window.
# The biggest cases stay with the plain build's run (tests/release-only.cmake).
(cd "$dir" && ctest --output-on-failure -j "$((2 * jobs))" -LE release-only) >"$log" 2>&1 || status=$?
tail -n 60 "$log"

# The summary line: "100% tests passed, 0 tests failed out of 57".
summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 |
    sed 's/.*passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1:\2/')
if [ -z "$summary" ]; then
    echo "sanitizers: 0 passed, 1 failed (the test run did not reach its end)"
    exit 1
fi
failed=${summary%%:*}
total=${summary#*:}
echo "sanitizers: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
