#!/usr/bin/env bash
# The ghost of a song's best run in the real window. A generated song of 90 s, made loud so the
# runs go fast, is encoded as FLAC and as MP3. A run on the FLAC (steered one step left) plays to
# the song's end, which keeps it as the song's record, shown on its row in the track list, and
# as its ghost. A second run on the MP3, under another name in another folder, logs the same
# seed, sets up the same first 20 segments with the same items (--tube-log), and races the
# first run's ghost, drawn one step to the left of the vehicle (the screenshot is kept to look
# at).
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init ghost_song
fixtures=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures" && pwd)
need xvfb-run xvfb
need python3 python3
need convert imagemagick
need sox sox
need flac flac
need lame lame
export SDL_AUDIODRIVER=dummy

data=$out/data
mkdir -p "$data/config" "$data/music" "$out/elsewhere/b"
python3 "$fixtures/generate_song.py" --seed 31 --seconds 90 "$out/mono.wav"
sox -q -V1 "$out/mono.wav" -r 44100 -c 2 "$out/song.wav" gain -6 compand 0.005,0.05 -70,-8,-20,-6,0,-3 \
  gain -n -1
flac_song="$data/music/Night Song.flac"
mp3_song="$out/elsewhere/b/night (live copy).mp3"
flac -s -f -o "$flac_song" "$out/song.wav"
lame --quiet -b 160 "$out/song.wav" "$mp3_song"

cat >"$data/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1",
 "prefs": {"D": {"type": "int", "value": 0}, "Language": {"type": "string", "value": "English"},
           "Tutorial": {"type": "int", "value": 3},
           "FlashNoticeShown": {"type": "int", "value": 1}}}
JSON

# seed_of LOG: the seed a run logged.
seed_of() {
  sed -n 's/.*run seeded from its track: \([0-9]*\).*/\1/p' "$1" | head -n 1
}

# The first run: one step left, then on to the song's end, where the run is saved.
cat >"$out/first.script" <<'SCRIPT'
wait-seconds 1.5
key Left
wait-text "Banner" "TRACK COMPLETED" 200
wait-frames 5
quit
SCRIPT
status=$(run_game 300 "$out/first.log" --data-dir "$data" --scene Level1 --track "$flac_song" \
  --tube-log "$out/first.tube" --script "$out/first.script")
[ "$status" -eq 0 ] || { show_log "$out/first.log"; fail "the FLAC run exited with $status"; }
grep -q "is the new ghost of its song" "$out/first.log" ||
  { show_log "$out/first.log"; fail "the FLAC run kept no ghost"; }
ls "$data/data/ghosts/"*-level1-trivial.ghost >/dev/null 2>&1 || fail "no ghost file"
[ -s "$data/data/records.json" ] || fail "the FLAC run set no record"
first_seed=$(seed_of "$out/first.log")
identity=$(python3 -c 'import json,sys; print(next(iter(json.load(open(sys.argv[1]))["songs"])))' \
  "$data/data/records.json")
read -r distance stars < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["songs"][sys.argv[2]]["trivial"]
print(r["distance"], r["stars"])' "$data/data/records.json" "$identity")
star_text=$(python3 -c 'import sys; n=int(sys.argv[1]); print("★"*n + "✩"*(5-n))' "$stars")

# The record on the song's row of the track list.
cat >"$out/menu.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PlayButton"
wait-seconds 0.6
click "Level1Play"
wait-seconds 1
click "FoldersMusic"
wait-seconds 1
expect-text "night song" "Night Song"
wait-text "Record" "Best $distance m $star_text" 20
screenshot "$out/list.png"
quit
SCRIPT
status=$(run_game 120 "$out/menu.log" --data-dir "$data" --script "$out/menu.script")
[ "$status" -eq 0 ] || { show_log "$out/menu.log"; fail "the track list shows no record"; }

# The second run, on the MP3: no steering, so the ghost rides one step to the left.
cat >"$out/second.script" <<SCRIPT
wait-seconds 6
screenshot "$out/ghost.png"
wait-seconds 60
quit
SCRIPT
status=$(run_game 240 "$out/second.log" --data-dir "$data" --scene Level1 --track "$mp3_song" \
  --tube-log "$out/second.tube" --script "$out/second.script")
[ "$status" -eq 0 ] || { show_log "$out/second.log"; fail "the MP3 run exited with $status"; }
second_seed=$(seed_of "$out/second.log")
[ -n "$first_seed" ] || fail "the FLAC run logged no seed"
[ "$first_seed" = "$second_seed" ] ||
  fail "the MP3 of the song was seeded $second_seed, its FLAC $first_seed"
for run in first second; do
  [ "$(wc -l <"$out/$run.tube")" -ge 20 ] || fail "the $run run set up fewer than 20 segments"
  head -n 20 "$out/$run.tube" >"$out/${run}20.tube"
done
cmp -s "$out/first20.tube" "$out/second20.tube" ||
  fail "the first 20 segments differ: $(diff "$out/first20.tube" "$out/second20.tube" | head -c 400)"
grep -q '"objects":\[{' "$out/first20.tube" || fail "the segments have no items"
grep -q "ghost: racing the best run of $distance on this song" "$out/second.log" ||
  { show_log "$out/second.log"; fail "the MP3 run raced no ghost of $distance"; }
grep -q "ghost: in sight at" "$out/second.log" ||
  { show_log "$out/second.log"; fail "the ghost was never in sight"; }
png_not_blank "$out/ghost.png" >/dev/null

echo "ghost_song: ok (seed $first_seed, best $distance m; see $out/ghost.png)"
