#!/usr/bin/env bash
# The main screen's free-cubes control in the real window: the panel offers the video, the
# sponsor video plays to its end, the wallet grants 500 cubes and shows them, and a second
# request within the minute is told how long to wait.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init menu_ads
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick

data=$out/data
mkdir -p "$data/data"
"$cli" save write "$data/data/a0sd45.dat" --cubes 100 --ships 1,0,0,0 --levels 1,0,0,0,0 >/dev/null
cat >"$out/ads.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PanelButtonOk"
wait-seconds 0.4
click "FreeCubesButton"
wait-seconds 0.4
expect-text "PanelTextAd" "Watch a whole ad and get +500 cubes!"
screenshot "$out/panel.png"
click "WatchAdButton"
wait-seconds 0.5
screenshot "$out/video.png"
wait-text "PanelText" "You received +500 cubes!" 10
expect-text "Balance" "000000600"
click "PanelButtonOk"
wait-seconds 0.4
click "FreeCubesButton"
wait-seconds 0.4
click "WatchAdButton"
wait-seconds 0.4
screenshot "$out/wait.png"
quit
SCRIPT
status=$(LANG=en_US.UTF-8 run_game 90 "$out/ads.log" --data-dir "$data" --ad-seconds 1 \
  --script "$out/ads.script")
if [ "$status" != 0 ]; then
  show_log "$out/ads.log"
  fail "the free-cubes run exited with $status"
fi
check_log "$out/ads.log"
grep -qF 'ads: sponsor video finished' "$out/ads.log" || fail "the sponsor video did not play to its end"
flat=$(tr -d ' \n' <"$data/config/prefs.json")
echo "$flat" | grep -q '"WaitingAd":{"type":"int","value":1}' || fail "no waiting period after the reward"
echo "$flat" | grep -qE '"TAds":\{"type":"string","value":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{7}Z"' ||
  fail "the end of the waiting period is not stored"
"$cli" save show "$data/data/a0sd45.dat" | grep -q '"overallCubesQ":600' ||
  fail "the reward did not reach the save file"
for shot in panel video wait; do
  png_not_blank "$out/$shot.png" 0.02 >/dev/null
done
echo "menu ads: ok"
