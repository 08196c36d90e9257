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

numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$numberFile"' EXIT INT TERM

tries=0
while [ ! -s "$numberFile" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
display=":$(head -n 1 "$numberFile")"

echo "== LP_NUM_THREADS=2"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 "$bench" "$@"
echo "== all cores ($(nproc))"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$bench" "$@"
echo "== bond finding"
"$build/bench/bonds_bench"
echo "== start to the first picture (all cores)"
DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 "$build/bench/big_startup_bench"
