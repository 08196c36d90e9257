#!/bin/sh
# What scan detection costs start-up, side by side in one run, on its own Xvfb
# with Mesa's software renderer: two builds of startup_bench, the one to
# judge and one of the program without scans, on the same scans (a Gaussian
# relaxed scan and an ORCA rigid one) and on a generated optimisation log:
# - the file's opens and the bytes of read and pread calls on it, counted by
#   strace, for each build;
# - the time from main to the return of the first buffer swap, which draws
#   the scan's caption, median of alternating runs of the two builds.
# Usage: bench/run-scan-bench.sh BUILD_DIR BASE_BUILD_DIR SCAN_FILE... [-- RUNS]
set -eu

build=$1
base=$2
shift 2
runs=20
files=""
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
        runs=$2
        break
    fi
    files="$files $1"
    shift
done
for b in "$build" "$base"; do
    if [ ! -x "$b/bench/startup_bench" ]; then
        echo "no $b/bench/startup_bench; build it first" >&2
        exit 1
    fi
done
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
benchScratch="$work"
startBenchXvfb
export DISPLAY="$benchDisplay" LIBGL_ALWAYS_SOFTWARE=1

"$build/bench/startup_bench" --write-log "$work/optimisation.log" 64
files="$files $work/optimisation.log"

# Opens of the file, then bytes of read and pread calls on it.
counted() {
    file=$1
    shift
    strace -f -y -e trace=openat,read,pread64 -o "$work/trace" "$@" >/dev/null 2>&1 || true
    awk -v file="$file" '
        /openat\(/ && index($0, "\"" file "\"") && /= [0-9]+/ { opens++ }
        /(read|pread64)\(/ && index($0, "<" file ">") && /= [0-9]+$/ { total += $NF }
        END { printf "%d opens, %d bytes\n", opens, total }' "$work/trace"
}
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }

for file in $files; do
    file=$(realpath "$file")
    echo "$(basename "$file") ($(wc -c <"$file") bytes)"
    echo "  read by start-up: $(counted "$file" "$build/bench/startup_bench" "$file"); without scans:" \
        "$(counted "$file" "$base/bench/startup_bench" "$file")"
    : >"$work/new.times"
    : >"$work/base.times"
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$build/bench/startup_bench" "$file" | awk '/first-picture/ { print $2 }' >>"$work/new.times"
        "$base/bench/startup_bench" "$file" | awk '/first-picture/ { print $2 }' >>"$work/base.times"
        i=$((i + 1))
    done
    newMedian=$(median "$work/new.times")
    baseMedian=$(median "$work/base.times")
    echo "  first picture, median of $runs: ${newMedian}s, without scans ${baseMedian}s," \
        "ratio $(awk -v a="$newMedian" -v b="$baseMedian" 'BEGIN { printf "%.3f", a / b }')"
done
