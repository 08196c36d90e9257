#!/bin/sh
# A fuzzing campaign: every libFuzzer target at once for a given time, on all
# cores or a given number of them, each target's workers sharing one corpus.
#   tools/fuzz-long.sh [-t SECONDS] [-c CORES] [-m] [TARGET ...]
#     -t SECONDS  wall time of the campaign (default 1800)
#     -c CORES    worker processes in all (default: the cores); each target
#                 gets CORES / targets of them, the first targets one more
#     -m          afterwards, merge the inputs that add coverage into the
#                 committed corpus fuzz/corpus/<target>/ (commit them)
#     TARGET      fuzz_startup, fuzz_detect, ... (default: all of them)
# With -t 0 -m it only merges what earlier campaigns found.
# Everything stays in fuzz-out/ (ignored by git) and grows from campaign to
# campaign: corpus/<target>/ the inputs found, findings/<target>/ every crash,
# leak, hang or failed check with its input, logs/ every run, summary.txt the
# figures: inputs run, corpus size, coverage and findings per target.
# A worker that stops at a finding starts again until the time is up.
set -eu
cd "$(dirname "$0")/.."

seconds=1800
cores=$(nproc 2>/dev/null || echo 2)
merge=0
while getopts t:c:m option; do
    case $option in
    t) seconds=$OPTARG ;;
    c) cores=$OPTARG ;;
    m) merge=1 ;;
    *) sed -n '4,11p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
. fuzz/targets.sh
targets=${*:-$fuzzTargets}

build=build-fuzz
out=fuzz-out
mostFindings=20  # per worker: a fault found again and again needs no more copies

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZARVEX_FUZZ=ON -DZARVEX_TESTS=OFF -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets
rm -rf "$out/logs"  # the logs and figures are this campaign's; the corpus and findings stay
mkdir -p "$out/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

end=$(($(date +%s) + seconds))
worker() {  # worker TARGET NUMBER: runs the target until the campaign's end
    name=$1
    run=0
    found=0
    while [ "$(date +%s)" -lt "$end" ] && [ "$found" -lt "$mostFindings" ]; do
        run=$((run + 1))
        left=$((end - $(date +%s)))
        # shellcheck disable=SC2046
        if ! "$build/fuzz/$name" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 \
            -max_len="$(maxLengthOf "$name")" -print_final_stats=1 \
            -artifact_prefix="$out/findings/$name/" "$out/corpus/$name" $(seedsOf "$name") \
            >"$out/logs/$name-w$2-r$run.log" 2>&1; then
            found=$((found + 1))
        fi
    done
}

targetCount=$(echo $targets | wc -w)
each=$((cores / targetCount))
extra=$((cores % targetCount))
[ "$each" -eq 0 ] && { each=1; extra=0; }
pids=""
for name in $targets; do
    mkdir -p "$out/corpus/$name" "$out/findings/$name"
    workers=$each
    if [ "$extra" -gt 0 ]; then workers=$((each + 1)); extra=$((extra - 1)); fi
    echo "campaign: $name, $workers workers, $seconds s"
    k=0
    while [ "$k" -lt "$workers" ]; do
        k=$((k + 1))
        worker "$name" "$k" &
        pids="$pids $!"
    done
done
for pid in $pids; do wait "$pid"; done

# The figures: inputs run by every worker, the corpus it left and the coverage of that corpus.
summary=$out/summary.txt
{
    echo "campaign of $seconds s ended $(date -u +%Y-%m-%dT%H:%MZ)"
    printf '%-14s %12s %8s %10s %6s %7s %9s\n' target inputs corpus bytes cov ft findings
} >"$summary"
for name in $targets; do
    inputs=0
    for log in "$out/logs/$name"-w*-r*.log; do
        n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' ||
            grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
        inputs=$((inputs + ${n:-0}))
    done
    files=$(find "$out/corpus/$name" -type f | wc -l)
    bytes=$(du -sb "$out/corpus/$name" | cut -f1)
    coverage=$("$build/fuzz/$name" -runs=0 -max_len="$(maxLengthOf "$name")" -rss_limit_mb=2048 \
        "$out/corpus/$name" 2>&1 | grep -E 'INITED|DONE' | tail -n 1 || true)
    cov=$(echo "$coverage" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$coverage" | sed -n 's/.*ft: \([0-9]*\).*/\1/p')
    findings=$(find "$out/findings/$name" -type f | wc -l)
    printf '%-14s %12s %8s %10s %6s %7s %9s\n' "$name" "$inputs" "$files" "$bytes" "${cov:-?}" "${ft:-?}" "$findings" >>"$summary"
done
cat "$summary"
find "$out/findings" -type f | sed 's/^/campaign: finding kept in /'

if [ "$merge" -eq 1 ]; then
    # Only inputs that reach code or counts the committed corpus does not.
    for name in $targets; do
        committed=$(committedCorpusOf "$name")
        mkdir -p "$committed"
        before=$(find "$committed" -type f | wc -l)
        "$build/fuzz/$name" -set_cover_merge=1 -use_counters=0 -max_len="$(maxLengthOf "$name")" \
            -rss_limit_mb=2048 "$committed" "$out/corpus/$name" >"$out/logs/$name-merge.log" 2>&1
        after=$(find "$committed" -type f | wc -l)
        echo "campaign: $name: $((after - before)) inputs merged into $committed ($after in all)"
    done
fi
