#!/usr/bin/env bash
# Every screen of the menu and of a run, in Spanish and in English, in a 1280x720 and a
# 1024x600 window: after each screen is shown, expect-fit holds (every text fits its control,
# no caption touches its tick box, nothing is drawn over a text that a modal window's shade
# does not set apart), and a screenshot of each screen is kept in the output folder to look at.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init menu_layout
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick
need sox sox
export SDL_AUDIODRIVER=dummy

# prepare DIR LANGUAGE: a data folder with the language, three songs (two with long names) and
# 1700 cubes, enough for level slot 1 but not for a vehicle.
prepare() {
  local data=$1/data
  mkdir -p "$data/config" "$data/data" "$data/music"
  cat >"$data/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1",
 "prefs": {"Language": {"type": "string", "value": "$2"}, "D": {"type": "int", "value": 1}}}
JSON
  sox -n -r 44100 -c 2 "$data/music/A very long song title that goes on and on forever.wav" \
    synth 3 sine 440 vol 0.5
  sox -n -r 44100 -c 2 "$data/music/short.wav" synth 3 sine 330 vol 0.5
  # A name far too long for its row even at half size: it ends in an ellipsis.
  cp "$data/music/short.wav" "$data/music/$(printf 'Una canción con un nombre larguísimo %.0s' 1 2 3 4).wav"
  "$cli" save write "$data/data/a0sd45.dat" --cubes 1700 --ships 1,0,0,0 --levels 1,0,0,0,0 \
    >/dev/null
}

# menu_script DIR: every screen and window of the menu, checked and photographed.
menu_script() {
  local o=$1
  cat <<SCRIPT
wait-seconds 2.5
expect-scene MainMenu
# The first launch's note about flashing light.
screenshot "$o/01_notice.png"
expect-fit
click "PanelButtonOk"
wait-seconds 0.5
screenshot "$o/02_main.png"
expect-fit
click "SettingsButton"
wait-seconds 0.6
screenshot "$o/03_settings.png"
expect-fit
click "SettingsBack"
wait-seconds 0.6
click "GarageButton"
wait-seconds 0.8
screenshot "$o/04_garage.png"
expect-fit
click "GarageNext"
wait-seconds 0.4
screenshot "$o/05_garage_locked.png"
expect-fit
click "GarageUnlock"
wait-seconds 0.4
screenshot "$o/06_cannot_afford.png"
expect-fit
click "PanelButtonOk"
wait-seconds 0.4
click "GarageBack"
wait-seconds 0.6
click "PlayButton"
wait-seconds 0.6
screenshot "$o/07_levels.png"
expect-fit
click "Level2Unlock"
wait-seconds 0.4
screenshot "$o/08_confirm.png"
expect-fit
click "PanelButtonExit"
wait-seconds 0.4
click "Level1Play"
wait-seconds 0.5
screenshot "$o/09_storage_question.png"
expect-fit
click "FoldersMusic"
wait-seconds 1.5
screenshot "$o/10_tracks.png"
expect-fit
click "AddFile"
wait-seconds 0.5
screenshot "$o/11_picker.png"
expect-fit
click "PickerCancel"
wait-seconds 0.3
click "ExitAllMusic"
wait-seconds 0.4
click "Level1Play"
wait-seconds 0.4
click "DefaultMusic"
wait-seconds 0.4
screenshot "$o/12_difficulty.png"
expect-fit
click "PanelButtonExitEsquina"
wait-seconds 0.4
click "LevelsBack"
wait-seconds 0.6
click "CreditsButton"
wait-seconds 0.4
screenshot "$o/13_credits.png"
expect-fit
click "PanelButtonOk"
wait-seconds 0.4
click "HelpButton"
wait-seconds 0.4
screenshot "$o/14_help.png"
expect-fit
click "HelpClose"
wait-seconds 0.4
click "FreeCubesButton"
wait-seconds 0.4
screenshot "$o/15_ad_panel.png"
expect-fit
click "WatchAdButton"
wait-seconds 1
screenshot "$o/16_sponsor.png"
expect-fit
wait-seconds 3
screenshot "$o/17_reward.png"
expect-fit
click "PanelButtonOk"
wait-seconds 0.4
click "FreeCubesButton"
wait-seconds 0.4
click "WatchAdButton"
wait-seconds 0.4
screenshot "$o/18_wait.png"
expect-fit
quit
SCRIPT
}

# run_script DIR: a run's tutorial, pause, game over, continue offer and the skipped video.
run_script() {
  local o=$1
  cat <<SCRIPT
wait-seconds 1.0
screenshot "$o/20_run_tutorial.png"
expect-fit
key Escape
wait-frames 5
screenshot "$o/21_pause.png"
expect-fit
key Escape
wait-seconds 3.5
wait-text "Banner" "GAME OVER" 40
screenshot "$o/22_game_over.png"
expect-fit
click "ContinueButton"
wait-frames 5
screenshot "$o/23_offer.png"
expect-fit
click "ContinueButtonAd"
wait-seconds 3
screenshot "$o/24_skipped.png"
expect-fit
quit
SCRIPT
}

# check_one NAME SIZE LANGUAGE: the menu and a run of one language in one window size.
check_one() {
  local o=$out/$1 size=$2 status
  mkdir -p "$o"
  prepare "$o" "$3"
  menu_script "$o" >"$o/menu.script"
  status=$(run_game 150 "$o/menu.log" --window "$size" --data-dir "$o/data" --seed 3 \
    --ad-seconds 2 --script "$o/menu.script")
  [ "$status" = 0 ] || {
    show_log "$o/menu.log"
    fail "$1: the menu's walk exited with $status"
  }
  check_log "$o/menu.log"
  run_script "$o" >"$o/run.script"
  sox -n -r 44100 -c 2 "$o/track.wav" synth 30 sine 220 vol 0.5
  status=$(run_game 150 "$o/run.log" --window "$size" --scene Level1 --data-dir "$o/data" \
    --seed 5 --autoplay --autoplay-crash-at 4 --ads skip --ad-seconds 2 --track "$o/track.wav" \
    --script "$o/run.script")
  [ "$status" = 0 ] || {
    show_log "$o/run.log"
    fail "$1: the run's walk exited with $status"
  }
  check_log "$o/run.log"
  for shot in "$o"/*.png; do
    [ "$(png_size "$shot")" = "$size" ] || fail "$shot is $(png_size "$shot"), not $size"
    png_not_blank "$shot" 0.02 >/dev/null
  done
  [ "$(find "$o" -name '*.png' | wc -l)" = 23 ] || fail "$1: not every screen was photographed"
  echo "$1: every text of 23 screens fits"
}

# The four at once, each on its own screen.
pids=()
check_one es_1280 1280x720 Spanish & pids+=($!)
check_one en_1280 1280x720 English & pids+=($!)
check_one es_1024 1024x600 Spanish & pids+=($!)
check_one en_1024 1024x600 English & pids+=($!)
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" = 0 ] || fail "a layout did not hold (the lines above name what)"
echo "menu layout: ok in both languages at 1280x720 and 1024x600"
