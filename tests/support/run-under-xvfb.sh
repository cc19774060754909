#!/bin/sh
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program under a real X server: its own Xvfb on a free display number (Xvfb
# picks it: -displayfd), with QT_QPA_PLATFORM=xcb; the server is stopped afterwards. Where
# no X server can start (Xvfb missing or failing), the program runs offscreen with
# TRAWLIX_NO_X_SERVER saying why, and its X tests skip with that message.
#   run-under-xvfb.sh PROGRAM [ARGS...]
set -u
program=$1
shift

skip() {
    reason=$1
    shift
    TRAWLIX_NO_X_SERVER="$reason" QT_QPA_PLATFORM=offscreen exec "$program" "$@"
}

command -v Xvfb >/dev/null 2>&1 || skip "Xvfb is not installed (scripts/install-deps.sh installs it)" "$@"

work=$(mktemp -d) || skip "no temporary folder for Xvfb" "$@"
display_file=$work/display
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" 2>"$work/xvfb.log" &
xvfb=$!
cleanup() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb writes the display number once it accepts connections.
tries=0
while [ ! -s "$display_file" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ $tries -ge 100 ]; then
        reason="Xvfb did not start: $(head -c 300 "$work/xvfb.log" | tr '\n' ' ')"
        cleanup
        trap - EXIT INT TERM
        skip "$reason" "$@"
    fi
    tries=$((tries + 1))
    sleep 0.1
done

DISPLAY=:$(head -n 1 "$display_file")
export DISPLAY
export QT_QPA_PLATFORM=xcb
unset TRAWLIX_NO_X_SERVER
"$program" "$@"
status=$?
exit $status
