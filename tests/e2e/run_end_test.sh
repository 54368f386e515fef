#!/usr/bin/env bash
# A hard run of Level1 in the real window: Escape and the HUD's pause control pause and resume
# it (the tube behind the pause panel in black and white), then the autopilot heads for a
# hazard, the crash
# ends in GAME OVER, the continue offer plays the sponsor video to the end, 3-2-1 revives the
# run, and the rest of a 20-second track ends in TRACK COMPLETED with the score. Afterwards the
# save file holds the run's cubes, each paid once, and "Level1" the best distance.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init run_end
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need sox sox
need xvfb-run xvfb
need python3 python3
need convert imagemagick

sox -n -r 44100 -c 2 "$out/track.wav" synth 5 sine 220 vol 0.2 : synth 5 sine 330 vol 0.7 \
  : synth 5 sine 262 vol 0.2 : synth 5 sine 440 vol 0.7
mkdir -p "$out/data/config"
cat >"$out/data/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1",
 "prefs": {"D": {"type": "int", "value": 1}, "Language": {"type": "string", "value": "English"}}}
JSON

cat >"$out/script.txt" <<SCRIPT
wait-seconds 1.5
key Escape
wait-frames 5
expect-text "Banner" "PAUSE"
screenshot "$out/pause.png"
key Escape
wait-seconds 3.5
click "PauseButton"
wait-frames 5
expect-text "Banner" "PAUSE"
click "ContinueButton"
wait-seconds 3.5
wait-text "Banner" "GAME OVER" 40
screenshot "$out/game_over.png"
click "ContinueButton"
wait-frames 5
expect-text "AdPopUpText" "Watch an ad to continue where you left off? Attempts left: 3"
screenshot "$out/offer.png"
click "ContinueButtonAd"
wait-frames 30
expect-scene Level1
screenshot "$out/sponsor.png"
wait-text "AdPopUpText" "Congratulations! Now you can press the button below to continue." 20
click "GoButton"
wait-seconds 1.4
screenshot "$out/countdown.png"
wait-text "Banner" "TRACK COMPLETED" 40
wait-frames 20
screenshot "$out/completed.png"
quit
SCRIPT

export SDL_AUDIODRIVER=dummy
status=$(run_game 240 "$out/log.txt" --scene Level1 --data-dir "$out/data" --seed 5 --autoplay \
  --autoplay-crash-at 10 --ad-seconds 3 --track "$out/track.wav" --script "$out/script.txt")
if [ "$status" != 0 ]; then
  show_log "$out/log.txt"
  fail "the scripted run ended with $status"
fi
check_log "$out/log.txt"
grep -q "ads: sponsor video finished" "$out/log.txt" || fail "the sponsor video did not play to the end"
over=$(grep -c "run: game over" "$out/log.txt" || true)
[ "$over" = 1 ] || fail "expected one game over, saw $over"
over_cubes=$(sed -n 's/.*run: game over at distance .* with \([0-9]*\) cubes.*/\1/p' "$out/log.txt")
line=$(grep "run: track completed" "$out/log.txt") || fail "the track was not completed"
read -r distance cubes score < <(echo "$line" |
  sed -n 's/.*at distance \([0-9]*\) with \([0-9]*\) cubes, score \([0-9-]*\).*/\1 \2 \3/p')
[ -n "${score:-}" ] || fail "no score in: $line"
[ "$score" -gt 0 ] || fail "the score is $score"
[ "$score" = $((distance * cubes)) ] || fail "score $score is not $distance x $cubes"

# The wallet got the count at the game over and, at completion, only what came above it: the
# higher of the two counts in all (a hit after the continue takes nothing back).
json=$("$cli" save show "$out/data/data/a0sd45.dat")
saved=$(echo "$json" | python3 -c 'import json,sys; print(json.load(sys.stdin)["overallCubesQ"])')
paid=$((cubes > over_cubes ? cubes : over_cubes))
[ "$saved" = "$paid" ] || fail "save file holds $saved cubes, not $paid (game over at $over_cubes, completed with $cubes)"
best=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"]["Level1"]["value"])' \
  "$out/data/config/prefs.json")
[ "$best" = "$distance" ] || fail "Level1 holds $best, not the run's distance $distance"

# saturation FILE: the mean colour saturation (0..1) of the tube left of the end panel.
saturation() {
  convert "$1" -crop 300x720+0+0 +repage -colorspace HSL -channel G -separate +channel \
    -format '%[fx:mean]' info:
}
# The stopped run is black and white behind the panel; the run in play and the completed
# track keep their colours.
for shot in pause game_over offer; do
  s=$(saturation "$out/$shot.png")
  within "$s" 0 0.35 || fail "the tube behind the panel in $shot.png is not grey (saturation $s)"
done
for shot in countdown completed; do
  s=$(saturation "$out/$shot.png")
  at_least "$s" 0.5 || fail "the tube in $shot.png lost its colours (saturation $s)"
done

for shot in pause game_over offer sponsor countdown completed; do
  png_not_blank "$out/$shot.png" >/dev/null
done
echo "run_end: game over with $over_cubes cubes, completed at $distance with $cubes cubes, score $score"
