# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that need a private X server, and the processes and scratch folder
# that go with it.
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
            # The first key XTEST sends makes its device the keyboard's source, and the server
            # tells every client that the keyboard map changed: a window manager or screen
            # reader then drops and retakes its key grabs, and a key arriving meanwhile goes
            # past them. One key sent before any client is up leaves nothing to tell later.
            xdotool key shift && return 0
            echo "xdotool could not send a key to Xvfb on $DISPLAY" >&2
            kill "$XVFB_PID" 2>/dev/null
            return 1
        fi
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
    kill "$XVFB_PID" 2>/dev/null
    return 1
}

# scratch_session: makes a scratch folder ($SCRATCH) and arranges that, when the script exits,
# every process given to track is stopped, last started first, and the folder removed.
scratch_session() {
    SCRATCH=$(mktemp -d)
    TRACKED=()
    trap stop_tracked EXIT
}
track() {
    TRACKED+=("$@")
}
# untrack PID: for a process the script has waited for itself.
untrack() {
    local kept=() p
    for p in "${TRACKED[@]}"; do
        [ "$p" = "$1" ] || kept+=("$p")
    done
    TRACKED=("${kept[@]}")
}
stop_tracked() {
    local i
    for ((i = ${#TRACKED[@]} - 1; i >= 0; i--)); do
        kill "${TRACKED[i]}" 2>/dev/null || true
        wait "${TRACKED[i]}" 2>/dev/null || true
    done
    rm -rf "$SCRATCH"
}

# capture_settled PAUSE WID FILE [IMPORT-OPTION...]: captures window WID into FILE once two
# captures PAUSE seconds apart agree, so its first paint (and frame) are complete; gives up
# waiting after 100 tries and keeps the last capture.
capture_settled() {
    local pause=$1 wid=$2 file=$3 prev= sum i
    shift 3
    for ((i = 0; i < 100; i++)); do
        sleep "$pause"
        import -window "$wid" "$@" "$file" 2>/dev/null || continue
        sum=$(md5sum <"$file")
        if [ "$sum" = "$prev" ]; then break; fi
        prev=$sum
    done
}
