#!/usr/bin/env bash
# The garage in the real window: paging shows the price of a locked vehicle, buying it swaps the
# unlock control for select, a touch on the picker's hue bar recolours the vehicle on show, select
# stores the vehicle and every glow slot, the stored colours come back after a restart, and a
# mouse drag over the model turns the turntable.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init garage
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick
need xdotool xdotool

data=$out/data
mkdir -p "$data/data"
"$cli" save write "$data/data/a0sd45.dat" --cubes 20000 --ships 1,0,0,0 --levels 1,0,0,0,0 \
  >/dev/null
prefs=$data/config/prefs.json

# 1. Page, buy vehicle 1, recolour it, select it (after the first launch's flashing-light note).
cat >"$out/buy.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PanelButtonOk"
wait-seconds 0.4
click "GarageButton"
wait-seconds 0.6
screenshot "$out/garage.png"
click "GarageNext"
wait-seconds 0.4
expect-text "GaragePrice" "□x5000"
click "GarageUnlock"
wait-seconds 0.3
expect-text "PanelText" "Are you sure?\nBuy DART for □ 5000?"
click "PanelButtonAccept"
wait-seconds 0.4
expect-text "GarageBalance" "000015000"
tap 1140 214
wait-seconds 0.6
screenshot "$out/recoloured.png"
click "GarageSelect"
wait-seconds 0.5
expect-text "Balance" "000015000"
quit
SCRIPT
status=$(run_game 120 "$out/buy.log" --data-dir "$data" --script "$out/buy.script")
if [ "$status" != 0 ]; then
  show_log "$out/buy.log"
  fail "the purchase run exited with $status"
fi
check_log "$out/buy.log"
grep -qF 'held' "$out/buy.log" || fail "the script's expectations were not checked"

flat=$(tr -d ' \n' <"$prefs")
echo "$flat" | grep -q '"NVehicle":{"type":"int","value":1}' || fail "select did not store vehicle 1"
for slot in 0 1 2 3 4 5 6 7; do
  echo "$flat" | grep -qE "\"Mat$slot\":\{\"type\":\"string\",\"value\":\"RGBA\([-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+\)\"" ||
    fail "slot $slot's colour is not stored in the colour form"
  echo "$flat" | grep -q "\"Mat${slot}_I\":{\"type\":\"float\"" || fail "slot $slot's intensity is not stored"
done
# Vehicle 1's two slots share the picked colour, which is no longer its own green.
mat2=$(echo "$flat" | grep -oE '"Mat2":\{[^}]*\}')
mat3=$(echo "$flat" | grep -oE '"Mat3":\{[^}]*\}')
[ "${mat2#*value}" = "${mat3#*value}" ] || fail "the picker did not colour both slots: $mat2 $mat3"
echo "$mat2" | grep -qF 'RGBA(0.550, 1.000, 0.120, 1.000)' && fail "the picked colour was not stored"

# 2. After a restart the garage shows the stored colour on the selected vehicle.
cat >"$out/again.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "GarageButton"
wait-seconds 0.6
screenshot "$out/restarted.png"
quit
SCRIPT
status=$(run_game 120 "$out/again.log" --data-dir "$data" --script "$out/again.script")
[ "$status" = 0 ] || {
  show_log "$out/again.log"
  fail "the restarted run exited with $status"
}
check_log "$out/again.log"
# The model area of the recoloured and the restarted garage look alike (same vehicle, colour).
model_area=560x300+150+250
before=$(png_mean_rgb "$out/recoloured.png" "$model_area")
after=$(png_mean_rgb "$out/restarted.png" "$model_area")
read -r r1 g1 b1 <<<"$before"
read -r r2 g2 b2 <<<"$after"
for pair in "$r1 $r2" "$g1 $g2" "$b1 $b2"; do
  read -r x y <<<"$pair"
  within $((x - y)) -6 6 || fail "the restarted garage looks different: $before vs $after"
done

# 3. A mouse drag across the model turns it.
cat >"$out/drag.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "GarageButton"
wait-seconds 0.6
screenshot "$out/drag_before.png"
wait-seconds 0.5
screenshot "$out/drag_still.png"
wait-seconds 5
screenshot "$out/drag_after.png"
quit
SCRIPT
cat >"$out/drag.sh" <<DRAG
#!/usr/bin/env bash
"$bin" --data-dir "$data" --script "$out/drag.script" &
game=\$!
for _ in \$(seq 1 300); do
  [ -s "$out/drag_still.png" ] && break
  sleep 0.1
done
sleep 0.5
xdotool mousemove 500 400 mousedown 1
for x in \$(seq 500 12 740); do
  xdotool mousemove "\$x" 400
  sleep 0.03
done
xdotool mouseup 1
wait \$game
DRAG
status=0
in_xvfb 120 bash "$out/drag.sh" \
  >"$out/drag.log" 2>&1 </dev/null || status=$?
[ "$status" = 0 ] || {
  show_log "$out/drag.log"
  fail "the drag run exited with $status"
}
check_log "$out/drag.log"
# rmse A B: the grey-level difference of the model area of two pictures, 0..1.
rmse() {
  compare -metric RMSE -crop "$model_area" "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/' || true
}
# The engine trails flicker on their own; the turn must change far more than that.
still=$(rmse "$out/drag_before.png" "$out/drag_still.png")
turned=$(rmse "$out/drag_before.png" "$out/drag_after.png")
at_least "$turned" 0.03 || fail "dragging did not turn the model (difference $turned)"
at_least "$turned" "$(awk -v s="$still" 'BEGIN { print 3 * s }')" ||
  fail "the dragged model changed no more than a still one ($turned vs $still)"

for shot in garage recoloured restarted drag_after; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "garage: ok"
