#!/usr/bin/env bash
# A chosen song that cannot be played, in the real window. Through the menu: the list marks the
# files that hold no audio, the player picks one anyway, and the run tells them on screen that
# the level's own music plays instead, which it does (the bar moves); the choice goes back to
# "Default". Then, in Spanish, a stored choice whose file is empty: the same in Spanish, and the
# tube is the built-in track's (the same seed as a run of the built-in track). A --track file
# that cannot play is told about too, but nothing stored changes.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init unplayable_track
need xvfb-run xvfb
need convert imagemagick
need sox sox
need python3 python3

export SDL_AUDIODRIVER=dummy
data=$out/data
mkdir -p "$data/music" "$data/data"
sox -n -r 44100 -c 2 "$data/music/tone.wav" synth 30 sine 330 vol 0.5
: >"$data/music/silence.mp3"
head -c 6000 /dev/urandom >"$data/music/static.ogg"
stored_track() {
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"]["TToUse"]["value"])' "$1"
}

# 1. Through the menu, in English.
cat >"$out/menu.script" <<SCRIPT
wait-seconds 1.5
expect-scene MainMenu
click "PanelButtonOk"
wait-seconds 1
click "PlayButton"
wait-seconds 1
click "Level1Play"
wait-text "PanelText" "Choose from internal storage or play with the default music?" 10
wait-seconds 1
click "FoldersMusic"
wait-seconds 1.5
wait-text "static" "static  (no audio)" 30
wait-text "silence" "silence  (no audio)" 30
expect-text "tone" "tone"
screenshot "$out/tracks.png"
click "static"
wait-seconds 0.5
click "UseTrack"
wait-text "PanelText" "Trivial mode or hard mode?" 10
wait-seconds 1
click "Easy"
wait-scene Level1 60
wait-text "TrackNoticeText" "This song cannot be played:\nstatic.ogg\nThe level's own music plays instead." 30
screenshot "$out/told.png"
wait-text "Progress" "3%" 30
screenshot "$out/playing.png"
quit
SCRIPT
status=$(run_game 150 "$out/menu.log" --data-dir "$data" --seed 5 --script "$out/menu.script")
[ "$status" = 0 ] || { show_log "$out/menu.log"; fail "the menu run exited with $status"; }
check_log "$out/menu.log" "static.ogg could not be loaded"
grep -qF "static.ogg could not be loaded" "$out/menu.log" || fail "the failed fetch was not logged"
grep -qF "the level's own track plays instead" "$out/menu.log" || fail "no fallback to the built-in track"
[ "$(stored_track "$data/config/prefs.json")" = Default ] || fail "the stale choice was kept"
for shot in tracks told playing; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done

# 2. A stored choice whose file is empty, in Spanish, without the menu.
spanish_prefs() {
  mkdir -p "$1/config" "$1/data"
  cat >"$1/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1",
 "prefs": {"Language": {"type": "string", "value": "Spanish"},
           "FlashNoticeShown": {"type": "int", "value": 1},
           "TToUse": {"type": "string", "value": "$2"}}}
JSON
}
spanish_prefs "$out/es" "file:///$data/music/silence.mp3"
cat >"$out/es.script" <<SCRIPT
wait-text "TrackNoticeText" "Esta canción no se puede reproducir:\nsilence.mp3\nSuena la música del nivel." 30
screenshot "$out/told_es.png"
wait-text "Progress" "2%" 30
quit
SCRIPT
status=$(run_game 120 "$out/es.log" --scene Level2 --data-dir "$out/es" --script "$out/es.script")
[ "$status" = 0 ] || { show_log "$out/es.log"; fail "the Spanish run exited with $status"; }
check_log "$out/es.log" "silence.mp3 could not be loaded"
[ "$(stored_track "$out/es/config/prefs.json")" = Default ] || fail "the empty file stayed chosen"
png_not_blank "$out/told_es.png" 0.02 >/dev/null
# The tube follows the music: the seed of the built-in track.
spanish_prefs "$out/builtin" "Default"
timeout 60 "$bin" --headless --scene Level2 --frames 5 --data-dir "$out/builtin" \
  >"$out/builtin.log" 2>&1
check_log "$out/builtin.log"
seed_es=$(grep -o 'run seeded from its track: [0-9]*' "$out/es.log")
seed_builtin=$(grep -o 'run seeded from its track: [0-9]*' "$out/builtin.log")
[ -n "$seed_es" ] && [ "$seed_es" = "$seed_builtin" ] ||
  fail "the fallback run's tube is not the built-in track's ($seed_es / $seed_builtin)"

# 3. --track with a file that holds no audio: told, the built-in track plays, nothing stored.
spanish_prefs "$out/launch" "file:///$data/music/tone.wav"
timeout 60 "$bin" --headless --scene Level1 --frames 120 --data-dir "$out/launch" \
  --track "$data/music/static.ogg" >"$out/launch.log" 2>&1
check_log "$out/launch.log" "static.ogg could not be loaded"
grep -qF "the level's own track plays instead" "$out/launch.log" || fail "--track: no fallback"
[ "$(stored_track "$out/launch/config/prefs.json")" = "file:///$data/music/tone.wav" ] ||
  fail "--track changed the stored choice"
echo "unplayable track: ok"
