#!/usr/bin/env bash
# A data folder spoilt with special files where the game expects files: a symlink loop, a FIFO
# and a folder named like shaders, a FIFO and a loop in place of level files, a FIFO in place
# of the fonts. The game neither aborts nor hangs: it names each one in the log, compiles
# the real shaders, runs the spoilt levels on the built-in tunnel, and draws.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init bad_assets
need xvfb-run "xvfb xauth"
need convert imagemagick

data="$out/assets"
cp -r "${TORUSONIC_ASSETS:?set TORUSONIC_ASSETS to the source assets}/." "$data"
shaders=$(find "$data/shaders" -name '*.glsl' | wc -l)
ln -s loop.glsl "$data/shaders/loop.glsl"
mkfifo "$data/shaders/fifo.glsl"
mkdir "$data/shaders/folder.glsl"
rm "$data/levels/Level1.json" "$data/levels/Level2.json"
mkfifo "$data/levels/Level1.json"
ln -s Level2.json "$data/levels/Level2.json"
mkdir -p "$data/fonts"
mkfifo "$data/fonts/DejaVuSans.ttf"
export TORUSONIC_ASSETS="$data"
# The spoilt files are errors the game must log (and then go on).
expect_errors "$data/levels/Level1.json: not a regular file (a FIFO)" \
  "$data/levels/Level2.json: a symlink loop" "shader skipped: $data/shaders/"

# expect LOG TEXT...: fails unless the log has a line with TEXT.
expect() {
  local log=$1
  shift
  grep -qF -- "$*" "$log" || { show_log "$log"; fail "the log does not say: $*"; }
}

status=0
timeout 60 "$bin" --headless --scene Level2 --seconds 5 --data-dir "$out/data" \
  >"$out/headless.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { show_log "$out/headless.log"; fail "the headless run exited with $status"; }
check_log "$out/headless.log"
expect "$out/headless.log" "$data/levels/Level2.json: a symlink loop; Level2 uses the built-in tunnel"
expect "$out/headless.log" 'scene "Level2" active'

status=$(run_game 120 "$out/window.log" --scene Level1 --frames 30 --data-dir "$out/data" \
  --screenshot "$out/level1.png")
[ "$status" -eq 0 ] || { show_log "$out/window.log"; fail "the windowed run exited with $status"; }
check_log "$out/window.log"
expect "$out/window.log" "shader skipped: $data/shaders/loop.glsl: a symlink loop"
expect "$out/window.log" "shader skipped: $data/shaders/fifo.glsl: not a regular file (a FIFO)"
expect "$out/window.log" "shader skipped: $data/shaders/folder.glsl: not a regular file (a folder)"
expect "$out/window.log" "shaders: $shaders of $shaders compiled from $data/shaders"
expect "$out/window.log" "$data/levels/Level1.json: not a regular file (a FIFO); Level1 uses the built-in tunnel"
expect "$out/window.log" "ui: font passed over: $data/fonts/DejaVuSans.ttf: not a regular file (a FIFO)"
expect "$out/window.log" "with DejaVu Sans"
echo "screenshot grey deviation: $(png_not_blank "$out/level1.png")"
echo "bad assets: ok"
