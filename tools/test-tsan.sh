#!/bin/sh
# A third build with ThreadSanitizer (clang) of only the test programs whose
# tests run threads, and the viewer the end-to-end ones start: the reading of a
# pipe on while its writer writes, the index of a large file on several
# threads, following, a Reload of a pipe off the window's thread, a
# measurement through every geometry on a thread of its own, --all's
# formatting workers, and a gzip file's fills made ahead on its inflater's
# thread. Runs the
# tests whose names say so; any report fails its test and so the run.
# The last line reads "tsan: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-tsan
jobs=$(nproc 2>/dev/null || echo 2)
# The tests that exercise the threads, by name.
threaded='Pipe|ParallelIndex|Follow|MeasureRun|XyzOutput|CommandLine|InflateAhead'

# Warnings are the main build's to judge; this build looks for races at run time.
# Nothing is inlined: a load inlined into a loop may be hoisted out of it, and
# the race on it then goes unseen.
if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -fno-inline -gline-tables-only -DNDEBUG" >/dev/null ||
    ! cmake --build "$dir" --target input_tests app_tests e2e_tests zarvex; then
    echo "tsan: 0 passed, 1 failed (the build failed)"
    exit 1
fi

# A report ends the process with a failing status, which the test sees.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1}"
# Mesa's software renderer draws on the window's thread: its own threads,
# not built for the sanitizer, would be seen through their locks alone.
export LP_NUM_THREADS=0

log=$dir/tsan.log
status=0
# Twice the cores: the end-to-end tests spend most of their time waiting on the window.
(cd "$dir" && ctest --output-on-failure -j "$((2 * jobs))" -R "$threaded") >"$log" 2>&1 || status=$?
tail -n 60 "$log"

# The summary line: "100% tests passed, 0 tests failed out of 57".
summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 |
    sed 's/.*passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1:\2/')
if [ -z "$summary" ]; then
    echo "tsan: 0 passed, 1 failed (the test run did not reach its end)"
    exit 1
fi
failed=${summary%%:*}
total=${summary#*:}
echo "tsan: $((total - failed)) passed, $failed failed"
[ "$status" -eq 0 ] && [ "$failed" -eq 0 ]
