#!/usr/bin/env bash
# Runs the real game window under Xvfb on the tunnel preview and checks the screenshot: a
# 1280x720 picture that is not blank, with the neon seams of the tube (Level4's green) and the
# colours of items on it (red obstacles, magenta rays, gold or cyan cubes). Needs xvfb-run and
# ImageMagick.
set -euo pipefail
bin=${TORUSONIC_BIN:?set TORUSONIC_BIN to the torusonic binary}
out=${TORUSONIC_E2E_OUT:-$(mktemp -d)}/tunnel_preview
mkdir -p "$out"
rm -f "$out/tunnel.png"

fail() {
  echo "tunnel_preview: $*" >&2
  exit 1
}

command -v xvfb-run >/dev/null || fail "xvfb-run is missing (apt-get install xvfb xauth)"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"

status=0
timeout 180 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$bin" --scene TunnelPreview --frames 600 --seed 8 --data-dir "$out/data" \
  --screenshot "$out/tunnel.png" >"$out/run.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  cat "$out/run.log" >&2
  fail "the game exited with status $status"
fi
[ -s "$out/tunnel.png" ] || fail "no screenshot was written"
if grep -qE "\[error\]|GL error|shader \"[^\"]*\" is not available" "$out/run.log"; then
  cat "$out/run.log" >&2
  fail "the run logged a problem"
fi

size=$(convert "$out/tunnel.png" -format "%wx%h" info:)
[ "$size" = "1280x720" ] || fail "screenshot is $size, expected 1280x720"
deviation=$(convert "$out/tunnel.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
awk -v d="$deviation" 'BEGIN { exit !(d > 0.05) }' || fail "screenshot looks blank (deviation $deviation)"

# Share of pixels matching a colour test, on a quarter-size copy (fast, same proportions).
share() {
  convert "$out/tunnel.png" -resize 50% -fx "$1 ? 1 : 0" -format "%[fx:mean]" info:
}
seams=$(share "g > 0.6 && r < 0.7 && b < 0.6")
items=$(share "(r > 0.75 && g < 0.35 && b < 0.35) || (r > 0.75 && b > 0.6 && g < 0.5) || (r > 0.75 && g > 0.75 && b < 0.5) || (b > 0.75 && g > 0.75 && r < 0.5)")
awk -v s="$seams" 'BEGIN { exit !(s > 0.02) }' || fail "no neon seams of the tube (share $seams)"
awk -v s="$items" 'BEGIN { exit !(s > 0.002) }' || fail "no items on the tube (share $items)"
echo "tunnel_preview: ok (deviation $deviation, seams $seams, items $items)"
