#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# in their own build directory, replays every input of the committed corpus
# (fuzz/corpus/<target>/, with the fixtures) once through its target, then
# fuzzes the targets side by side for a fixed wall time in all: any crash,
# sanitizer report, leak, hang or failed check is a finding and fails the run.
#   ZARVEX_FUZZ_BUDGET   seconds of fuzzing in all, whatever the cores (default 120)
#   ZARVEX_FUZZ_SECONDS  seconds per target, in place of its share of the budget
#   ZARVEX_FUZZ_JOBS     targets run at once (default: the cores)
# The budget is shared out in rounds: with J targets at once and T targets,
# each runs budget / ceil(T / J) seconds, and the places the last round
# leaves empty go to the first targets of the list (fuzz_startup first),
# which run twice as long. Findings are kept in
# build-fuzz/findings/, new inputs in build-fuzz/corpus/ (tools/fuzz-long.sh
# runs campaigns and merges what they find into the committed corpus).
# The last line reads "fuzz: N passed, M failed".
#   tools/test-fuzz.sh build   only builds the targets
set -eu
cd "$(dirname "$0")/.."

dir=build-fuzz
. fuzz/targets.sh
targets=$fuzzTargets
budget=${ZARVEX_FUZZ_BUDGET:-120}
cores=$(nproc 2>/dev/null || echo 2)
jobs=${ZARVEX_FUZZ_JOBS:-$cores}
targetCount=$(echo $targets | wc -w)
[ "$jobs" -gt "$targetCount" ] && jobs=$targetCount
[ "$jobs" -lt 1 ] && jobs=1
rounds=$(( (targetCount + jobs - 1) / jobs ))
seconds=${ZARVEX_FUZZ_SECONDS:-$(( budget / rounds ))}
doubled=$(( rounds * jobs - targetCount ))  # targets that get two shares
[ -n "${ZARVEX_FUZZ_SECONDS:-}" ] && doubled=0

if ! CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZARVEX_FUZZ=ON -DZARVEX_TESTS=OFF -DZARVEX_BENCHMARKS=OFF -DZARVEX_WERROR=ON >/dev/null ||
    ! cmake --build "$dir" --target fuzz_targets; then
    echo "fuzz: 0 passed, 1 failed (the build failed)"
    exit 1
fi
[ "${1:-}" = build ] && exit 0

rm -rf "$dir/findings"
mkdir -p "$dir/findings" "$dir/logs"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

replayTarget() {  # replayTarget NAME: every seed input once, its output in logs/NAME-replay.log
    name=$1
    # shellcheck disable=SC2046
    find $(seedsOf "$name") -type f -print0 2>/dev/null | sort -z |
        xargs -0 -r "$dir/fuzz/$name" -timeout=10 -rss_limit_mb=2048 \
            -artifact_prefix="$dir/findings/$name-" >"$dir/logs/$name-replay.log" 2>&1
}

secondsOf() {  # the fuzzing time of a target: its share, or two for the first targets
    position=0
    for t in $targets; do
        position=$((position + 1))
        [ "$t" = "$1" ] && break
    done
    if [ "$position" -le "$doubled" ]; then echo $((2 * seconds)); else echo "$seconds"; fi
}

fuzzTarget() {  # fuzzTarget NAME: fuzz one target, its output in logs/NAME.log
    name=$1
    mkdir -p "$dir/corpus/$name"
    # shellcheck disable=SC2046
    "$dir/fuzz/$name" -max_total_time="$(secondsOf "$name")" -timeout=10 -rss_limit_mb=2048 \
        -max_len="$(maxLengthOf "$name")" -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$name-" \
        "$dir/corpus/$name" $(seedsOf "$name") >"$dir/logs/$name.log" 2>&1
}

passed=0
failed=0
running=""
finish() {  # finish STAGE "NAME:PID": wait for one target's stage and count it
    stage=$1
    name=${2%%:*}
    pid=${2#*:}
    if [ "$stage" = replay ]; then log="$dir/logs/$name-replay.log"; else log="$dir/logs/$name.log"; fi
    if wait "$pid"; then
        if [ "$stage" = replay ]; then
            inputs=$(grep -c '^Executed ' "$log" || true)
            echo "fuzz: $name replayed ${inputs:-0} committed inputs, all clean"
        else
            passed=$((passed + 1))
            runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
            echo "fuzz: $name clean after ${runs:-?} inputs in $(secondsOf "$name") s"
        fi
    else
        failed=$((failed + 1))
        echo "fuzz: $name FOUND A FAULT ($stage); its log ends:" >&2
        tail -n 40 "$log" >&2
        ls "$dir/findings/$name-"* 2>/dev/null | sed 's/^/fuzz: input kept in /' >&2 || true
    fi
}

finishOne() {  # finishOne STAGE: wait for the first running target to end, and count it
    while :; do
        for entry in $running; do
            if ! kill -0 "${entry#*:}" 2>/dev/null; then
                finish "$1" "$entry"
                left=""
                for other in $running; do
                    [ "$other" = "$entry" ] || left="$left $other"
                done
                running=$left
                return
            fi
        done
        sleep 0.2
    done
}

runStage() {  # runStage STAGE FUNCTION: every target through FUNCTION, $jobs at once
    stageName=$1
    stageFunction=$2
    running=""
    for target in $targets; do
        "$stageFunction" "$target" &
        running="$running $target:$!"
        set -- $running
        [ $# -ge "$jobs" ] && finishOne "$stageName"
    done
    while [ -n "$running" ]; do
        finishOne "$stageName"
    done
}

# A fault the committed corpus already shows needs no fuzzing to be found.
runStage replay replayTarget
if [ "$failed" -ne 0 ]; then
    echo "fuzz: 0 passed, $failed failed (in the committed corpus)"
    exit 1
fi
echo "fuzz: $targetCount targets, $jobs at once, $seconds s each ($doubled of them twice as long)"
runStage fuzz fuzzTarget

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
