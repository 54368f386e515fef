#!/usr/bin/env bash
# Records per song in the real window: a run on a FLAC file of the song kit ends in a game over
# whose end panel shows the song's record; records.json keeps it under the song's identity (as
# torusonic-cli identify prints it); back in the menu, the song's row in the track list shows
# the record, in English and in Spanish.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init song_records
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
kit=${TORUSONIC_SONG_KIT:?set TORUSONIC_SONG_KIT to the song kit folder}
need xvfb-run xvfb
need python3 python3

data=$out/data
mkdir -p "$data/config" "$data/music"
cp "$kit/one/a/01 - Track One.flac" "$data/music/Night Song.flac"
song="$data/music/Night Song.flac"
identity=$(python3 -c 'import json,sys; print(list(json.load(sys.stdin).values())[0])' \
  < <("$cli" identify "$song"))

prefs() {
  cat >"$data/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1",
 "prefs": {"D": {"type": "int", "value": 1}, "Language": {"type": "string", "value": "$1"},
           "FlashNoticeShown": {"type": "int", "value": 1}}}
JSON
}

prefs English
cat >"$out/run.script" <<SCRIPT
wait-seconds 9
expect-text "Banner" "GAME OVER"
screenshot "$out/end_panel.png"
quit
SCRIPT
status=$(run_game 120 "$out/run.log" --data-dir "$data" --scene Level2 --track "$song" \
  --autoplay --autoplay-crash-at 2 --script "$out/run.script")
[ "$status" -eq 0 ] || { show_log "$out/run.log"; fail "the run exited with $status"; }
grep -q "song identity $identity for" "$out/run.log" || { show_log "$out/run.log"; fail "the run's identity is not $identity"; }
[ -s "$data/data/records.json" ] || fail "no records.json"
read -r distance stars < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["songs"][sys.argv[2]]["hard"]
print(r["distance"], r["stars"])' "$data/data/records.json" "$identity") ||
  fail "records.json has no hard record for $identity: $(cat "$data/data/records.json")"
star_text=$(python3 -c 'import sys; n=int(sys.argv[1]); print("★"*n + "✩"*(5-n))' "$stars")
grep -qF "Best on this song: $distance m" "$out/run.log" ||
  grep -q "new record on song $identity (hard)" "$out/run.log" ||
  fail "the run logged no record"

# menu LANGUAGE LINE: the track list shows the song's record line.
menu() {
  prefs "$1"
  cat >"$out/menu_$1.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PlayButton"
wait-seconds 0.6
click "Level1Play"
wait-seconds 1
click "FoldersMusic"
wait-seconds 1
expect-text "night song" "Night Song"
wait-text "Record" "$2" 20
expect-fit
screenshot "$out/list_$1.png"
quit
SCRIPT
  status=$(run_game 120 "$out/menu_$1.log" --data-dir "$data" --script "$out/menu_$1.script")
  [ "$status" -eq 0 ] || { show_log "$out/menu_$1.log"; fail "the menu ($1) exited with $status"; }
}
menu English "Hard $distance m $star_text"
menu Spanish "Difícil $distance m $star_text"
echo "song_records: ok ($identity, $distance m)"
