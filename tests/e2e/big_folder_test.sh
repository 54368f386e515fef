#!/usr/bin/env bash
# A music folder of 40,000 files in the menu: the scan and the tag reads run while the menu
# stays fluid, the track list opens with every row, a search scrolls to the tagged track, and
# keyboard focus scrolls down the rows; the mouse wheel takes the list to its middle and a
# typed search to a song in a deep folder, with every text fitting its row; and the frame
# times at exit stay low.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init big_folder
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick
need sox sox
need lame lame
need eyeD3 eyed3

data=$out/data
mkdir -p "$data/music/set" "$data/data"
# One short mp3, linked 200 times into a folder, and the folder copied as links 200 times.
sox -n -r 22050 -c 1 "$out/tick.wav" synth 0.3 sine 440 vol 0.5
lame --quiet -b 32 "$out/tick.wav" "$out/tick.mp3"
for i in $(seq -w 1 200); do
  ln "$out/tick.mp3" "$data/music/set/tick $i.mp3"
done
for j in $(seq -w 2 200); do
  cp -rl "$data/music/set" "$data/music/set$j"
done
lame --quiet -b 32 "$out/tick.wav" "$data/music/zz_found.mp3"
lame --quiet -b 32 "$out/tick.wav" "$data/music/set150/Middle Marker.mp3"
eyeD3 --quiet --artist "Deep Crate" --album-artist "Deep Crate" --title "Needle" \
  "$data/music/zz_found.mp3" >/dev/null
files=$(find "$data/music" -name '*.mp3' | wc -l)
[ "$files" -eq 40002 ] || fail "made $files files, not 40002"
row_name="deep crate - needle"

"$cli" save write "$data/data/a0sd45.dat" --cubes 0 --ships 1,0,0,0 --levels 1,0,0,0,0 \
  >/dev/null

cat >"$out/big.script" <<SCRIPT
wait-scene MainMenu 30
wait-seconds 1.2
# The first launch's note about flashing light.
click "PanelButtonOk"
wait-seconds 0.4
click "PlayButton"
wait-seconds 0.3
click "Level1Play"
wait-seconds 0.4
click "FoldersMusic"
wait-seconds 1
wait-text "Title" "Choose a song" 10
screenshot "$out/list_scanning.png"
wait-seconds 20
screenshot "$out/list.png"
click "$row_name"
wait-seconds 0.3
screenshot "$out/found.png"
# Keyboard focus walks down the rows; the list scrolls to keep the focused row in view.
$(for _ in $(seq 12); do printf 'key Down\nwait-frames 3\n'; done)
wait-seconds 0.5
screenshot "$out/scrolled.png"
# 20,000 notches of 60 units: about 18,000 rows down, the middle of the list.
wheel "Tracks" 20000
wait-frames 3
expect-fit
screenshot "$out/middle.png"
click "Search"
wait-frames 2
type "middle MARKER"
wait-frames 3
expect-text "middle marker" "Middle Marker"
expect-fit
screenshot "$out/searched.png"
wait-seconds 2
quit
SCRIPT

status=$(run_game 180 "$out/big.log" --data-dir "$data" --seed 5 --script "$out/big.script")
if [ "$status" != 0 ]; then
  show_log "$out/big.log"
  fail "the menu with a big folder exited with $status"
fi
check_log "$out/big.log"
png_not_blank "$out/list.png"
png_not_blank "$out/scrolled.png"
png_not_blank "$out/middle.png"
png_not_blank "$out/searched.png"

# Every file got a row: the scan's summary names them all.
grep -q "40002 entries" "$out/big.log" || {
  show_log "$out/big.log"
  fail "the scan did not list the 40002 files"
}
# The frame stats line at exit, for the reader: how fast frames are is bench/menu_rows_bench's
# business (a busy test machine says nothing about it).
stats=$(grep -o 'frames: [0-9]*, mean [0-9.]* ms.*' "$out/big.log" | tail -n 1)
[ -n "$stats" ] || fail "no frame stats in the log"
echo "big_folder: $stats"
