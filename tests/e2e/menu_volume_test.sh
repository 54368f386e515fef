#!/usr/bin/env bash
# The menu's quiet loop and the Music volume, through SDL's disk audio driver paced to about real
# time, in both languages:
# - English, a fresh install: the loop plays in the menu (the mix is not silent, and quieter
#   than a level's track) and the reactive wheel behind the controls lights up with it;
# - Spanish: the Music slider of the settings moved to 0 with the keys silences the menu at once,
#   and the choice is stored as "MusicVolume" 0;
# - English again on that data: the stored 0 keeps the whole menu silent.
# Needs xvfb-run and sox.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init menu_volume
need xvfb-run "xvfb xauth"
need sox sox

rate=44100
raw=(-t raw -r "$rate" -e floating-point -b 32 -c 2)
# A device buffer's time a write: the file grows at about real time.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=23

# language DIR NAME: a data folder whose preferences pick the language (the first launch's
# notice about flashing light already seen).
language() {
  mkdir -p "$1/config"
  cat >"$1/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "$2"},
 "FlashNoticeShown": {"type": "int", "value": 1}}}
JSON
}

# play NAME DATA SCRIPT: the menu with the script; the mix goes to NAME.f32.
play() {
  local status
  status=$(SDL_DISKAUDIOFILE="$out/$1.f32" run_game 180 "$out/$1.log" --scene MainMenu \
    --data-dir "$2" --script "$3")
  [ "$status" -eq 0 ] || { show_log "$out/$1.log"; fail "$1: the game exited with status $status"; }
  check_log "$out/$1.log"
  grep -q 'SDL_mixer on the "disk" driver' "$out/$1.log" || fail "$1: not on the disk driver"
}

# stat FILE [START [LENGTH]]: "PEAK RMS" of a written mix, or of a part of it (seconds).
stat() {
  local file=$1
  shift
  local trim=()
  [ $# -gt 0 ] && trim=(trim "$@")
  sox "${raw[@]}" "$file" -n "${trim[@]}" stat 2>&1 |
    awk '/^Maximum amplitude/ { p = $3 } /^RMS +amplitude/ { r = $3 } END { print p, r }'
}
seconds_of() { sox "${raw[@]}" "$1" -n stat 2>&1 | awk '/^Length/ { print $3 }'; }

# English: the loop plays once composed (on the first launch) and faded in.
language "$out/en" English
cat >"$out/en.script" <<SCRIPT
wait-frames 2
screenshot "$out/wheel_a.png"
wait-seconds 8
screenshot "$out/wheel_b.png"
wait-seconds 2
quit
SCRIPT
play en "$out/en" "$out/en.script"
length=$(seconds_of "$out/en.f32")
echo "en: $length s of mix"
read -r peak rms <<<"$(stat "$out/en.f32" "$(awk -v l="$length" 'BEGIN { print l - 3 }')")"
echo "en: last 3 s peak $peak RMS $rms"
at_least "$rms" 0.02 || fail "the menu is silent (RMS $rms)"
at_least 0.25 "$rms" || fail "the menu's loop is not quiet (RMS $rms)"
[ -s "$out/en/data/music/menu_loop_v1.wav" ] || fail "the loop was not kept in the data folder"
# The wheel of dots lights its lamps with the music: before the loop (still being composed) and
# with it, the wheel differs.
diff=$(compare -metric AE -crop 260x260+1040+470 "$out/wheel_a.png" "$out/wheel_b.png" null: 2>&1 ||
  true)
echo "en: wheel pixels changed: $diff"
at_least "${diff%% *}" 200 || fail "the reactive wheel did not move with the loop"

# Spanish: the Music slider to 0 with the keys (a click on it puts it at 0.5 and focuses it).
language "$out/es" Spanish
mkdir -p "$out/es/data" && cp -r "$out/en/data/music" "$out/es/data/"
cat >"$out/es.script" <<SCRIPT
wait-seconds 4
click "SettingsButton"
wait-seconds 1
click "MusicVolume"
key Left
key Left
key Left
key Left
key Left
key Left
screenshot "$out/settings_es.png"
log "MUTED"
wait-seconds 4
click "SettingsBack"
wait-seconds 2
quit
SCRIPT
play es "$out/es" "$out/es.script"
length=$(seconds_of "$out/es.f32")
read -r peak rms <<<"$(stat "$out/es.f32" 2 2)"
echo "es: before the change peak $peak RMS $rms"
at_least "$rms" 0.02 || fail "es: the menu was silent before the change (RMS $rms)"
read -r peak rms <<<"$(stat "$out/es.f32" "$(awk -v l="$length" 'BEGIN { print l - 4 }')")"
echo "es: last 4 s peak $peak RMS $rms"
[ "$peak" = "0.000000" ] || fail "es: Music at 0 still sounds (peak $peak)"
tr -d ' \n' <"$out/es/config/prefs.json" | grep -q '"MusicVolume":{"type":"float","value":0.0}' ||
  { cat "$out/es/config/prefs.json"; fail "es: MusicVolume 0 was not stored"; }

# English on the Spanish data: the stored 0 applies from the start.
sed -i 's/"Spanish"/"English"/' "$out/es/config/prefs.json"
printf 'wait-seconds 6\nquit\n' >"$out/again.script"
play again "$out/es" "$out/again.script"
read -r peak rms <<<"$(stat "$out/again.f32")"
echo "again: peak $peak"
[ "$peak" = "0.000000" ] || fail "the stored Music volume 0 did not silence the menu (peak $peak)"
echo "menu volume: ok"
