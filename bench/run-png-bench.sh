#!/bin/sh
# zarvex-png's picture of a 20,000-atom molecule at 600x600 against the
# window's first frame of it (display callback to swap) in the same run:
# each in a fresh process, five times, on an Xvfb of its own with Mesa's
# software renderer, and the medians set against each other. The PNG
# encoding is timed apart; the whole zarvex-png run on a file is said too.
# Then the p key's picture, twice the window's size, against one frame of
# the window's size by the same renderer in the same run, for 27 atoms
# labelled, 2,000 labelled and 20,000.
# Usage: bench/run-png-bench.sh [BUILD_DIR]
set -eu

build=${1:-build}
runs=5
for program in "$build/bench/offscreen_bench" "$build/bench/firstframe_bench" "$build/zarvex-png"; do
    if [ ! -x "$program" ]; then
        echo "no $program; build the project first" >&2
        exit 1
    fi
done

. "$(dirname "$0")/xvfb.sh"
benchScratch=$(mktemp -d)
startBenchXvfb

counter() {  # counter NAME: the benchmark counter's value from the JSON on standard input
    sed -n "s/^ *\"$1\": \([0-9.e+-]*\),*$/\1/p" | head -n 1
}
median() {  # median: of the numbers on standard input, one a line
    sort -g | awk '{ v[NR] = $1 } END { printf "%.1f\n", v[int((NR + 1) / 2)] }'
}

# the same 20,000-atom lattice as a Gaussian file, for the whole run
awk 'BEGIN {
    n = 20000; side = 28; s = 1.5; split("6 7 8 1", e, " ")
    rule = " ---------------------------------------------------------------------"
    print " Entering Gaussian System, Link 0=g16"
    print "                         Standard orientation:"; print rule
    print " Center     Atomic     Atomic              Coordinates (Angstroms)"
    print " Number     Number      Type              X           Y           Z"; print rule
    for (i = 0; i < n; i++)
        printf " %6d %10d %11d %15.6f %11.6f %11.6f\n", i + 1, e[i % 4 + 1], 0,
            s * (i % side), s * (int(i / side) % side), s * int(i / side / side)
    print rule; print " Normal termination of Gaussian."
}' >"$benchScratch/big.log"
for _ in $(seq "$runs"); do
    DISPLAY=$benchDisplay LIBGL_ALWAYS_SOFTWARE=1 "$build/bench/firstframe_bench" \
        --benchmark_format=json 2>/dev/null | counter first_ms >>"$benchScratch/first"
    env -u DISPLAY "$build/bench/offscreen_bench" --benchmark_format=json 2>/dev/null >"$benchScratch/json"
    counter draw_ms <"$benchScratch/json" >>"$benchScratch/draw"
    counter context_ms <"$benchScratch/json" >>"$benchScratch/context"
    counter png_ms <"$benchScratch/json" >>"$benchScratch/png"
    start=$(date +%s%N)
    env -u DISPLAY "$build/zarvex-png" --size 600x600 "$benchScratch/big.png" "$benchScratch/big.log"
    echo "$((($(date +%s%N) - start) / 1000)) 1000" | awk '{ print $1 / $2 }' >>"$benchScratch/whole"
done

first=$(median <"$benchScratch/first")
draw=$(median <"$benchScratch/draw")
context=$(median <"$benchScratch/context")
png=$(median <"$benchScratch/png")
whole=$(median <"$benchScratch/whole")
echo "20,000 atoms at 600x600, medians of $runs fresh processes (ms):"
echo "  window, first display callback to swap:   $first"
echo "  zarvex-png, scene, frame and read-back:   $draw"
echo "  zarvex-png, its OSMesa context:           $context"
echo "  zarvex-png, PNG encoding (apart):         $png"
echo "  zarvex-png, the whole run on a file:      $whole"
echo "$draw $first" | awk '{ printf "  ratio picture / window frame:             %.2f\n", $1 / $2 }'
echo "$draw $context $first" | awk '{ printf "  ratio with the context:                   %.2f\n", ($1 + $2) / $3 }'

env -u DISPLAY "$build/bench/offscreen_bench" --benchmark_filter=windowPicture --benchmark_format=json 2>/dev/null \
    >"$benchScratch/window.json"
echo "p, 1200x1200 against 600x600, medians of 5 fresh contexts (ms):"
awk -F'"' '
    /"name": "windowPicture/ { split($4, part, "/"); atoms = part[2] }
    /"frame_ms"/ { frame = $3 } /"picture_ms"/ { picture = $3 } /"png_ms"/ { png = $3 } /"ratio"/ { ratio = $3 }
    /"view_file_ms"/ { view = $3; gsub(/[:, ]/, "", frame); gsub(/[:, ]/, "", picture); gsub(/[:, ]/, "", png);
        gsub(/[:, ]/, "", view); gsub(/[:, ]/, "", ratio)
        printf "  %6s atoms: frame %.1f, picture %.1f (ratio %.2f), view file %.1f, PNG apart %.1f\n",
            atoms, frame, picture, ratio, view, png }' "$benchScratch/window.json"
