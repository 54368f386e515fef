#!/usr/bin/env bash
# The first runs of a fresh install in the real window: the tutorial's first hint shows in the
# HUD, a finger brings up the steering hints, the right one steers and goes, and eight seconds
# in the second hint follows. The run counter is stored; the second run (in Spanish) shows the
# Spanish hint and counts again.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init tutorial
need xvfb-run "xvfb xauth"
need convert imagemagick
need sox sox
need python3 python3

sox -n -r 44100 -c 2 "$out/track.wav" synth 40 sine 220 vol 0.4
prefs="$out/data/config/prefs.json"
counter() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"]["Tutorial"]["value"])' \
    "$prefs"
}
export SDL_AUDIODRIVER=dummy

cat >"$out/first.txt" <<SCRIPT
wait-text "TutText" "Tutorial:\nAvoid big obstacles or you will lose points." 60
wait-frames 20
screenshot "$out/first_hint.png"
tap 200 420
wait-frames 10
screenshot "$out/steering_hints.png"
click "SteerRight"
wait-frames 10
screenshot "$out/steered.png"
wait-text "TutText" "Tutorial:\nTry to grab as many small cubes as you can." 20
quit
SCRIPT
status=$(run_game 240 "$out/first.log" --scene Level1 --data-dir "$out/data" --seed 3 \
  --track "$out/track.wav" --script "$out/first.txt")
[ "$status" = 0 ] || { show_log "$out/first.log"; fail "the first run ended with $status"; }
check_log "$out/first.log"
for shot in first_hint steering_hints steered; do
  png_not_blank "$out/$shot.png" >/dev/null
done
[ "$(counter)" = 1 ] || fail "after the first run \"Tutorial\" holds $(counter), not 1"

python3 - "$prefs" <<'PY'
import json, sys
path = sys.argv[1]
data = json.load(open(path))
data["prefs"]["Language"] = {"type": "string", "value": "Spanish"}
json.dump(data, open(path, "w"))
PY
cat >"$out/second.txt" <<SCRIPT
wait-text "TutText" "Tutorial:\nEsquiva los obstáculos grandes o perderás puntos." 60
screenshot "$out/second_run.png"
quit
SCRIPT
status=$(run_game 240 "$out/second.log" --scene Level1 --data-dir "$out/data" --seed 3 \
  --track "$out/track.wav" --script "$out/second.txt")
[ "$status" = 0 ] || { show_log "$out/second.log"; fail "the second run ended with $status"; }
check_log "$out/second.log"
[ "$(counter)" = 2 ] || fail "after the second run \"Tutorial\" holds $(counter), not 2"
echo "tutorial: first and second run hints shown, counter 2"
