# Sourced by the bench scripts: an Xvfb of their own on a free display.
# startBenchXvfb starts it and sets benchDisplay (":N"); on exit the server
# is ended by its process id, and benchScratch, when set, is removed.
startBenchXvfb() {
    # Xvfb picks a free display itself and writes its number here.
    xvfbNumberFile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfbNumberFile" 2>/dev/null &
    xvfbServer=$!
    trap 'kill "$xvfbServer" 2>/dev/null || true; rm -f "$xvfbNumberFile"; [ -z "${benchScratch:-}" ] || rm -rf "$benchScratch"' EXIT INT TERM
    tries=0
    while [ ! -s "$xvfbNumberFile" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$xvfbServer" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    benchDisplay=":$(head -n 1 "$xvfbNumberFile")"
}
