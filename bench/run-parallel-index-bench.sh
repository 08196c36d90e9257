#!/bin/sh
# The index of every geometry of a large generated Gaussian optimisation log
# (in the page cache, as a log just written is) on 1, 2 and 4 threads and on
# every core, each beside the one forward reading and a memmem scan of the
# same file in the same run. The log is 2048 MB unless the folder's free
# space or the free memory (the page cache must hold it) allows less; then
# the size used is said. Then the index's peak memory a geometry, of the log
# and of an XYZ file of FRAMES one-atom frames (10^7 unless set).
# Usage: bench/run-parallel-index-bench.sh [BUILD_DIR] [MEGABYTES] [RUNS] [FRAMES]
set -eu

build=${1:-build}
megabytes=${2:-2048}
runs=${3:-3}
frames=${4:-10000000}
bench="$build/bench/parallelindex_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench; build the project first" >&2
    exit 1
fi
folder=${TMPDIR:-/tmp}
freeDisk=$(df -Pm "$folder" | awk 'NR == 2 { print $4 }')
freeMemory=$(free -m | awk '/^Mem:/ { print $7 }')
most=$(( (freeDisk < freeMemory ? freeDisk : freeMemory) / 2 ))
if [ "$megabytes" -gt "$most" ]; then
    echo "only ${most} MB fit in $folder and in memory: the log is ${most} MB, not ${megabytes} MB"
    megabytes=$most
fi
echo "log: ${megabytes} MB in $folder; cores: $(nproc)"
ZARVEX_INDEX_BENCH_MB=$megabytes ZARVEX_INDEX_BENCH_RUNS=$runs "$bench" --xyz-frames "$frames" --benchmark_counters_tabular=true
