#!/bin/sh
# Runs the animation benchmark (an animated frame against a static one) on its own Xvfb with Mesa's software renderer.
# Usage: bench/run-frame-bench.sh [BUILD_DIR] [benchmark options...]
set -eu

build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/animation_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench; build the project first" >&2
    exit 1
fi

. "$(dirname "$0")/xvfb.sh"
startBenchXvfb

DISPLAY="$benchDisplay" LIBGL_ALWAYS_SOFTWARE=1 "$bench" "$@"
