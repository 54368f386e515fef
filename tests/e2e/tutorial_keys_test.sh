#!/usr/bin/env bash
# The tutorial teaches a keyboard player to steer, in the real window: a band above the progress
# bar names the arrow keys (or A and D) in English, and in Spanish in a Spanish run; steering
# both ways with the keys removes it while the tutorial goes on.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init tutorial_keys
need xvfb-run "xvfb xauth"
need convert imagemagick
need sox sox
need python3 python3

sox -n -r 44100 -c 2 "$out/track.wav" synth 40 sine 220 vol 0.4
export SDL_AUDIODRIVER=dummy
prefs="$out/data/config/prefs.json"

cat >"$out/english.txt" <<SCRIPT
wait-text "SteerKeysHint" "Steer with the ← → keys (or A and D)" 60
wait-frames 20
screenshot "$out/keys_english.png"
key Left
wait-seconds 1
key Right
wait-seconds 1
screenshot "$out/keys_learnt.png"
expect-text "TutText" "Tutorial:\nAvoid big obstacles or you will lose points."
quit
SCRIPT
status=$(run_game 240 "$out/english.log" --scene Level1 --data-dir "$out/data" --seed 3 \
  --track "$out/track.wav" --script "$out/english.txt")
[ "$status" = 0 ] || { show_log "$out/english.log"; fail "the English run ended with $status"; }
check_log "$out/english.log"

python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data["prefs"]["Language"] = {"type": "string", "value": "Spanish"}
json.dump(data, open(path, "w"))
PY
cat >"$out/spanish.txt" <<SCRIPT
wait-text "SteerKeysHint" "Gira con las teclas ← → (o A y D)" 60
wait-frames 20
screenshot "$out/keys_spanish.png"
quit
SCRIPT
status=$(run_game 240 "$out/spanish.log" --scene Level1 --data-dir "$out/data" --seed 3 \
  --track "$out/track.wav" --script "$out/spanish.txt")
[ "$status" = 0 ] || { show_log "$out/spanish.log"; fail "the Spanish run ended with $status"; }
check_log "$out/spanish.log"

# The band sits above the progress bar in the lower middle. Its text is white, which the tube's
# cyan seams behind it are not: white pixels there while it is shown, none once it is gone.
band=620x44+330+618
for shot in keys_english keys_learnt keys_spanish; do
  png_not_blank "$out/$shot.png" >/dev/null
done
white_share() {
  convert "$1" -crop "$band" +repage -fx 'min(r,min(g,b))>0.75?1:0' -colorspace Gray \
    -format "%[fx:mean]" info:
}
english=$(white_share "$out/keys_english.png")
learnt=$(white_share "$out/keys_learnt.png")
spanish=$(white_share "$out/keys_spanish.png")
echo "white share of the keys band: english $english, learnt $learnt, spanish $spanish"
at_least "$english" 0.01 || fail "no text in the keys band of the English run ($english)"
at_least "$spanish" 0.01 || fail "no text in the keys band of the Spanish run ($spanish)"
within "$learnt" 0 0.002 || fail "the keys band still shows after steering both ways ($learnt)"
echo "tutorial keys: the steering keys were shown in both languages and went once used"
