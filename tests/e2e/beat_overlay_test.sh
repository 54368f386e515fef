#!/usr/bin/env bash
# The music-reactive run under Xvfb with SDL's disk audio driver: the beat counter keeps its
# speed out of the log (the development view shows it), F3 shows the development view with the
# spectrum in the lower left of the window and F3 again hides it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init beat_overlay
need xvfb-run "xvfb xauth"
need convert imagemagick

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$out/mix.f32"
unset SDL_DISKAUDIODELAY # real time, like a sound card

cat >"$out/overlay.script" <<SCRIPT
wait-scene Level1 120
wait-seconds 20
screenshot "$out/plain.png"
key F3
wait-seconds 1
screenshot "$out/overlay.png"
key F3
wait-seconds 1
screenshot "$out/hidden.png"
quit
SCRIPT

status=$(run_game 240 "$out/log.txt" --scene Level1 --autoplay --seed 5 --data-dir "$out/data" \
  --script "$out/overlay.script")
[ "$status" -eq 0 ] || { show_log "$out/log.txt"; fail "the game exited with status $status"; }
check_log "$out/log.txt"

speeds=$(grep -c 'Speed: ' "$out/log.txt" || true)
[ "$speeds" -eq 0 ] || { show_log "$out/log.txt"; fail "$speeds speed lines in the log"; }

for shot in plain overlay hidden; do
  png_not_blank "$out/$shot.png" >/dev/null
done
# The lower-left panel of the development view (34% x 28% of the window, 3% margin).
region=434x200+22+497
plain=$(png_mean_rgb "$out/plain.png" "$region")
overlay=$(png_mean_rgb "$out/overlay.png" "$region")
hidden=$(png_mean_rgb "$out/hidden.png" "$region")
echo "lower left: plain $plain, overlay $overlay, hidden $hidden"
# distance A B: summed channel differences of two "R G B" colours.
distance() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x); split(b, y); d = 0
  for (i = 1; i <= 3; i++) d += (x[i] > y[i] ? x[i] - y[i] : y[i] - x[i]); print d }'; }
overlay_dev=$(convert "$out/overlay.png" -crop "$region" +repage -colorspace Gray \
  -format "%[fx:standard_deviation]" info:)
echo "overlay region grey deviation: $overlay_dev"
# The view is a dark panel with light spectrum lines over the tube, and it goes again.
at_least "$(distance "$plain" "$overlay")" 20 || fail "F3 showed nothing in the lower left"
at_least "$(distance "$overlay" "$hidden")" 20 || fail "F3 again did not hide the view"
at_least "$overlay_dev" 0.03 || fail "the development view shows no spectrum lines"
echo "beat overlay: ok"
