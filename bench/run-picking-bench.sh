#!/bin/sh
# Runs the picking benchmark on its own Xvfb with Mesa's software renderer.
# Usage: bench/run-picking-bench.sh [BUILD_DIR] [benchmark options...]
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/picking_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench; build the project first" >&2
    exit 1
fi

# Xvfb picks a free display itself and writes its number here.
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

DISPLAY=":$(head -n 1 "$numberFile")" LIBGL_ALWAYS_SOFTWARE=1 "$bench" "$@"
