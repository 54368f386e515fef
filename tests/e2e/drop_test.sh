#!/usr/bin/env bash
# Drops onto the main menu's window, through the script's drop command (SDL's own drop event):
# a file that is no music is refused with a message saying why; a folder becomes the music
# folder, is scanned, remembered in the preferences and its tracks are shown in the list.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init drop
need xvfb-run xvfb
need convert imagemagick
need sox sox

data=$out/data
library="$out/My Library"
mkdir -p "$data" "$library/Album" "$out/inbox"
sox -n -r 44100 -c 2 "$library/Album/Beat One.wav" synth 2 sine 440 vol 0.5
cp "$library/Album/Beat One.wav" "$library/Second Beat.wav"
echo "not music" >"$out/inbox/notes.txt"

cat >"$out/drop.script" <<SCRIPT
wait-seconds 1.5
expect-scene MainMenu
# The first launch's note about flashing light.
click "PanelButtonOk"
wait-seconds 0.4
drop "$out/inbox/notes.txt"
wait-seconds 0.5
expect-text "PanelText" "\"notes.txt\" is not an .ogg, .mp3, .wav, .flac or .opus file or a folder, so it was not used."
screenshot "$out/refused.png"
click "PanelButtonOk"
wait-seconds 0.4
drop "$library"
wait-seconds 2
screenshot "$out/list.png"
click "second beat"
click "beat one"
quit
SCRIPT

status=$(run_game 90 "$out/drop.log" --data-dir "$data" --seed 3 --script "$out/drop.script")
if [ "$status" != 0 ]; then
  show_log "$out/drop.log"
  fail "the drops exited with $status"
fi
check_log "$out/drop.log"
png_not_blank "$out/refused.png" >/dev/null
png_not_blank "$out/list.png" >/dev/null
grep -qF 'dropped "notes.txt" not used: not an .ogg, .mp3, .wav, .flac or .opus file' "$out/drop.log" ||
  fail "no log line for the refused drop"
grep -A2 '"Folder"' "$data/config/prefs.json" | grep -qF "\"value\": \"$library\"" ||
  fail "the dropped folder was not stored as the music folder: $(cat "$data/config/prefs.json")"
grep -qF "music scan of $library: 2 files" "$out/drop.log" || fail "the dropped folder was not scanned"
echo "drop: refused file told, dropped folder scanned, stored and listed"
