#!/usr/bin/env bash
# A hard run of Level1 in the real window, paused and continued: after 3-2-1 the revived vehicle
# blinks for a second and a half (hidden in some frames, drawn in others) while hazards pass
# through it, and is drawn again once the grace is over.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init revive_grace
need xvfb-run xvfb
need convert imagemagick

mkdir -p "$out/data/config"
cat >"$out/data/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1",
 "prefs": {"D": {"type": "int", "value": 1}, "Tutorial": {"type": "int", "value": 3},
           "Language": {"type": "string", "value": "English"}}}
JSON

# Paused and continued, the run is revived by the same 3-2-1 as after a crash; the grace begins
# 3 s after CONTINUE and the darkening overlay has cleared 0.3 s later. Nobody steers: the vehicle stays in the middle of the picture, and with
# this seed the first hazard in its lane comes half a minute later.
shots=()
# Shots past the grace's end only add drawn ones: the hidden ones can come from the grace alone.
for i in $(seq -w 1 24); do shots+=("g$i"); done
{
  echo 'wait-seconds 4'
  echo 'key Escape'
  echo 'wait-frames 5'
  echo 'expect-text "Banner" "PAUSE"'
  echo 'click "ContinueButton"'
  echo 'wait-seconds 3.3'
  for shot in "${shots[@]}"; do
    echo "screenshot \"$out/$shot.png\""
    # Not a whole number of blinks (0.2 s) at any frame time, so the shots see both halves.
    echo 'wait-seconds 0.07'
  done
  echo 'wait-seconds 2'
  echo "screenshot \"$out/after.png\""
  echo 'quit'
} >"$out/script.txt"

export SDL_AUDIODRIVER=dummy
status=$(run_game 240 "$out/log.txt" --scene Level1 --data-dir "$out/data" --seed 5 \
  --script "$out/script.txt")
if [ "$status" != 0 ]; then
  show_log "$out/log.txt"
  fail "the scripted run ended with $status"
fi
check_log "$out/log.txt"
! grep -q "vehicle: hit" "$out/log.txt" || fail "the vehicle was hit: $(grep "vehicle: hit" "$out/log.txt")"
revived=$(grep -c "vehicle: revived; hazards pass through for 1.5 s" "$out/log.txt" || true)
[ "$revived" = 1 ] || fail "expected one revive grace, saw $revived"

# The vehicle sits at the bottom middle of the picture: a bright saucer when drawn (about 0.47),
# the dark tube and its trail's glow when hidden (about 0.23). A shot lands in a hidden half of
# the 0.2 s blink one time in two.
vehicle() {
  convert "$1" -crop 120x40+580+500 +repage -colorspace Gray -format "%[fx:mean]" info:
}
hidden=0
drawn=0
for shot in "${shots[@]}"; do
  png_not_blank "$out/$shot.png" >/dev/null
  v=$(vehicle "$out/$shot.png")
  echo "revive_grace: $shot vehicle brightness $v"
  if at_least 0.33 "$v"; then hidden=$((hidden + 1)); fi
  if at_least "$v" 0.4; then drawn=$((drawn + 1)); fi
done
[ "$hidden" -gt 0 ] || fail "the vehicle never blinked off during the grace"
[ "$drawn" -gt 0 ] || fail "the vehicle never showed during the grace"
v=$(vehicle "$out/after.png")
at_least "$v" 0.4 || fail "the vehicle is not drawn after the grace (brightness $v)"
echo "revive_grace: the vehicle blinked ($hidden of ${#shots[@]} shots hidden) and shows again"
