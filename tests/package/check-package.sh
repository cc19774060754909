#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Norvane Software
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from a built tree and checks what a user would get: lintian finds
# neither an error nor a warning, the exact file list, the control fields with the Qt 6
# runtime among the dependencies, the manual pages, the menu entry and the metainfo as their
# validators see them, and that the packaged programs run and find their help file.
# Usage: check-package.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 version=$3
prefix=/usr

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: expected one package, got: ${debs[*]}"; exit 1; }
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "trawlix_${version}-1_${arch}.deb" ] || fail "package file name $(basename "$deb")"

# Debian's own checks at their default profile; an override needs a reason in its file.
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 \
  || { cat "$work/lintian.log"; fail "lintian"; }

# Control fields.
[ "$(dpkg-deb -f "$deb" Package)" = trawlix ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "${version}-1" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] || fail "Architecture"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',|' '\n\n' <<< "$depends" | sed 's/^ *//; s/ .*//')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  grep -qxF "$lib" <<< "$names" || fail "Depends lacks $lib: $depends"
done

# Exactly these files, nothing more (folders aside).
expected=(
  "$prefix/bin/trawlix"
  "$prefix/bin/trawlix-scan"
  "$prefix/share/applications/invalid.norvane.trawlix.desktop"
  "$prefix/share/doc/trawlix/changelog.Debian.gz"
  "$prefix/share/doc/trawlix/copyright"
  "$prefix/share/icons/hicolor/scalable/apps/trawlix.svg"
  "$prefix/share/lintian/overrides/trawlix"
  "$prefix/share/man/man1/trawlix-scan.1.gz"
  "$prefix/share/man/man1/trawlix.1.gz"
  "$prefix/share/metainfo/invalid.norvane.trawlix.metainfo.xml"
  "$prefix/share/trawlix/Trawlix.hlp"
)
for size in 16 32 48 64 128 256; do
  expected+=("$prefix/share/icons/hicolor/${size}x${size}/apps/trawlix.png")
done
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort > "$work/files"
printf '%s\n' "${expected[@]}" | sort > "$work/expected"
diff -u "$work/expected" "$work/files" || fail "file list differs (- expected, + packaged)"

# The packaged programs.
dpkg-deb -x "$deb" "$work/root"
root="$work/root$prefix"
[ "$("$root/bin/trawlix-scan" --version)" = "trawlix-scan $version" ] || fail "trawlix-scan --version"
printf 'write to Anna.Lee@Example.COM today\n' > "$work/mail.txt"
[ "$("$root/bin/trawlix-scan" -q "$work/mail.txt")" = "anna.lee@example.com" ] || fail "trawlix-scan harvest"
case $(file -b "$root/bin/trawlix") in *"not stripped"*) fail "trawlix is not stripped" ;; esac
# The desktop program looks for its help file where the package puts it, from its own folder
# (a UTF-16 literal). (Through a file: grep -q ending early would break the pipe under pipefail.)
strings -el "$root/bin/trawlix" > "$work/strings"
grep -qxF "../share/trawlix" "$work/strings" && [ -f "$root/bin/../share/trawlix/Trawlix.hlp" ] \
  || fail "trawlix looks for its help file elsewhere than bin/../share/trawlix"

# The menu entry and the metainfo, as the desktop's own validators see them (a hint or a
# warning counts).
desktop="$root/share/applications/invalid.norvane.trawlix.desktop"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx 'Exec=trawlix %F' "$desktop" || fail "desktop entry Exec"
grep -qx 'Icon=trawlix' "$desktop" || fail "desktop entry Icon"
metainfo="$root/share/metainfo/invalid.norvane.trawlix.metainfo.xml"
appstreamcli validate --no-net "$metainfo" > "$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -qF "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" \
  || fail "metainfo launches another desktop entry than $(basename "$desktop")"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo has no release $version"

# The manual pages: section 1, the version, and every option that --help names; man
# formats them without a warning.
for program in trawlix-scan trawlix; do
  file="$root/share/man/man1/$program.1.gz"
  page=$(zcat "$file" | sed 's/\\-/-/g; s/"//g')
  grep -qi "^\.TH $program 1 " <<< "$page" || fail "$program manual page heading"
  grep -q "$program $version" <<< "$page" || fail "$program manual page version"
  for option in $("$root/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<< "$page" || fail "$program manual page lacks $option"
  done
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "man warns on $program.1: $warnings"
done

# Debian's changelog names the packaged version first.
zcat "$root/share/doc/trawlix/changelog.Debian.gz" > "$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "${version}-1" ] \
  || fail "changelog.Debian.gz does not begin with ${version}-1"

[ $failures -eq 0 ] && echo "package $(basename "$deb") checked"
exit $((failures > 0))
