#!/usr/bin/env bash
# The road of one run through the front door: the start scene hands over to the loading
# overlay, the main menu appears; level slot 2 is bought with cubes from the save file, the
# player chooses storage music, picks a tagged track from the music folder (its row shows the
# tag name), chooses hard and reaches the level scene playing that file.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init menu_road
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick
need sox sox
need lame lame
need eyeD3 eyed3

data=$out/data
mkdir -p "$data/music/albums" "$data/data"
# Two tracks; the one we pick is tagged, the other keeps its file name.
sox -n -r 44100 -c 2 "$out/tone.wav" synth 40 sine 220:660 vol 0.6
lame --quiet "$out/tone.wav" "$data/music/albums/night.mp3"
eyeD3 --quiet --artist "Neon Crew" --album-artist "Neon Crew" --title "Night Drive" \
  --album "Tube Tales" "$data/music/albums/night.mp3" >/dev/null
cp "$out/tone.wav" "$data/music/plain.wav"
row_name="neon crew - night drive (tube tales)"

# 1700 cubes: slot 2 costs 1500 (slot 1 stays locked), 200 are left.
"$cli" save write "$data/data/a0sd45.dat" --cubes 1700 --ships 1,0,0,0 --levels 1,0,0,0,0 \
  >/dev/null

cat >"$out/road.script" <<SCRIPT
wait-frames 2
screenshot "$out/overlay.png"
expect-scene Start
wait-seconds 1.5
expect-scene MainMenu
screenshot "$out/menu.png"
expect-text "Balance" "000001700"
# The first launch's note about flashing light.
click "PanelButtonOk"
wait-seconds 0.4
click "PlayButton"
wait-seconds 0.3
expect-text "Level3Price" "□x1500"
click "Level3Unlock"
wait-seconds 0.3
expect-text "PanelText" "Are you sure?\nBuy Level 3 for □ 1500?"
click "PanelButtonAccept"
wait-seconds 0.4
expect-text "Balance" "000000200"
click "Level3Play"
wait-seconds 0.4
click "FoldersMusic"
wait-seconds 1.5
screenshot "$out/tracks.png"
click "$row_name"
wait-seconds 0.2
click "UseTrack"
wait-seconds 0.4
click "Hard"
wait-frames 2
screenshot "$out/level_overlay.png"
wait-scene Level3 60
wait-seconds 2
screenshot "$out/run.png"
quit
SCRIPT

status=$(run_game 120 "$out/road.log" --data-dir "$data" --seed 5 --script "$out/road.script")
if [ "$status" != 0 ]; then
  show_log "$out/road.log"
  fail "the road of one run exited with $status"
fi
check_log "$out/road.log"

# The purchase reached the save file: slot 2 open, slot 1 still locked, 200 cubes left.
saved=$("$cli" save show "$data/data/a0sd45.dat")
echo "$saved" | grep -q '"overallCubesQ":200' || fail "balance after the purchase: $saved"
echo "$saved" | grep -q '"unlockedLevels":\[1,0,1,0,0\]' || fail "levels after the purchase: $saved"

# The run plays the chosen file, hard.
prefs=$data/config/prefs.json
grep -qF "file:///$data/music/albums/night.mp3" "$prefs" || fail "TToUse is not the picked file"
tr -d ' \n' <"$prefs" | grep -q '"D":{"type":"int","value":1}' || fail "hard was not stored"
grep -qF '"value": "Neon Crew - Night Drive (Tube Tales)"' "$prefs" ||
  fail "the picked row did not show the tag name"
grep -qF "playing file:///$data/music/albums/night.mp3 (40 s)" "$out/road.log" ||
  fail "the run does not play the picked file"
grep -qF 'scene "Level3" active' "$out/road.log" || fail "Level3 never became active"
grep -qF 'could not be loaded' "$out/road.log" && fail "the picked track was refused"
grep -qF '"MainMenu" interactive after' "$out/road.log" || fail "no menu-ready line"

for shot in overlay menu tracks run; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "menu road: ok"
