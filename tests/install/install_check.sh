#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix, then the installed program
# plays a script from a folder outside the source tree with no TARVOSH_ASSETS, so it can
# only find its data as <prefix>/bin/../share/tarvosh. A copy of the program standing
# alone must refuse to start with one line and exit code 2.
# Usage: install_check.sh BUILD_DIR WORK_DIR SCRIPT
set -u
build=$1 work=$2 script=$3
fail() {
  echo "install_check: $*"
  exit 1
}
rm -rf "$work"
mkdir -p "$work/run" "$work/alone" || fail "cannot make $work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
[[ -x "$prefix/bin/tarvosh" ]] || fail "no program at $prefix/bin/tarvosh"
[[ -f "$prefix/share/tarvosh/scenes/MainMenu.json" ]] || fail "no assets in $prefix/share/tarvosh"
[[ -f "$prefix/share/tarvosh/settings.json" ]] || fail "no settings.json in $prefix/share/tarvosh"
# The desktop's menus find the game: its launcher entry, icons and AppStream description,
# as a software centre would read them.
id=org.tarvosh.Tarvosh
[[ -f "$prefix/share/applications/$id.desktop" ]] || fail "no $id.desktop in share/applications"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the launcher names another icon"
for size in 16 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  # The PNG's own header gives its size: IHDR's width at byte 16.
  w=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  [[ $w -eq $size ]] || fail "the ${size}x${size} icon is $w pixels wide"
done
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[[ -f "$metainfo" ]] || fail "no AppStream metainfo in share/metainfo"
command -v appstreamcli >/dev/null || fail "appstreamcli is not installed (scripts/setup test installs appstream)"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli does not accept the metainfo"; }

cp "$script" "$work/run/check.play"

unset TARVOSH_ASSETS
cd "$work/run" || fail "cannot enter $work/run"
out=$("$prefix/bin/tarvosh" --headless --script check.play --prefs prefs.sqlite3 --seed 7 2>&1)
rc=$?
echo "$out"
[[ $rc -eq 0 ]] || fail "the installed program exited with $rc"
grep -q "script passed" <<<"$out" || fail "no 'script passed' line"

# With no --prefs: the saves go to the XDG data folder, a relative XDG_DATA_HOME ignored
# (else they would land under whatever folder the game was started from).
mkdir -p "$work/home" || fail "cannot make $work/home"
out=$(HOME="$work/home" XDG_DATA_HOME=relative/data "$prefix/bin/tarvosh" --headless --frames 2 2>&1)
rc=$?
[[ $rc -eq 0 ]] || { echo "$out"; fail "the run with a relative XDG_DATA_HOME exited with $rc"; }
[[ -f "$work/home/.local/share/tarvosh/prefs.sqlite3" ]] ||
  fail "a relative XDG_DATA_HOME was not ignored: no $work/home/.local/share/tarvosh/prefs.sqlite3"
[[ ! -e "$work/run/relative" ]] || fail "a relative XDG_DATA_HOME was used as it is"
out=$(HOME="$work/home" XDG_DATA_HOME="$work/xdg" "$prefix/bin/tarvosh" --headless --frames 2 2>&1)
[[ -f "$work/xdg/tarvosh/prefs.sqlite3" ]] || { echo "$out"; fail "an absolute XDG_DATA_HOME was not used"; }

# The same program with no asset folder anywhere near it.
cp "$prefix/bin/tarvosh" "$work/alone/tarvosh"
cd "$work/alone" || fail "cannot enter $work/alone"
out=$(./tarvosh --headless --frames 1 2>&1)
rc=$?
echo "$out"
[[ $rc -eq 2 ]] || fail "a program without assets exited with $rc, not 2"
[[ $(wc -l <<<"$out") -eq 1 ]] || fail "a program without assets printed more than one line"
grep -q "no asset folder found" <<<"$out" || fail "a program without assets did not say so"
echo "install_check: installed program plays; a lone copy stops with exit code 2"
