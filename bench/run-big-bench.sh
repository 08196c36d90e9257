#!/bin/sh
# Runs the big-molecule benchmarks on their own Xvfb with Mesa's software
# renderer: frame times first at two rasteriser threads, then at all cores;
# then bond finding, and the start to the first picture.
# Usage: bench/run-big-bench.sh [BUILD_DIR] [benchmark options...]
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/bigframe_bench"
for program in "$bench" "$build/bench/bonds_bench" "$build/bench/big_startup_bench"; do
    if [ ! -x "$program" ]; then
        echo "no $program; build the project first" >&2
        exit 1
    fi
done

. "$(dirname "$0")/xvfb.sh"
startBenchXvfb
display="$benchDisplay"

echo "== LP_NUM_THREADS=2"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 "$bench" "$@"
echo "== all cores ($(nproc))"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$bench" "$@"
echo "== bond finding"
"$build/bench/bonds_bench"
echo "== start to the first picture (all cores)"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$build/bench/big_startup_bench"
