#!/usr/bin/env bash
# `cmake --install` into a temporary prefix gives a game that runs from any working folder: the
# installed programs find their data in share/torusonic (levels headless, every shader in the
# window), the desktop entry and the AppStream metadata are valid, the icon is there in every
# size, and the manual pages are installed. Without any data the game stops
# with a clear error instead of drawing a game out of built-in stand-ins.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init install
build=${TORUSONIC_BUILD_DIR:?set TORUSONIC_BUILD_DIR to the build tree}
need desktop-file-validate desktop-file-utils
need xvfb-run "xvfb xauth"
need convert imagemagick
need appstreamcli appstream

prefix="$out/prefix"
cmake --install "$build" --prefix "$prefix" >"$out/install.txt" 2>&1 ||
  { cat "$out/install.txt" >&2; fail "cmake --install failed"; }
desktop="$prefix/share/applications/io.github.torusonic.Torusonic.desktop"
metainfo="$prefix/share/metainfo/io.github.torusonic.Torusonic.metainfo.xml"
for f in bin/torusonic bin/torusonic-cli share/torusonic/shaders/lit.glsl \
  share/torusonic/levels/Level1.json share/man/man6/torusonic.6.gz \
  share/man/man6/torusonic-cli.6.gz; do
  [ -s "$prefix/$f" ] || fail "the install has no $f"
done
[ -s "$desktop" ] || fail "the install has no desktop entry at $desktop"
[ -s "$metainfo" ] || fail "the install has no AppStream metadata at $metainfo"
[ -x "$prefix/bin/torusonic" ] || fail "bin/torusonic is not executable"
if find "$prefix/share/torusonic" -name '*.png' -o -name '*.desktop' -o -name '*.xml' | grep -q .; then
  fail "the desktop entry, metadata or an icon went into the game's data folder"
fi
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Exec=torusonic' "$desktop" || fail "the desktop entry does not start the installed program"
appstreamcli validate --no-net "$metainfo" >"$out/appstream.txt" 2>&1 ||
  { cat "$out/appstream.txt" >&2; fail "the AppStream metadata does not validate"; }
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/torusonic.png"
  [ -s "$icon" ] || fail "the install has no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
done

# From now on only the installed copy is used, from a folder that has nothing of the game.
unset TORUSONIC_ASSETS
elsewhere=$(mktemp -d /tmp/torusonic-elsewhere.XXXXXX)
trap 'rm -rf "$elsewhere"' EXIT
cd "$elsewhere"
installed_data="$prefix/share/torusonic"

status=0
timeout 120 "$prefix/bin/torusonic" --scene Level1 --headless --seconds 30 \
  --data-dir "$out/data" >"$out/headless.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { show_log "$out/headless.log"; fail "the headless run exited with $status"; }
grep -qF "assets: $installed_data (installed beside the program)" "$out/headless.log" ||
  { show_log "$out/headless.log"; fail "the installed game did not read its installed data"; }
grep -q 'scene "Level1" active' "$out/headless.log" || fail "Level1 never became active"
check_log "$out/headless.log"

# The window compiles every shader from the installed folder (none drawn with the plain one).
bin="$prefix/bin/torusonic" # run_game starts $bin
status=$(run_game 180 "$out/window.log" --scene Level1 --frames 20 --data-dir "$out/data" \
  --screenshot "$out/level1.png")
[ "$status" -eq 0 ] || { show_log "$out/window.log"; fail "the windowed run exited with $status"; }
count=$(find "$installed_data/shaders" -name '*.glsl' | wc -l)
grep -qF "shaders: $count of $count compiled from $installed_data/shaders" "$out/window.log" ||
  { show_log "$out/window.log"; fail "not all $count installed shaders compiled"; }
check_log "$out/window.log"
echo "screenshot grey deviation: $(png_not_blank "$out/level1.png")"

"$prefix/bin/torusonic-cli" tunnel --level Level2 --steps 2 >"$out/dump.json" 2>"$out/cli.log" ||
  { cat "$out/cli.log" >&2; fail "the installed torusonic-cli could not read a level"; }
grep -q '"format"' "$out/dump.json" || fail "the installed torusonic-cli wrote no dump"
check_log "$out/cli.log"

# No data at all: a copy of the program with no share folder beside it (outside the build tree,
# whose programs read the source tree), and a wrong variable.
lonely="$elsewhere/lonely"
mkdir -p "$lonely/bin" "$out/not-assets/shaders"
cp "$prefix/bin/torusonic" "$lonely/bin/"
status=0
"$lonely/bin/torusonic" --headless --frames 5 --data-dir "$out/data" \
  >"$out/lonely.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a game without data exited with $status, not 1"
grep -qF "the game's assets (shaders, levels) were not found; looked in $lonely/share/torusonic" \
  "$out/lonely.log" || { show_log "$out/lonely.log"; fail "no clear error without data"; }
check_log "$out/lonely.log" "the game's assets (shaders, levels) were not found"
status=0
TORUSONIC_ASSETS="$out/not-assets" "$prefix/bin/torusonic" --headless --frames 5 \
  --data-dir "$out/data" >"$out/wrong.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a wrong TORUSONIC_ASSETS exited with $status, not 1"
grep -qF "TORUSONIC_ASSETS=$out/not-assets is not the game's assets folder" "$out/wrong.log" ||
  { show_log "$out/wrong.log"; fail "no clear error for a wrong TORUSONIC_ASSETS"; }
check_log "$out/wrong.log" "TORUSONIC_ASSETS=$out/not-assets is not the game's assets folder"
echo "install: ok"
