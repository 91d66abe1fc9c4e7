# Sourced by the scripts that need a private X server.
#
# start_xvfb DIR [GEOMETRY]: starts Xvfb on a display it picks itself, exports DISPLAY and sets
# XVFB_PID; DIR holds its display file and log. Returns non-zero when no server came up within
# about 30 seconds. The server is not reset when its last client leaves (-noreset), which would
# stall the next one.
start_xvfb() {
    local dir=$1 geometry=${2:-1280x1024x24} i
    Xvfb -displayfd 3 -screen 0 "$geometry" -noreset -nolisten tcp 3>"$dir/display" \
        >/dev/null 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    # The number is complete once its newline has been written.
    for ((i = 0; i < 300; i++)); do
        if [ -s "$dir/display" ] && [ "$(wc -l <"$dir/display")" -ge 1 ]; then
            export DISPLAY=":$(head -n1 "$dir/display")"
            return 0
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
    kill "$XVFB_PID" 2>/dev/null
    return 1
}
