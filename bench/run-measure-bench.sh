#!/bin/sh
# The measurement through every geometry of a generated Gaussian optimisation
# log beside one memmem pass over it, the window thread's look at the values
# while it runs, and the RMSD of a million atoms beside one summing pass.
# Usage: bench/run-measure-bench.sh [BUILD_DIR] [MEGABYTES] [RUNS]
set -eu

build=${1:-build}
megabytes=${2:-2048}
runs=${3:-5}
for program in "$build/bench/startup_bench" "$build/bench/measure_bench"; do
    if [ ! -x "$program" ]; then
        echo "no $program; build the project first" >&2
        exit 1
    fi
done
work=$(mktemp -d)
. "$(dirname "$0")/xvfb.sh"
benchScratch="$work"
startBenchXvfb
export DISPLAY="$benchDisplay" LIBGL_ALWAYS_SOFTWARE=1
log="$work/optimisation.log"
"$build/bench/startup_bench" --write-log "$log" "$megabytes"
cat "$log" >/dev/null  # in the page cache, as a log just written is
echo "log: $(wc -c <"$log") bytes"
"$build/bench/measure_bench" "$log" "$runs"
