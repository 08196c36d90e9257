#!/bin/sh
# The real window under valgrind memcheck, in Xvfb servers of its own: a run of N
# turns and one of 2N, side by side, must show no memory error in the program, no block lost
# by the program's own code, and no loss that grows with the number of frames.
#   ZARVEX_MEMCHECK_TURNS  N, the turns of the shorter run (default 8)
# The last line reads "memcheck: N passed, M failed".
set -eu
cd "$(dirname "$0")/.."

dir=build-memcheck
turns=${ZARVEX_MEMCHECK_TURNS:-8}
input=examples/benzene.gaussian.log  # 12 atoms and 12 bonds: spheres and cylinders
work=$(mktemp -d "${TMPDIR:-/tmp}/zarvex-memcheck-XXXXXX")
runPids=""
cleanUp() {
    # Each run ends its own viewer and X server.
    for pid in $runPids; do kill "$pid" 2>/dev/null || true; done
    for pid in $runPids; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanUp EXIT
trap 'exit 1' INT TERM

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "memcheck: ok: $1"; }
fail() { failed=$((failed + 1)); echo "memcheck: FAILED: $1" >&2; }
finish() {
    echo "memcheck: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

# Debug information, so that valgrind names the program's own frames.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVEX_TESTS=OFF \
    -DZARVEX_BENCHMARKS=OFF >/dev/null
# The window program itself: the front that zarvex is would hand valgrind only its exec.
if ! cmake --build "$dir" --target zarvex-window; then
    fail "the build"
    finish
fi

# An X server on a display number nobody uses; a lost race for it tries the next.
# Each run searches from a start of its own, so the two runs never meet.
startServer() {  # startServer FIRST: sets display and xvfbPid, or leaves display empty
    display=""
    number=$1
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        number=$((number + 1))
        [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
        Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb-$number.log" 2>&1 &
        xvfbPid=$!
        for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
            [ -e "/tmp/.X11-unix/X$number" ] && break
            kill -0 "$xvfbPid" 2>/dev/null || break
            sleep 0.25
        done
        if kill -0 "$xvfbPid" 2>/dev/null && xdpyinfo -display ":$number" >/dev/null 2>&1; then
            display=":$number"
            return
        fi
        kill "$xvfbPid" 2>/dev/null || true
        xvfbPid=""
    done
}

# One viewer run, in an X server of its own: open the window, turn it `count`
# times, one frame each, drag once with each button, zoom by keys and wheel,
# open and close the menus, then Esc. The valgrind log is $work/run-COUNT.log.
# Run in a subshell: valgrind keeps a run on one core, so the two runs go side by side.
viewerRun() {  # viewerRun COUNT FIRST-DISPLAY
    count=$1
    log="$work/run-$count.log"
    xvfbPid=""
    viewerPid=""
    trap '[ -n "$viewerPid" ] && kill "$viewerPid" 2>/dev/null; [ -n "$xvfbPid" ] && kill "$xvfbPid" 2>/dev/null' EXIT
    trap 'exit 1' INT TERM
    startServer "$2"
    if [ -z "$display" ]; then
        echo "memcheck: no X server could be started" >&2
        return 1
    fi
    export DISPLAY="$display"
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
        --errors-for-leak-kinds=none --num-callers=40 --suppressions=tools/memcheck.supp \
        --log-file="$log" "$dir/zarvex-window" "$input" >"$work/out-$count.log" 2>&1 &
    viewerPid=$!
    window=$(timeout 180 xdotool search --sync --onlyvisible --name "Zarvex 0.2.3 beta" | head -n 1) || true
    if [ -z "$window" ]; then
        echo "memcheck: the window did not appear" >&2
        return 1
    fi
    # Keys reach the window under the pointer; the first frame under valgrind takes a while.
    xdotool mousemove --window "$window" 300 300
    sleep 3
    i=0
    while [ "$i" -lt "$count" ]; do
        # Apart enough that each turn gets a frame of its own under valgrind.
        xdotool key Left
        sleep 0.4
        i=$((i + 1))
    done
    xdotool mousedown 3 mousemove_relative 20 10 mousemove_relative 20 10 mouseup 3 key q key w
    sleep 0.5
    # the left drag, the wheel, and the menu bar opened, walked and closed
    xdotool mousedown 1 mousemove_relative 20 10 mousemove_relative 20 10 mouseup 1 click 4 click 5
    sleep 0.5
    xdotool key F10 key Down key Right key Escape key alt+f key Escape
    sleep 1
    xdotool key Escape
    status=0
    wait "$viewerPid" || status=$?
    viewerPid=""
    if [ "$status" -ne 0 ]; then
        echo "memcheck: the viewer ended with status $status" >&2
        return 1
    fi
    grep -q "ERROR SUMMARY" "$log"
}

# "definitely lost: 112 bytes in 2 blocks" -> 112
lostBytes() {  # lostBytes LOG KIND
    sed -n "s/.*$2 lost: \([0-9,]*\) bytes.*/\1/p" "$1" | tr -d , | tail -n 1
}

first=$(( 100 + $$ % 400 ))
for count in "$turns" "$((2 * turns))"; do
    (if viewerRun "$count" "$first"; then exit 0; else exit 1; fi) >"$work/run-$count.out" 2>&1 &
    runPids="$runPids $!"
    first=$((first + 20))
done
set -- $runPids
for count in "$turns" "$((2 * turns))"; do
    runStatus=0
    wait "$1" || runStatus=$?
    shift
    cat "$work/run-$count.out" >&2
    if [ "$runStatus" -eq 0 ]; then
        log="$work/run-$count.log"
        errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
        if [ "${errors:-1}" -eq 0 ]; then
            pass "no memory error in $count turns"
        else
            fail "$errors memory errors in $count turns"
            sed -n '/^==[0-9]*== [A-Z]/,/^==[0-9]*== $/p' "$log" | grep -v "LEAK\|lost:\|reachable:\|suppressed:" | head -n 80 >&2
        fi
        # A lost block that the program's own code allocated: its first caller is one of our sources.
        own=$(awk '/lost in loss record/ {record=$0; getline; getline; if ($0 ~ /\(src\/|[a-z]+\.cpp:[0-9]+\)/) print record " <- " $0}' "$log")
        if [ -z "$own" ]; then
            pass "no block lost by the program's own code in $count turns"
        else
            fail "blocks lost by the program's own code in $count turns"
            echo "$own" >&2
        fi
    else
        fail "the viewer run of $count turns"
        tail -n 20 "$work/run-$count.log" "$work/out-$count.log" >&2 2>/dev/null || true
    fi
done
runPids=""

shortLog="$work/run-$turns.log"
longLog="$work/run-$((2 * turns)).log"
if [ -s "$shortLog" ] && [ -s "$longLog" ]; then
    short=$(( $(lostBytes "$shortLog" definitely || echo 0) + $(lostBytes "$shortLog" indirectly || echo 0) ))
    long=$(( $(lostBytes "$longLog" definitely || echo 0) + $(lostBytes "$longLog" indirectly || echo 0) ))
    echo "memcheck: lost after $turns turns: $short bytes; after $((2 * turns)): $long bytes"
    if [ "$long" -le "$short" ]; then
        pass "no loss growing per frame"
    else
        fail "the loss grows with the frames drawn ($short -> $long bytes)"
    fi
fi
finish
