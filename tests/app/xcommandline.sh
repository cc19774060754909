#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program's command line. --help and --version answer with no display at all; files
# and folders named on it are queued as files to add, which a scan, Select All and Copy read
# back from the clipboard of the test's own Xvfb.
# Usage: run-under-xvfb.sh bash xcommandline.sh <trawlix executable> <version>
set -euo pipefail
program=$(realpath "$1")
version=$2
work=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"

# No display: neither DISPLAY nor a Wayland socket, the platform unset or xcb, which could
# not start.
without_display() { # without_display <platform or ""> <argument>
  if [ -z "$1" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$2"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM="$1" "$program" "$2"
  fi
}
for platform in "" xcb; do
  out=$(without_display "$platform" --version 2>"$work/err") || fail "--version ended with $? (${platform:-no platform}): $(cat "$work/err")"
  [ "$out" = "trawlix $version" ] || fail "--version printed \"$out\""
  [ ! -s "$work/err" ] || fail "--version wrote to standard error: $(cat "$work/err")"
  out=$(without_display "$platform" --help 2>"$work/err") || fail "--help ended with $? (${platform:-no platform}): $(cat "$work/err")"
  [ "$(head -n 1 <<< "$out")" = "Usage: $program [options] [FILE...]" ] || fail "--help printed \"$out\""
  grep -q -- '--version' <<< "$out" || fail "--help does not name --version"
  [ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"
done

if [ -n "${TRAWLIX_NO_X_SERVER:-}" ]; then
  echo "SKIP: $TRAWLIX_NO_X_SERVER"
  exit 0
fi

# A file named relative to the working folder, with a space and a non-ASCII letter in its
# name; a folder, whose files are queued as Add Folder queues them; a file named in full.
mkdir -p "$work/start/mail folder/sub"
printf 'from Anna.Lee@Example.com\n' > "$work/start/notes é.txt"
printf 'to bob@example.org\n' > "$work/start/mail folder/sub/b.txt"
printf 'cc carl@example.net\n' > "$work/elsewhere.txt"
latin1=$(printf 'caf\xe9.txt') # a name that is not UTF-8: queued as the system's bytes
printf 'dora@example.com\n' > "$work/start/$latin1"
cd "$work/start"
"$program" "notes é.txt" "mail folder" "$work/elsewhere.txt" "$latin1" 2>"$work/program.log" &
program_pid=$!

id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Email Address Trawlix$' | head -n1) \
  || fail "no main window: $(cat "$work/program.log")"
keys() { xdotool windowfocus --sync "$id"; xdotool key --clearmodifiers "$@"; }
keys ctrl+d # File > Scan Files

# Select All and Copy are refused while the scan runs: asked again until the list is there.
expected=$'anna.lee@example.com\nbob@example.org\ncarl@example.net\ndora@example.com'
copied=
for _ in $(seq 50); do
  keys ctrl+a ctrl+c
  copied=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' || true)
  [ "$copied" = "$expected" ] && break
  sleep 0.2
done
[ "$copied" = "$expected" ] || fail "the list after scanning what the command line queued: \"$copied\""

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "PASS"
