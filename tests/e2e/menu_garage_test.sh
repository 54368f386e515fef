#!/usr/bin/env bash
# The main menu in the real window, from a fresh data folder each time:
# 1. On a Spanish system the menu comes up in Spanish; the settings screen's drop-down switches
#    it to English at once, every screen's texts with it (and stores it); the settings back
#    control stores the accelerometer choice; vehicle 1 is bought with seeded cubes, recoloured
#    and selected; the level choice's right arrow held scrolls the list; level 1 is played and
#    shows vehicle 1 in its new colour.
# 2. On an English system the menu comes up in English; each graphics switch changes the look of
#    the garage's glowing model; a run on a fresh install uses vehicle 0 in its own colour.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init menu_garage
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick
need compare imagemagick

# The system language comes from LANG alone here.
unset LC_ALL LC_MESSAGES

# fresh NAME: an empty data folder with a save of 6000 cubes and only vehicle 0 owned.
fresh() {
  local data=$out/$1
  mkdir -p "$data/data"
  "$cli" save write "$data/data/a0sd45.dat" --cubes 6000 --ships 1,0,0,0 --levels 1,0,0,0,0 \
    >/dev/null
  echo "$data"
}

# orange FILE: how many pixels under the vehicle's place in a run are orange-red (the glow
# picked in the garage; the tube and vehicle 0 are cyan and blue).
orange() {
  convert "$1" -crop 300x120+490+480 +repage -fx "(r>0.6 && r-b>0.25)?1:0" \
    -format "%[fx:int(mean*w*h+0.5)]" info:
}

model_area=560x300+150+250

# 1. Spanish system.
es=$(fresh es)
cat >"$out/es.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
expect-text "PlayButton" "JUGAR"
expect-text "GarageButton" "GARAJE"
expect-text "SettingsButton" "AJUSTES"
click "PanelButtonOk"
wait-seconds 0.4
screenshot "$out/main_es.png"
click "SettingsButton"
wait-seconds 0.6
expect-text "GraphicsCaption" "Gráficos"
expect-text "ControlsCaption" "Controles"
expect-text "AccelToggle" "Acelerómetro"
expect-text "LanguageCaption" "Idioma"
expect-text "LanguageDropdown" "Español"
screenshot "$out/settings_es.png"
click "LanguageDropdown"
wait-frames 2
click "LanguageDropdown/English"
wait-frames 2
expect-text "GraphicsCaption" "Graphics"
expect-text "ControlsCaption" "Controls"
expect-text "AccelToggle" "Accelerometer"
expect-text "LanguageCaption" "Language"
expect-text "LanguageDropdown" "English"
expect-text "SettingsTitle" "SETTINGS"
expect-text "PostToggle" "Full post-processing"
expect-text "QualityLabel" "Bloom quality"
expect-text "SettingsBack" "BACK"
screenshot "$out/settings_en.png"
click "AccelToggle"
click "SettingsBack"
wait-seconds 0.6
expect-text "PlayButton" "PLAY"
expect-text "GarageButton" "GARAGE"
expect-text "Tagline" "Fly to the beat of your music"
screenshot "$out/main_switched_en.png"
click "GarageButton"
wait-seconds 0.6
expect-text "GarageTitle" "GARAGE"
expect-text "GarageSelect" "SELECT"
click "GarageNext"
wait-seconds 0.4
click "GarageUnlock"
wait-seconds 0.3
click "PanelButtonAccept"
wait-seconds 0.4
expect-text "Balance" "000001000"
tap 1140 214
wait-seconds 0.6
screenshot "$out/garage_orange.png"
click "GarageSelect"
wait-seconds 0.6
click "PlayButton"
wait-seconds 0.6
screenshot "$out/levels_start.png"
hold "ScrollRight"
wait-seconds 3
let-go
wait-seconds 0.3
screenshot "$out/levels_end.png"
hold "ScrollLeft"
wait-seconds 3
let-go
wait-seconds 0.3
screenshot "$out/levels_back.png"
click "Level1Play"
wait-seconds 0.5
click "DefaultMusic"
wait-seconds 0.5
click "Easy"
wait-scene Level1 60
wait-seconds 4
screenshot "$out/run_orange.png"
quit
SCRIPT
status=$(LANG=es_ES.UTF-8 run_game 150 "$out/es.log" --data-dir "$es" --script "$out/es.script")
if [ "$status" != 0 ]; then
  show_log "$out/es.log"
  fail "the Spanish run exited with $status"
fi
check_log "$out/es.log"
grep -qF 'System language: es' "$out/es.log" || fail "LANG=es_ES.UTF-8 was not read as Spanish"
flat=$(tr -d ' \n' <"$es/config/prefs.json")
echo "$flat" | grep -q '"Language":{"type":"string","value":"English"}' ||
  fail "the drop-down did not store English"
echo "$flat" | grep -q '"Acel":{"type":"int","value":1}' ||
  fail "the settings back control did not store the accelerometer"
echo "$flat" | grep -q '"NVehicle":{"type":"int","value":1}' || fail "vehicle 1 was not selected"
for slot in 0 1 2 3 4 5 6 7; do
  echo "$flat" | grep -qE "\"Mat$slot\":\{\"type\":\"string\",\"value\":\"RGBA\([-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+\)\"" ||
    fail "leaving the garage did not store slot $slot's colour"
done
"$cli" save show "$es/data/a0sd45.dat" | grep -q '"overallCubesQ":1000,"unlocked":\[1,1,0,0\]' ||
  fail "vehicle 1 was not bought"
# The held arrow scrolled the list to its end: the first slot moved out of its place.
moved=$(compare -metric RMSE -crop 240x340+150+200 "$out/levels_start.png" "$out/levels_end.png" \
  null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true)
at_least "$moved" 0.02 || fail "holding the right arrow did not scroll the level list ($moved)"
back=$(compare -metric RMSE -crop 240x340+150+200 "$out/levels_start.png" "$out/levels_back.png" \
  null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true)
within "$back" 0 0.01 || fail "holding the left arrow did not scroll back to the start ($back)"
lit=$(orange "$out/run_orange.png")
at_least "$lit" 40 || fail "the run does not show the orange glow picked in the garage ($lit pixels)"

# 2. English system: the graphics switches, and a fresh run with vehicle 0.
en=$(fresh en)
{
  cat <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
expect-text "PlayButton" "PLAY"
click "PanelButtonOk"
wait-seconds 0.4
screenshot "$out/main_en.png"
click "SettingsButton"
wait-seconds 0.6
expect-text "GraphicsCaption" "Graphics"
expect-text "LanguageDropdown" "English"
# The folder the scan walks: the data folder's music without a folder of the player's own.
expect-text "DefaultFolder" "Scan songs in:\\n$en/music"
key Escape
wait-seconds 0.6
click "GarageButton"
wait-seconds 1
screenshot "$out/g_base.png"
wait-seconds 0.5
screenshot "$out/g_still.png"
SCRIPT
  for toggle in PostToggle GlowToggle MobileBloomToggle ReduceFlashingToggle; do
    cat <<SCRIPT
click "GarageBack"
wait-seconds 0.6
click "SettingsButton"
wait-seconds 0.6
click "$toggle"
wait-frames 2
screenshot "$out/settings_$toggle.png"
click "SettingsBack"
wait-seconds 0.6
click "GarageButton"
wait-seconds 1
screenshot "$out/g_$toggle.png"
SCRIPT
  done
  cat <<SCRIPT
click "GarageBack"
wait-seconds 0.6
click "PlayButton"
wait-seconds 0.6
click "Level1Play"
wait-seconds 0.5
click "DefaultMusic"
wait-seconds 0.5
click "Easy"
wait-scene Level1 60
wait-seconds 4
screenshot "$out/run_base.png"
quit
SCRIPT
} >"$out/en.script"
status=$(LANG=en_US.UTF-8 run_game 180 "$out/en.log" --data-dir "$en" --script "$out/en.script")
if [ "$status" != 0 ]; then
  show_log "$out/en.log"
  fail "the English run exited with $status"
fi
check_log "$out/en.log"
grep -qF 'System language: en' "$out/en.log" || fail "LANG=en_US.UTF-8 was not read as English"
flat=$(tr -d ' \n' <"$en/config/prefs.json")
echo "$flat" | grep -q '"Language":{"type":"string","value":"English"}' ||
  fail "the first launch did not store the system's language"
# Escape left the settings screen through its back control.
echo "$flat" | grep -q '"Acel":{"type":"int","value":0}' || fail "Escape did not press the settings back control"
echo "$flat" | grep -q '"Post":{"type":"int","value":1}' || fail "PostToggle was not stored"
echo "$flat" | grep -q '"PostGlowFast":{"type":"int","value":0}' || fail "GlowToggle was not stored"
echo "$flat" | grep -q '"PostGlowFast2":{"type":"int","value":1}' || fail "MobileBloomToggle was not stored"
echo "$flat" | grep -q '"ReduceFlashing":{"type":"int","value":1}' || fail "ReduceFlashingToggle was not stored"
# grey FILE: mean grey level of the garage's model area, 0..1. The model turns slowly and its
# trails flicker, which moves this little; the effects brighten or dim the whole picture.
grey() {
  convert "$1" -crop "$model_area" +repage -colorspace Gray -format '%[fx:mean]' info:
}
still=$(awk -v a="$(grey "$out/g_base.png")" -v b="$(grey "$out/g_still.png")" \
  'BEGIN { d = a - b; print d < 0 ? -d : d }')
previous=g_base
# Reduce flashing steadies what pulses over time; a still garage does not show it, so only the
# three looks are compared (its stored value is checked above).
for toggle in PostToggle GlowToggle MobileBloomToggle; do
  changed=$(awk -v a="$(grey "$out/$previous.png")" -v b="$(grey "$out/g_$toggle.png")" \
    'BEGIN { d = a - b; print d < 0 ? -d : d }')
  echo "menu garage: $toggle changes the model's grey by $changed (still: $still)"
  at_least "$changed" "$(awk -v s="$still" 'BEGIN { m = 5 * s; print m > 0.005 ? m : 0.005 }')" ||
    fail "$toggle did not change the garage's look ($changed vs still $still)"
  previous=g_$toggle
done
base=$(orange "$out/run_base.png")
[ "$base" -lt 10 ] || fail "a fresh run shows an orange glow ($base pixels) instead of vehicle 0's"

for shot in main_es settings_es settings_en main_switched_en garage_orange levels_end run_orange main_en g_base run_base; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "menu garage: ok"
