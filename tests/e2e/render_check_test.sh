#!/usr/bin/env bash
# Runs the real game window under Xvfb on the renderer's check scene and checks that the
# screenshot of the last frame shows a picture: not blank, with the background colour around
# the edges and something bright near the middle. Needs xvfb-run and ImageMagick.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init render_check
need xvfb-run "xvfb xauth"
need convert imagemagick

status=$(run_game 120 "$out/run.log" --scene RenderCheck --frames 120 --seed 7 \
  --data-dir "$out/data" --screenshot "$out/rc.png")
[ "$status" -eq 0 ] || { show_log "$out/run.log"; fail "the game exited with status $status"; }
[ -s "$out/rc.png" ] || fail "no screenshot was written"
check_log "$out/run.log"
grep -q "first frame presented after" "$out/run.log" || fail "no first-frame line in the log"
if grep -qE "GL error|shader \"[^\"]*\" is not available|does not compile" "$out/run.log"; then
  cat "$out/run.log" >&2
  fail "the renderer reported a problem"
fi

size=$(png_size "$out/rc.png")
[ "$size" = "1280x720" ] || fail "screenshot is $size, expected 1280x720"
deviation=$(png_not_blank "$out/rc.png")
# The corner is the camera's dark violet background; the middle holds the lit, glowing torus.
corner=$(convert "$out/rc.png" -crop 40x40+0+0 -resize 1x1 -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:)
middle=$(convert "$out/rc.png" -crop 400x200+440+260 -format "%[fx:maxima]" info:)
read -r cr cg cb <<<"$corner"
[ "$cb" -gt "$cr" ] && [ "$cb" -gt "$cg" ] && [ "$cb" -lt 90 ] || fail "background corner is $corner"
awk -v m="$middle" 'BEGIN { exit !(m > 0.8) }' || fail "nothing bright in the middle (max $middle)"
echo "render_check: ok (deviation $deviation, corner $corner, middle max $middle)"
