#!/bin/sh
# `v` on a 2 GB Gaussian optimisation log that ends in a frequency job: the
# log from gen_gaussian_log.py with the real Gaussian 09 frequency job of the
# tests' data after it, read by vibrations_bench's lastSectionOfLog beside a
# pread of the same byte ranges. The log is made in DIR and removed after.
# Usage: bench/run-vibrations-bench.sh DIR [BUILD_DIR] [benchmark options...]
set -eu

dir=${1:?usage: $0 DIR [BUILD_DIR] [benchmark options...]}
shift
build=${1:-build}
[ $# -gt 0 ] && shift
bench="$build/bench/vibrations_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench; build the project first" >&2
    exit 1
fi
here=$(dirname "$0")
mkdir -p "$dir"
log="$dir/opt-then-freq.log"
trap 'rm -f "$log"' EXIT
python3 "$here/gen_gaussian_log.py" --size-mb 2000 -o "$log" >/dev/null
gzip -dc "$here/../tests/data/real/vib/gaussian/g09_dvb_ir.out.gz" >>"$log"
uptime
ZARVEX_VIBRATIONS_LOG="$log" "$bench" --benchmark_filter=lastSectionOfLog "$@"
