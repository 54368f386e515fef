#!/usr/bin/env bash
# The garage's stored glow colours in the real window:
# 1. On a Spanish system, a fresh install's first garage visit stores the glow as it shows
#    (vehicle 0's first slot at twice the first-run colour, its second at 1.3 times).
# 2. Switched to English, looking round (paging 0 -> 1 -> 0, Back, again from another vehicle)
#    leaves every stored colour and intensity exactly as it was.
# 3. One plain mouse click (press and release at once, as a quick click or a touchpad tap) in the
#    picker's colour square picks that colour for both slots of the vehicle on show.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init garage_colours
need xvfb-run xvfb
need xdotool xdotool

unset LC_ALL LC_MESSAGES
data=$out/data
prefs=$data/config/prefs.json

# glows: every "Mat" key of the stored preferences, one a line.
glows() {
  tr -d ' \n' <"$prefs" | grep -oE '"Mat[0-9](_I)?":\{[^}]*\}' || true
}
# value KEY: the stored value of KEY (a colour text or a number).
value() {
  glows | grep -F "\"$1\":" | sed -E 's/.*"value":"?([^"}]*)"?\}$/\1/'
}
# glow SLOT CHANNEL: the stored colour's channel (1 = r ... 4 = a) times the stored intensity.
glow() {
  value "Mat$1" | tr -d 'RGBA()' | awk -F, -v c="$2" -v i="$(value "Mat$1_I")" '{ print $c * i }'
}

cat >"$out/first.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PanelButtonOk"
wait-seconds 0.4
click "GarageButton"
wait-seconds 0.6
expect-text "GarageTitle" "GARAJE"
screenshot "$out/first_es.png"
click "GarageBack"
wait-seconds 0.6
expect-text "PlayButton" "JUGAR"
quit
SCRIPT
status=$(LANG=es_ES.UTF-8 run_game 90 "$out/first.log" --data-dir "$data" --script "$out/first.script")
if [ "$status" != 0 ]; then
  show_log "$out/first.log"
  fail "the first visit exited with $status"
fi
check_log "$out/first.log"
[ "$(glows | wc -l)" = 16 ] || fail "the first visit did not store all eight slots: $(glows)"
# The first-run colour is (0, 0.682, 0.934): slot 0 glows at 2.0 times it, slot 1 at 1.3 times.
within "$(glow 0 2)" 1.355 1.371 || fail "slot 0 is stored at another glow: $(value Mat0) x $(value Mat0_I)"
within "$(glow 0 3)" 1.860 1.876 || fail "slot 0 is stored at another glow: $(value Mat0) x $(value Mat0_I)"
within "$(glow 1 2)" 0.880 0.893 || fail "slot 1 is stored at another glow: $(value Mat1) x $(value Mat1_I)"
within "$(glow 1 3)" 1.207 1.221 || fail "slot 1 is stored at another glow: $(value Mat1) x $(value Mat1_I)"
glows >"$out/stored_first.txt"

# The stored language is Spanish now; the settings' drop-down turns the menu English first.
cat >"$out/look.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "SettingsButton"
wait-seconds 0.6
click "LanguageDropdown"
wait-frames 2
click "LanguageDropdown/English"
wait-frames 2
click "SettingsBack"
wait-seconds 0.6
click "GarageButton"
wait-seconds 0.6
expect-text "GarageTitle" "GARAGE"
click "GarageNext"
wait-seconds 0.3
click "GaragePrev"
wait-seconds 0.3
screenshot "$out/paged_en.png"
click "GarageBack"
wait-seconds 0.6
click "GarageButton"
wait-seconds 0.6
click "GarageNext"
wait-seconds 0.3
click "GarageBack"
wait-seconds 0.6
expect-text "PlayButton" "PLAY"
quit
SCRIPT
status=$(run_game 90 "$out/look.log" --data-dir "$data" --script "$out/look.script")
if [ "$status" != 0 ]; then
  show_log "$out/look.log"
  fail "the look round the garage exited with $status"
fi
check_log "$out/look.log"
glows >"$out/stored_look.txt"
diff "$out/stored_first.txt" "$out/stored_look.txt" >&2 ||
  fail "looking round the garage changed the stored colours"

# 3. A plain click in the picker's colour square (the square spans about 913..1107 x 208..402).
cat >"$out/click.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "GarageButton"
wait-seconds 0.6
screenshot "$out/click_ready.png"
wait-seconds 4
screenshot "$out/clicked.png"
click "GarageBack"
wait-seconds 0.6
quit
SCRIPT
cat >"$out/click.sh" <<CLICK
#!/usr/bin/env bash
"$bin" --data-dir "$data" --script "$out/click.script" &
game=\$!
for _ in \$(seq 1 300); do
  [ -s "$out/click_ready.png" ] && break
  sleep 0.1
done
sleep 0.5
xdotool mousemove 950 250
sleep 0.3
xdotool click 1
wait \$game
CLICK
status=0
in_xvfb 120 bash "$out/click.sh" >"$out/click.log" 2>&1 </dev/null || status=$?
[ "$status" = 0 ] || {
  show_log "$out/click.log"
  fail "the click run exited with $status"
}
check_log "$out/click.log"
[ "$(value Mat0)" != "$(grep -F '"Mat0":' "$out/stored_first.txt" | sed -E 's/.*"value":"([^"]*)".*/\1/')" ] ||
  fail "a plain click in the picker did not pick (Mat0 still $(value Mat0))"
[ "$(value Mat0)" = "$(value Mat1)" ] || fail "the click coloured one slot only: $(value Mat0) $(value Mat1)"
# A pale blue, high in the square and near its left edge.
red=$(value Mat0 | tr -d 'RGBA()' | cut -d, -f1)
at_least "$red" 0.4 || fail "the picked colour is not the one under the click: $(value Mat0)"

for shot in first_es paged_en clicked; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "garage colours: ok"
