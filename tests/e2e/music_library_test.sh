#!/usr/bin/env bash
# The music library in the real window, once on a Spanish and once on an English system, each
# from a fresh data folder: the settings screen names the folder the scan walks; its "Choose
# folder" control opens the folder picker, and the folder picked there is scanned, named on the
# settings screen and listed in the track list; a row is ticked, "Add a file" puts another file
# at the top, and "Use" plays the ticked row, not the one added.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init music_library
need xvfb-run xvfb
need convert imagemagick
need sox sox

# The system language comes from LANG alone here.
unset LC_ALL LC_MESSAGES

tone() {
  sox -n -r 44100 -c 2 "$1" synth 20 sine "$2" vol 0.5
}

# library LANGUAGE SETTINGS_PREFIX LIST_PREFIX CHOOSE_CAPTION OPTION OTHER_OPTION OTHER_PREFIX:
# one run; fails on the first fault.
library() {
  local lang=$1 settings_prefix=$2 list_prefix=$3 caption=$4 option=$5 other_option=$6
  local other_prefix=$7
  local data=$out/$lang
  mkdir -p "$data/music" "$data/Elsewhere" "$data/Inbox"
  tone "$data/music/Home Song.wav" 220
  tone "$data/Elsewhere/Far Away.wav" 330
  tone "$data/Inbox/Added One.wav" 440
  cat >"$out/$lang.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
# The first launch's note about flashing light.
click "PanelButtonOk"
wait-seconds 0.4
click "SettingsButton"
wait-seconds 0.6
expect-text "DefaultFolder" "$settings_prefix\\n$data/music"
expect-text "ChooseFolder" "$caption"
screenshot "$out/${lang}_settings.png"
# The other language and back: the folder line follows at once.
click "LanguageDropdown"
wait-frames 2
click "LanguageDropdown/$other_option"
wait-frames 1
expect-text "DefaultFolder" "$other_prefix\\n$data/music"
click "LanguageDropdown"
wait-frames 2
click "LanguageDropdown/$option"
wait-frames 1
expect-text "DefaultFolder" "$settings_prefix\\n$data/music"
click "ChooseFolder"
wait-seconds 0.3
click "PickerUp"
wait-frames 2
click "Entry Elsewhere"
wait-frames 2
screenshot "$out/${lang}_picker.png"
click "PickerLoad"
wait-text "DefaultFolder" "$settings_prefix\\n$data/Elsewhere" 20
wait-seconds 1
screenshot "$out/${lang}_settings_picked.png"
click "SettingsBack"
wait-seconds 0.6
click "PlayButton"
wait-seconds 0.6
click "Level1Play"
wait-seconds 0.5
click "FoldersMusic"
wait-seconds 0.8
expect-text "DefaultFolder" "$list_prefix\\n$data/Elsewhere"
expect-text "far away" "Far Away"
click "far away"
wait-frames 2
click "AddFile"
wait-seconds 0.3
click "PickerUp"
wait-frames 2
click "Entry Inbox"
wait-frames 2
click "Entry Added One.wav"
wait-seconds 1
expect-text "added one" "Added One"
screenshot "$out/${lang}_list.png"
click "UseTrack"
wait-seconds 0.5
click "Easy"
wait-scene Level1 60
wait-seconds 2
quit
SCRIPT
  local status
  status=$(LANG=$lang run_game 150 "$out/$lang.log" --data-dir "$data" --seed 4 \
    --script "$out/$lang.script")
  if [ "$status" != 0 ]; then
    show_log "$out/$lang.log"
    fail "$lang: the run exited with $status"
  fi
  check_log "$out/$lang.log"
  for shot in settings picker settings_picked list; do
    png_not_blank "$out/${lang}_$shot.png" >/dev/null
  done
  grep -qF "music scan of $data/Elsewhere: 1 files" "$out/$lang.log" ||
    fail "$lang: the folder picked on the settings screen was not scanned"
  grep -A2 '"Folder"' "$data/config/prefs.json" | grep -qF "\"value\": \"$data/Elsewhere\"" ||
    fail "$lang: the picked folder was not stored: $(cat "$data/config/prefs.json")"
  grep -qF "playing file:///$data/Elsewhere/Far Away.wav" "$out/$lang.log" ||
    fail "$lang: the run does not play the ticked row: $(grep -F playing "$out/$lang.log")"
}

library es_ES.UTF-8 "Buscar música en:" "Buscar música en:" "Elegir carpeta" Español English \
  "Scan songs in:"
library en_US.UTF-8 "Scan songs in:" "Scan songs in:" "Choose folder" English Español \
  "Buscar música en:"
echo "music library: folder chosen in the settings scanned, shown and listed; Use plays the ticked row"
