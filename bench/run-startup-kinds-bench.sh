#!/bin/sh
# Every kind's start-up on a large copy of a real output, and every start-up
# shape, each beside one memmem pass over the same file in the same run
# (bench/startup_bench --reading: detection and the last geometry, interleaved
# rounds, medians); with strace, the opens of the file and the bytes read by
# zarvex --xyz, and the same for a reference build when given.
#
#   bench/run-startup-kinds-bench.sh [BUILD] [MEGABYTES] [WORK] [REFERENCE_BUILD]
#
# The copies go to WORK (default /tmp/zarvex-startup-kinds), made by repeating
# each real output until it holds MEGABYTES (default 300); the shapes are made
# by bench/gen_shapes.py. WORK is left in place.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
megabytes=${2:-300}
work=${3:-/tmp/zarvex-startup-kinds}
reference=${4:-}
real="$here/../tests/data/real"
mkdir -p "$work"

copy() {  # copy NAME FILE: the real output (gzip or plain) repeated to the size
    [ -s "$work/$1" ] && return 0
    python3 - "$2" "$work/$1" "$megabytes" <<'END'
import gzip, sys
source, out, megabytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
one = (gzip.open if source.endswith(".gz") else open)(source, "rb").read()
with open(out, "wb") as f:
    for _ in range(megabytes * 1000000 // len(one) + 1):
        f.write(one)
END
}

copy orca.out "$real/orca/orca60_dvb_gopt.out.gz"
copy nwchem.out "$real/nwchem/nwchem60_dvb_gopt_ks.out.gz"
copy qchem.out "$real/qchem/qchem51_dvb_gopt.out.gz"
copy psi4.out "$real/psi4/psi417_dvb_gopt_rhf.out.gz"
copy molpro.out "$real/molpro/molpro2006_dvb_gopt.out.gz"
copy gaussian.log "$real/gaussian/g16_dvb_gopt.out.gz"
copy gamess.out "$real/gamess/gamess2018_dvb_gopt.out.gz"
copy uracil.xyz "$here/../tests/data/uracil_two.xyz"
files="orca.out nwchem.out qchem.out psi4.out molpro.out gaussian.log gamess.out uracil.xyz"

shapes="$here/gen_shapes.py"
if [ -f "$shapes" ]; then
    if [ ! -s "$work/gauss100.log" ]; then
        python3 "$here/gen_gaussian_log.py" --size-mb 120 -o "$work/gauss100.log" >/dev/null
    fi
    for shape in short anchors shifted oneline straddle crlf nomarkers; do
        [ -s "$work/$shape.log" ] || GAUSS100="$work/gauss100.log" python3 "$shapes" $shape "$megabytes" "$work/$shape.log" >/dev/null
        files="$files $shape.log"
    done
else
    echo "no gen_shapes.py: the shapes are not timed" >&2
fi

echo "load: $(uptime)"
cd "$work"
"$build/bench/startup_bench" --reading 7 $files 2>/dev/null

if command -v strace >/dev/null 2>&1; then
    for b in "$build" $reference; do
        for f in $files; do
            strace -f -e trace=openat,read,pread64 -o "$work/strace.txt" "$b/zarvex" --xyz "$f" >/dev/null 2>&1 || true
            opens=$(grep -c "openat(.*$f\"" "$work/strace.txt" || true)
            bytes=$(grep -E "(read|pread64)\(" "$work/strace.txt" | awk -F'= ' '{s += $NF} END {print s + 0}')
            echo "$b $f opens $opens bytes-read $bytes file $(wc -c <"$f")"
        done
    done
    rm -f "$work/strace.txt"
else
    echo "no strace: the opens and bytes read are not counted" >&2
fi
