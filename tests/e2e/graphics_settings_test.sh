#!/usr/bin/env bash
# The graphics settings in the real window: the same still scene under each setting (none, full
# post-processing, the light glow, the cheap bloom) gives four different pictures, the glow and
# the blooms add light around the glowing torus, and an effect whose shader does not compile
# switches itself off with one log line while the game goes on. Needs xvfb-run and ImageMagick.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init graphics_settings
need xvfb-run "xvfb xauth"
need convert imagemagick
need compare imagemagick

# prefs DIR POST GLOW MOBILE: a data folder whose preferences select one setting.
prefs() {
  mkdir -p "$1/config"
  cat >"$1/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "English"},
 "Post": {"type": "int", "value": $2},
 "PostGlowFast": {"type": "int", "value": $3},
 "PostGlowFast2": {"type": "int", "value": $4}}}
JSON
}

# shot NAME POST GLOW MOBILE [ASSETS]: a screenshot of the still scene at full resolution.
shot() {
  local name=$1
  prefs "$out/$name" "$2" "$3" "$4"
  local status
  status=$(TORUSONIC_ASSETS=${5:-$TORUSONIC_ASSETS} run_game 120 "$out/$name.log" \
    --scene RenderCheckSettings --frames 40 --seed 5 --render-scale 1 \
    --data-dir "$out/$name" --screenshot "$out/$name.png")
  [ "$status" -eq 0 ] || {
    show_log "$out/$name.log"
    fail "$name: the game exited with status $status"
  }
  png_not_blank "$out/$name.png" >/dev/null
}

# differ A B MIN: the two pictures' RMS difference (0..1) is at least MIN.
differ() {
  local d
  d=$(compare -metric RMSE "$out/$1.png" "$out/$2.png" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
  at_least "$d" "$3" || fail "$1 and $2 look the same (RMSE $d)"
  echo "$d"
}

# brightness NAME: mean grey just under the torus, where the glow spreads.
brightness() {
  convert "$out/$1.png" -crop 400x40+440+474 -colorspace Gray -format "%[fx:mean]" info:
}

shot none 0 0 0
shot post 1 0 0
shot glow 0 1 0
shot mobile 0 0 1
for name in none post glow mobile; do
  check_log "$out/$name.log"
  if grep -q "switched off" "$out/$name.log"; then
    fail "$name: an effect switched itself off on a working machine"
  fi
done
for pair in "none post" "none glow" "none mobile" "post glow" "post mobile" "glow mobile"; do
  read -r a b <<<"$pair"
  echo "$a vs $b: RMSE $(differ "$a" "$b" 0.004)"
done
base=$(brightness none)
for name in glow mobile; do
  b=$(brightness "$name")
  awk -v b="$b" -v n="$base" 'BEGIN { exit !(b > n * 1.01) }' ||
    fail "$name adds no light around the torus ($b against $base without effects)"
done
# The full stack's vignette darkens the corners.
corner() { convert "$out/$1.png" -crop 120x120+0+0 -colorspace Gray -format "%[fx:mean]" info:; }
awk -v p="$(corner post)" -v n="$(corner none)" 'BEGIN { exit !(p < n) }' ||
  fail "the full stack's corners are not darker ($(corner post) against $(corner none))"

# A glow whose blur shader does not compile: switched off, said once, the picture as without it.
broken=$out/assets
cp -r "$TORUSONIC_ASSETS" "$broken"
printf '#vertex\nvoid main() { this is not glsl }\n#fragment\nvoid main() {}\n' \
  >"$broken/shaders/post_blur.glsl"
shot broken 0 1 0 "$broken"
check_log "$out/broken.log" "shader post_blur does not compile"
lines=$(grep -c "GlowEffect: the shader post_blur does not run on this machine; the effect is switched off" \
  "$out/broken.log" || true)
[ "$lines" -eq 1 ] || {
  show_log "$out/broken.log"
  fail "the broken glow was reported $lines times, expected once"
}
d=$(compare -metric RMSE "$out/broken.png" "$out/none.png" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/')
at_least 0.004 "$d" || fail "the broken glow's picture is not the plain one (RMSE $d)"
echo "graphics_settings: ok"
