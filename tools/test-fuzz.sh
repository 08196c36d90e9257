#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# in their own build directory and runs each for a bounded time; any crash,
# sanitizer report, leak, hang or failed check is a finding and fails the run.
#   ZARVEX_FUZZ_SECONDS  seconds per target (default 12)
#   ZARVEX_FUZZ_JOBS     targets run at once (default: the cores, at most 3)
# Findings are kept in build-fuzz/findings/; the last line reads
# "fuzz: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-fuzz
seconds=${ZARVEX_FUZZ_SECONDS:-12}
cores=$(nproc 2>/dev/null || echo 2)
jobs=${ZARVEX_FUZZ_JOBS:-$(( cores < 3 ? cores : 3 ))}
targets="fuzz_detect fuzz_yrma fuzz_gaussian fuzz_gamess fuzz_priroda fuzz_draw"

if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZARVEX_FUZZ=ON -DZARVEX_TESTS=OFF -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=ON >/dev/null ||
    ! cmake --build "$dir" --target fuzz_targets; then
    echo "fuzz: 0 passed, 1 failed (the build failed)"
    exit 1
fi

mkdir -p "$dir/findings" "$dir/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Every fixture and example seeds the readers and detection; the committed
# corpus adds the hard cases. New inputs go to the build's own corpus only.
fixtureDirs=""
for d in examples tests/*/data; do
    [ -d "$d" ] && fixtureDirs="$fixtureDirs $d"
done

seedsOf() {  # the read-only seed folders of one target
    case $1 in
    fuzz_detect) echo "fuzz/corpus/detect$fixtureDirs" ;;
    fuzz_draw) echo "fuzz/corpus/draw" ;;
    *) echo "fuzz/corpus/${1#fuzz_}$fixtureDirs" ;;
    esac
}

runTarget() {  # runTarget NAME: fuzz one target, its output in logs/NAME.log
    name=$1
    maxLength=8192
    [ "$name" = fuzz_draw ] && maxLength=2048
    mkdir -p "$dir/corpus/$name"
    # shellcheck disable=SC2046
    "$dir/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$maxLength" -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$name-" \
        "$dir/corpus/$name" $(seedsOf "$name") >"$dir/logs/$name.log" 2>&1
}

passed=0
failed=0
running=""
finish() {  # finish "NAME:PID": wait for one target and count it
    name=${1%%:*}
    pid=${1#*:}
    if wait "$pid"; then
        passed=$((passed + 1))
        runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$name.log" | grep -o '[0-9]*$' || true)
        echo "fuzz: $name clean after ${runs:-?} inputs"
    else
        failed=$((failed + 1))
        echo "fuzz: $name FOUND A FAULT; its log ends:" >&2
        tail -n 40 "$dir/logs/$name.log" >&2
        ls "$dir/findings/$name-"* 2>/dev/null | sed 's/^/fuzz: input kept in /' >&2 || true
    fi
}

for name in $targets; do
    runTarget "$name" &
    running="$running $name:$!"
    set -- $running
    if [ $# -ge "$jobs" ]; then
        finish "$1"
        shift
        running="$*"
    fi
done
for entry in $running; do
    finish "$entry"
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
