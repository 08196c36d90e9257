#!/bin/sh
# The figures of the geometries of a file, side by side in one run, on its
# own Xvfb with Mesa's software renderer:
# - start-up on a large generated Gaussian optimisation log: the bytes read
#   from the file (read and pread calls on it, counted by strace) beside what
#   detection alone reads, and the time from main to the return of the first
#   buffer swap beside that of a 14 KB log, median of alternating runs;
# - the step keys on that log: the first (which lists the geometries) and
#   each later one, from the key handler to the return of its buffer swap,
#   beside a frame alone.
# Usage: bench/run-geometries-bench.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -eu

build=${1:-build}
megabytes=${2:-2048}
runs=${3:-20}
bench="$build/bench/startup_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench; build the project first" >&2
    exit 1
fi
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
benchScratch="$work"
startBenchXvfb
export DISPLAY="$benchDisplay" LIBGL_ALWAYS_SOFTWARE=1

large="$work/optimisation.log"
small="$work/small.log"
"$bench" --write-log "$large" "$megabytes"
# The small log: the bundled benzene optimisation, filled up to 14 KB with the text of a run.
here=$(dirname "$0")
cp "$here/../examples/benzene.gaussian.log" "$small"
while [ "$(wc -c <"$small")" -lt 14000 ]; do echo " Alpha  occ. eigenvalues --   0.10000   0.20000" >>"$small"; done
cat "$large" >/dev/null  # in the page cache, as a log just written is
echo "large log: $(wc -c <"$large") bytes; small log: $(wc -c <"$small") bytes"

# Bytes of read and pread calls on the file itself.
bytesRead() {
    strace -f -y -e trace=read,pread64 -o "$work/trace" "$@" >/dev/null 2>&1 || true
    awk -v file="$large" '
        index($0, "<" file ">") && /= [0-9]+$/ { n = $NF; total += n }
        END { printf "%d\n", total }' "$work/trace"
}
startupBytes=$(bytesRead "$bench" "$large")
detectionBytes=$(bytesRead "$bench" --detect "$large")
echo "start-up read $startupBytes bytes of the file; detection alone $detectionBytes;" \
    "allowed: detection + the last block + 2 MiB = $((detectionBytes + 2 * 1048576 + 4096))"

# Time to the first picture, alternating the two logs.
: >"$work/large.times"
: >"$work/small.times"
i=0
while [ "$i" -lt "$runs" ]; do
    "$bench" "$large" | awk '/first-picture/ { print $2 }' >>"$work/large.times"
    "$bench" "$small" | awk '/first-picture/ { print $2 }' >>"$work/small.times"
    i=$((i + 1))
done
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
largeMedian=$(median "$work/large.times")
smallMedian=$(median "$work/small.times")
echo "first picture, median of $runs: large log ${largeMedian}s, small log ${smallMedian}s," \
    "ratio $(awk -v a="$largeMedian" -v b="$smallMedian" 'BEGIN { printf "%.3f", a / b }')"

# The step keys.
"$bench" "$large" steps 50 >"$work/steps"
awk -v bytes="$(wc -c <"$large")" '
    /first-step/ { first = $2 }
    /^frame/ { frame = $2 }
    /^step/ { n++; s = $2; if (s > most) most = s; total += s }
    END {
        printf "first step (lists the geometries): %.3fs, %.0f MB/s\n", first, bytes / first / 1e6
        printf "frame alone %.4fs; later steps: %d, mean %.4fs, slowest %.4fs, slowest less a frame %.4fs\n",
            frame, n, total / n, most, most - frame
    }' "$work/steps"
