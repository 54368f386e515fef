#!/usr/bin/env bash
# Runs the real game window under Xvfb on the tunnel preview and checks the screenshot: a
# 1280x720 picture that is not blank, with the neon seams of the tube (Level4's green) and the
# colours of items on it (red obstacles, magenta rays, gold or cyan cubes). Needs xvfb-run and
# ImageMagick.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init tunnel_preview
need xvfb-run "xvfb xauth"
need convert imagemagick

status=$(run_game 180 "$out/run.log" --scene TunnelPreview --frames 600 --seed 8 \
  --data-dir "$out/data" --screenshot "$out/tunnel.png")
[ "$status" -eq 0 ] || { show_log "$out/run.log"; fail "the game exited with status $status"; }
[ -s "$out/tunnel.png" ] || fail "no screenshot was written"
check_log "$out/run.log"
if grep -qE "GL error|shader \"[^\"]*\" is not available" "$out/run.log"; then
  cat "$out/run.log" >&2
  fail "the run logged a problem"
fi

size=$(png_size "$out/tunnel.png")
[ "$size" = "1280x720" ] || fail "screenshot is $size, expected 1280x720"
deviation=$(png_not_blank "$out/tunnel.png")

# Share of pixels matching a colour test, on a quarter-size copy (fast, same proportions).
share() {
  convert "$out/tunnel.png" -resize 50% -fx "$1 ? 1 : 0" -format "%[fx:mean]" info:
}
seams=$(share "g > 0.6 && r < 0.7 && b < 0.6")
items=$(share "(r > 0.75 && g < 0.35 && b < 0.35) || (r > 0.75 && b > 0.6 && g < 0.5) || (r > 0.75 && g > 0.75 && b < 0.5) || (b > 0.75 && g > 0.75 && r < 0.5)")
awk -v s="$seams" 'BEGIN { exit !(s > 0.02) }' || fail "no neon seams of the tube (share $seams)"
awk -v s="$items" 'BEGIN { exit !(s > 0.0005) }' || fail "no items on the tube (share $items)"
echo "tunnel_preview: ok (deviation $deviation, seams $seams, items $items)"
