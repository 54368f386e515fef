#!/usr/bin/env bash
# The real game against a save file it cannot use and writes that never finished:
# 1. a damaged save file (random bytes) is moved aside under a dated name, the menu's panel
#    names the copy, and the cubes of a free-cubes video are saved again (headless: empty,
#    zeros and a 100 MB file get the same);
# 2. temporary files that killed writes left in the config, data and music cache folders are
#    removed at start-up, those of a running process stay;
# 3. a purchase whose save cannot be written (the file stays readable) keeps the lowered
#    balance on screen and says it is not saved; the file keeps the old balance and the level
#    locked.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init save_damage
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need xvfb-run xvfb
need convert imagemagick

# ---- 1. A damaged save file, in the window. ----
data=$out/damaged
mkdir -p "$data/data"
head -c 300 /dev/urandom >"$data/data/a0sd45.dat"
cp "$data/data/a0sd45.dat" "$out/damaged.bytes"
# After the notice, the free-cubes video: its 500 cubes must reach the new file.
cat >"$out/damaged.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
screenshot "$out/damaged_notice.png"
click "PanelButtonOk"
wait-seconds 0.4
click "FreeCubesButton"
wait-seconds 0.4
click "WatchAdButton"
wait-text "PanelText" "You received +500 cubes!" 10
expect-text "Balance" "000000500"
click "PanelButtonOk"
wait-seconds 0.4
quit
SCRIPT
status=$(LANG=en_US.UTF-8 run_game 90 "$out/damaged.log" --data-dir "$data" --ad-seconds 1 \
  --script "$out/damaged.script")
[ "$status" = 0 ] || { show_log "$out/damaged.log"; fail "damaged save: exit status $status"; }
check_log "$out/damaged.log"
copies=("$data"/data/a0sd45.dat.damaged-*)
{ [ ${#copies[@]} -eq 1 ] && [ -f "${copies[0]}" ]; } || fail "damaged save: copies ${copies[*]}"
copy=${copies[0]}
[[ $(basename "$copy") =~ ^a0sd45\.dat\.damaged-[0-9]{8}-[0-9]{6}$ ]] || fail "copy named $copy"
cmp -s "$copy" "$out/damaged.bytes" || fail "the copy does not hold the damaged bytes"
grep -qF "told the player: " "$out/damaged.log" || fail "damaged save: nothing was told"
grep -F "told the player: " "$out/damaged.log" |
  grep -qF "It has been kept as $(basename "$copy") in $(dirname "$copy")," ||
  { show_log "$out/damaged.log"; fail "damaged save: the panel did not name $copy"; }
saved=$("$cli" save show "$data/data/a0sd45.dat") || fail "no new save file after the damaged one"
[ "$saved" = '{"overallCubesQ":500,"unlocked":[1,0,0,0],"unlockedLevels":[1,0,0,0,0]}' ] ||
  fail "after the damaged save and a video the file holds $saved"
png_not_blank "$out/damaged_notice.png" 0.02 >/dev/null
echo "damaged save: moved to $(basename "$copy"), the panel named it, the video's cubes were saved"

# Other damaged files, headless: empty, all zeros, 100 MB (sparse).
for kind in empty zeros huge; do
  d=$out/$kind
  mkdir -p "$d/data"
  case $kind in
    empty) : >"$d/data/a0sd45.dat" ;;
    zeros) head -c 224 /dev/zero >"$d/data/a0sd45.dat" ;;
    huge) truncate -s 100M "$d/data/a0sd45.dat" ;;
  esac
  size=$(stat -c %s "$d/data/a0sd45.dat")
  status=0
  timeout --kill-after=5 60 "$bin" --headless --scene MainMenu --frames 30 --data-dir "$d" \
    >"$out/$kind.log" 2>&1 </dev/null || status=$?
  [ "$status" -eq 0 ] || { show_log "$out/$kind.log"; fail "$kind save: status $status"; }
  check_log "$out/$kind.log"
  kept=("$d"/data/a0sd45.dat.damaged-*)
  { [ -f "${kept[0]}" ] && [ "$(stat -c %s "${kept[0]}")" -eq "$size" ]; } ||
    fail "$kind save: no copy of $size bytes (${kept[*]})"
  "$cli" save show "$d/data/a0sd45.dat" >/dev/null || fail "$kind save: no new save file"
done
echo "empty, zero and 100 MB saves: moved aside, new files written"

# ---- 2. Temporary files of killed writes. ----
tidy=$out/tidy
mkdir -p "$tidy/config" "$tidy/data/music"
true &
gone=$!
wait "$gone" || true
sleep 300 &
alive=$!
trap 'kill "$alive" 2>/dev/null || true' EXIT
stale=("$tidy/config/.prefs.json.tmp-$gone-0" "$tidy/data/.a0sd45.dat.tmp-$gone-1"
  "$tidy/data/music/.level1-v1.wav.tmp-$gone-2")
for f in "${stale[@]}"; do
  head -c 1000 /dev/zero >"$f"
done
head -c 1000 /dev/zero >"$tidy/data/.a0sd45.dat.tmp-$alive-0"
status=0
timeout --kill-after=5 60 "$bin" --headless --scene MainMenu --frames 30 --data-dir "$tidy" \
  >"$out/tidy.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || { show_log "$out/tidy.log"; fail "tidy: status $status"; }
check_log "$out/tidy.log"
for f in "${stale[@]}"; do
  [ ! -e "$f" ] || fail "tidy: $f is still there"
  grep -qF "removed $f" "$out/tidy.log" || fail "tidy: the removal of $f was not logged"
done
[ -f "$tidy/data/.a0sd45.dat.tmp-$alive-0" ] || fail "tidy: a running process's file was removed"
kill "$alive"
echo "temporary files: the three of ended writers removed, the running one's kept"

# ---- 3. A purchase the save file cannot take. ----
shop=$out/shop
mkdir -p "$shop/data"
# The save is a link to a file whose name leaves no room for a temporary file beside it: it
# reads, but no write gets through, even for root.
long=$(printf 'x%.0s' $(seq 250))
"$cli" save write "$shop/data/old.dat" --cubes 1500 --ships 1,0,0,0 --levels 1,0,0,0,0 >/dev/null
mv "$shop/data/old.dat" "$shop/data/$long"
ln -s "$long" "$shop/data/a0sd45.dat"
cat >"$out/shop.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PanelButtonOk"
wait-seconds 0.4
expect-text "Balance" "000001500"
click "PlayButton"
wait-seconds 0.3
expect-text "Level2Price" "□x1000"
click "Level2Unlock"
wait-seconds 0.3
expect-text "PanelText" "Are you sure?\nBuy Level 2 for □ 1000?"
click "PanelButtonAccept"
wait-seconds 0.5
expect-text "Balance" "000000500"
expect-text "PanelText" "Unlocked for this session, but it could not be saved: your cubes and unlocks are kept while the game stays open."
screenshot "$out/shop_unsaved.png"
click "PanelButtonOk"
wait-text "PanelText" "Your progress could not be saved. It is kept while the game stays open." 5
click "PanelButtonOk"
wait-seconds 0.5
expect-text "Balance" "000000500"
expect-text "Level2Play" "PLAY"
screenshot "$out/shop_after.png"
quit
SCRIPT
status=$(run_game 90 "$out/shop.log" --data-dir "$shop" --script "$out/shop.script")
[ "$status" = 0 ] || { show_log "$out/shop.log"; fail "unsaved purchase: exit status $status"; }
check_log "$out/shop.log"
grep -qF 'save file not written' "$out/shop.log" || fail "unsaved purchase: the failure was not logged"
saved=$("$cli" save show "$shop/data/a0sd45.dat")
[ "$saved" = '{"overallCubesQ":1500,"unlocked":[1,0,0,0],"unlockedLevels":[1,0,0,0,0]}' ] ||
  fail "unsaved purchase: the file holds $saved"
png_not_blank "$out/shop_unsaved.png" 0.02 >/dev/null
echo "unsaved purchase: 500 shown with the level open, the file kept 1500 and the level locked"
echo "save damage: ok"
