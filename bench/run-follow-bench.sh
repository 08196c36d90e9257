#!/bin/sh
# The figures of following a growing log, side by side in one run, on its
# own Xvfb with Mesa's software renderer:
# - a large generated Gaussian optimisation log grows by one step at a time:
#   the bytes read from regular files per append beside the bytes appended,
#   and the time from the write to the new picture, median over the
#   appends, with inotify's notices and with them refused (polling only),
#   beside the timer's period;
# - the CPU time of the process over a stretch of following the unchanging
#   log, beside the same stretch not following.
# Usage: bench/run-follow-bench.sh [BUILD_DIR] [MEGABYTES] [APPENDS] [IDLE_SECONDS]
set -eu

build=${1:-build}
megabytes=${2:-2048}
appends=${3:-20}
idle=${4:-60}
follow="$build/bench/follow_bench"
startup="$build/bench/startup_bench"
for program in "$follow" "$startup"; do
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
"$startup" --write-log "$log" "$megabytes"
cat "$log" >/dev/null  # in the page cache, as a log just written is
echo "log: $(wc -c <"$log") bytes; timer period 250 ms, a look at the file every 1000 ms"

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
for mode in notices polling; do
    if [ "$mode" = polling ]; then extra=polling; else extra=; fi
    "$follow" "$log" appends "$appends" $extra >"$work/$mode.out"
    awk '/^append/ { print $2 }' "$work/$mode.out" >"$work/$mode.times"
    awk -v mode="$mode" '
        /^append/ { n++; over = $3 - $4; if (over > most) most = over; read += $3; added += $4 }
        END { printf "%s: %d appends of %d bytes each; bytes read per append: mean %.0f, most over the appended %d (allowed 65536)\n",
                     mode, n, added / n, read / n, most }' "$work/$mode.out"
    m=$(median "$work/$mode.times")
    echo "$mode: write to new picture, median ${m}s, $(awk -v m="$m" 'BEGIN { printf "%.2f", m / 0.25 }') timer periods," \
        "worst $(sort -n "$work/$mode.times" | tail -n 1)s"
done

"$follow" "$log" idle "$idle" follow >"$work/idle.follow"
"$follow" "$log" idle "$idle" still >"$work/idle.still"
f=$(awk '/^cpu/ { print $2 }' "$work/idle.follow")
s=$(awk '/^cpu/ { print $2 }' "$work/idle.still")
echo "CPU over ${idle}s of the unchanging log: following ${f}s, not following ${s}s, excess $(awk -v f="$f" -v s="$s" 'BEGIN { printf "%.4f", f - s }')s (allowed 0.1)"
