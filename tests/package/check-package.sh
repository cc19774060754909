#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks what a user would get: the exact
# file list, the control fields with the Qt 6 runtime among the dependencies, the manual
# page, and that the packaged programs run and find their help file.
# Usage: check-package.sh CPACK BUILD_DIR INSTALL_PREFIX VERSION
set -euo pipefail
cpack=$1 build=$2 prefix=$3 version=$4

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
  "$prefix/share/applications/trawlix.desktop"
  "$prefix/share/icons/hicolor/scalable/apps/trawlix.svg"
  "$prefix/share/man/man1/trawlix-scan.1.gz"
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
# The desktop program looks for its help file where the package puts it (a UTF-16 literal).
# (Through a file: grep -q ending early would break the pipe under pipefail.)
strings -el "$root/bin/trawlix" > "$work/strings"
grep -qxF "$prefix/share/trawlix" "$work/strings" \
  || fail "trawlix looks for its help file elsewhere than $prefix/share/trawlix"
grep -qx 'Exec=trawlix' "$root/share/applications/trawlix.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=trawlix' "$root/share/applications/trawlix.desktop" || fail "desktop entry Icon"

# The manual page: section 1, and every option that --help names.
page=$(zcat "$root/share/man/man1/trawlix-scan.1.gz" | sed 's/\\-/-/g')
grep -q '^\.TH TRAWLIX-SCAN "1"' <<< "$page" || fail "manual page heading"
grep -q "trawlix-scan $version" <<< "$page" || fail "manual page version"
for option in $("$root/bin/trawlix-scan" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -q -- "$option" <<< "$page" || fail "manual page lacks $option"
done

[ $failures -eq 0 ] && echo "package $(basename "$deb") checked"
exit $((failures > 0))
