#!/usr/bin/env bash
# Ways out of a run in the real window. A hard run of Level1 in English: paused (the panel offers
# MENU, CONTINUE and RETRY) and resumed, the autopilot crashes, GAME OVER, the continue offer's
# sponsor video is skipped, Escape closes the offer and MENU leads back to the main menu: the
# save file holds the cubes of the game over once. Then a hard run in Spanish with a stored
# track: paused, RETRY loads Level1 again with that track and in hard mode (the autopilot's crash
# ends it in GAME OVER, with the new best beside the best stored by the leave).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init run_leave
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need sox sox
need xvfb-run xvfb
need convert imagemagick
need python3 python3

sox -n -r 44100 -c 2 "$out/track.wav" synth 60 sine 330 vol 0.9
prefs() { # DIR LANGUAGE [EXTRA JSON MEMBERS]
  mkdir -p "$1/config" "$1/data" "$1/music"
  cat >"$1/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1",
 "prefs": {"D": {"type": "int", "value": 1}, "Language": {"type": "string", "value": "$2"},
           "FlashNoticeShown": {"type": "int", "value": 1}${3:-}}}
JSON
}
pref_int() { # DIR KEY
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"][sys.argv[2]]["value"])' \
    "$1/config/prefs.json" "$2"
}
export SDL_AUDIODRIVER=dummy

# --- English: game over, the video skipped, MENU.
en=$out/en
prefs "$en" English
"$cli" save write "$en/data/a0sd45.dat" --cubes 100 --ships 1,0,0,0 --levels 1,0,0,0,0 >/dev/null
cat >"$out/en.script" <<SCRIPT
wait-seconds 1.5
key Escape
wait-frames 20
expect-text "Banner" "PAUSE"
expect-text "MenuButton" "MENU"
expect-text "RetryButton" "RETRY"
screenshot "$out/pause_en.png"
key Escape
wait-text "Banner" "GAME OVER" 40
wait-frames 20
screenshot "$out/over_en.png"
click "ContinueButton"
wait-frames 5
click "ContinueButtonAd"
wait-seconds 0.5
click "SponsorSkip"
wait-text "AdPopUpText" "You skipped the ad: you have to finish watching it to continue where you left off." 10
wait-frames 5
screenshot "$out/skipped_en.png"
key Escape
wait-frames 10
click "MenuButton"
wait-scene MainMenu 30
wait-seconds 1
screenshot "$out/menu_en.png"
quit
SCRIPT
status=$(run_game 180 "$out/en.log" --scene Level1 --data-dir "$en" --seed 5 --autoplay \
  --autoplay-crash-at 20 --ad-seconds 3 --track "$out/track.wav" --script "$out/en.script")
if [ "$status" != 0 ]; then
  show_log "$out/en.log"
  fail "the English run ended with $status"
fi
check_log "$out/en.log"
grep -q "ads: sponsor video skipped" "$out/en.log" || fail "the sponsor video was not skipped"
read -r over_distance over_cubes < <(sed -n \
  's/.*run: game over at distance \([0-9]*\)[0-9.]* with \([0-9]*\) cubes.*/\1 \2/p' "$out/en.log")
[ -n "${over_cubes:-}" ] || fail "no game over in the log"
[ "$over_cubes" -gt 0 ] || fail "the run had no cubes at its game over: nothing to check"
grep -q "run: leaving for MainMenu at distance [0-9]* with $over_cubes cubes" "$out/en.log" ||
  fail "MENU did not leave for the main menu with the game over's $over_cubes cubes"
saved=$("$cli" save show "$en/data/a0sd45.dat" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["overallCubesQ"])')
[ "$saved" = $((100 + over_cubes)) ] ||
  fail "the save file holds $saved cubes, not 100 + the run's $over_cubes paid once"
[ "$(pref_int "$en" Level1)" = "$over_distance" ] || fail "Level1 does not hold the run's distance"

# --- Spanish: a stored track, pause, RETRY.
es=$out/es
prefs "$es" Spanish ", \"TToUse\": {\"type\": \"string\", \"value\": \"file:///$out/track.wav\"}"
cat >"$out/es.script" <<SCRIPT
wait-seconds 2
key Escape
wait-frames 20
expect-text "Banner" "PAUSA"
expect-text "MenuButton" "MENÚ"
expect-text "RetryButton" "REINTENTAR"
screenshot "$out/pause_es.png"
click "RetryButton"
wait-seconds 1
expect-scene Level1
wait-text "Banner" "GAME OVER" 40
wait-frames 20
expect-text "NewBest" "¡NUEVO RÉCORD!"
screenshot "$out/over_es.png"
quit
SCRIPT
status=$(run_game 120 "$out/es.log" --scene Level1 --data-dir "$es" --seed 5 --autoplay \
  --autoplay-crash-at 4 --script "$out/es.script")
if [ "$status" != 0 ]; then
  show_log "$out/es.log"
  fail "the Spanish run ended with $status"
fi
check_log "$out/es.log"
played=$(grep -c "playing file:///$out/track.wav (60 s)" "$out/es.log" || true)
[ "$played" = 2 ] || fail "the stored track played $played times, not in the run and in its retry"
grep -q "run: leaving for Level1" "$out/es.log" || fail "RETRY did not reload Level1"
over=$(grep -c "run: game over" "$out/es.log" || true)
[ "$over" = 1 ] || fail "the retried run did not end in one GAME OVER (hard mode kept): $over"

for shot in pause_en over_en skipped_en menu_en pause_es over_es; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "run_leave: game over with $over_cubes cubes, paid once ($saved); retry replayed the track"
