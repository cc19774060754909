#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's windows on a real X server, driven by xdotool the way a user drives them:
# every title is exactly its caption, and the help window that the preferences dialog opens
# is usable while that dialog is up and stays when it closes.
# Usage: run-under-xvfb.sh bash xwindows.sh <trawlix executable>
set -euo pipefail
if [ -n "${TRAWLIX_NO_X_SERVER:-}" ]; then
  echo "SKIP: $TRAWLIX_NO_X_SERVER"
  exit 0
fi
program=$(realpath "$1")
work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A first start with fresh settings, in a folder of its own.
mkdir -p "$work/home" "$work/start"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
unset QT_LOGGING_RULES
cd "$work/start"
"$program" 2>"$work/program.log" &
program_pid=$!

# The one visible window titled exactly the text, as desktops show it (_NET_WM_NAME: Qt puts
# the plain title in WM_NAME, the one it formats in _NET_WM_NAME); fails after 20 seconds.
window() {
  local id shown
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) \
    || fail "no visible window named \"$1\""
  shown=$(xprop -id "$id" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
  [ "$shown" = "$1" ] || fail "the window \"$1\" is titled \"$shown\""
  echo "$id"
}
# Waits until no visible window has exactly that name.
gone() {
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null || return 0
    sleep 0.1
  done
  fail "the window \"$1\" is still there"
}
# Waits until the window has the keyboard focus.
focused() {
  for _ in $(seq 200); do
    [ "$(xdotool getwindowfocus)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window $1 never got the focus"
}
keys() { # keys <window> <key>...
  local id=$1; shift
  xdotool windowfocus --sync "$id"
  xdotool key --clearmodifiers "$@"
}

main=$(window "Email Address Trawlix")

keys "$main" alt+h e # Help > Help Topics, before the preferences dialog is opened
help=$(window "Email Address Trawlix Help")

keys "$main" alt+f p # File > Preferences
prefs=$(window "Preferences")
keys "$prefs" alt+h # the dialog's "&Help": the same help window comes to the front
focused "$help"
[ "$(window "Email Address Trawlix Help")" = "$help" ] || fail "a second help window"

# Usable while the preferences dialog is up: it takes keys and closes on Escape.
keys "$help" Escape
gone "Email Address Trawlix Help"

# Opened from the dialog, it outlives the dialog.
keys "$prefs" alt+h
help=$(window "Email Address Trawlix Help")
focused "$help"
# "&Cancel", by a click at the middle of the button,
# once the help window no longer covers it.
xdotool windowmove --sync "$help" 0 0
xdotool mousemove --window "$prefs" --sync 223 271 click 1
gone "Preferences"
window "Email Address Trawlix Help" >/dev/null

keys "$main" alt+h a # Help > About
about=$(window "About")
keys "$about" Return
gone "About"

keys "$main" ctrl+r # Add Files
files=$(window "Select Files to Add Addresses From")
keys "$files" Escape
gone "Select Files to Add Addresses From"

keys "$main" alt+f x # File > Exit
confirm=$(window "Confirm")
keys "$confirm" Return # "&Yes"
wait "$program_pid" || fail "the program ended with status $?"
program_pid=
echo "PASS"
