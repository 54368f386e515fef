#!/usr/bin/env bash
# Drives the PlatformCheck scene with scripted input through the real window under Xvfb: a click
# on a toggle and a pick from a drop-down (a click on the drop-down, then on its option) change
# the labels the script expects, the picked colour reaches the 3D torus in the screenshot, and
# the screenshot is a real picture. Then a script whose expectation fails must make the game exit
# with 1, naming the line, and a script that does not parse must be refused with 2.
# Needs xvfb-run and ImageMagick.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init platform_check
need xvfb-run "xvfb xauth"
need convert imagemagick

shot="$out/platform_check.png"
cat >"$out/check.txt" <<EOF
# The scene opens with bloom on and a cyan torus.
wait-frames 5
expect-scene PlatformCheck
expect-text "BloomStatus" "Bloom: on"
expect-text "ColorStatus" "Torus: Cyan"
click "BloomToggle"
expect-text "BloomStatus" "Bloom: off"
expect-text "BloomToggle" "Bloom"
click "ColorDropdown"
wait-frames 2
click "ColorDropdown/Magenta"
expect-text "ColorStatus" "Torus: Magenta"
expect-text "ColorDropdown" "Magenta"
log "script: bloom back on for the picture"
click "BloomToggle"
expect-text "BloomStatus" "Bloom: on"
wait-frames 20
screenshot "$shot"
quit
EOF
status=$(run_game 60 "$out/run.log" --scene PlatformCheck --script "$out/check.txt" --seed 3 \
  --data-dir "$out/data")
if [ "$status" -ne 0 ]; then
  show_log "$out/run.log"
  fail "the scripted run exited with status $status"
fi
grep -q "script: done, 8 expectation(s) held" "$out/run.log" || {
  show_log "$out/run.log"
  fail "the script did not report its 8 expectations as held"
}
grep -q "script: bloom back on for the picture" "$out/run.log" || fail "the script's log line is missing"
check_log "$out/run.log"
if grep -qE "GL error|shader \"[^\"]*\" is not available" "$out/run.log"; then
  show_log "$out/run.log"
  fail "the run logged a problem"
fi

[ "$(png_size "$shot")" = "1280x720" ] || fail "screenshot is $(png_size "$shot"), expected 1280x720"
deviation=$(png_not_blank "$shot" 0.1)
# The torus sits in the left half above the text panel: magenta now (red and blue over green).
read -r tr tg tb <<<"$(png_mean_rgb "$shot" 420x260+90+140)"
if [ "$tr" -le $((tg + 25)) ] || [ "$tb" -le $((tg + 25)) ]; then
  fail "the torus is not magenta after the pick (mean $tr $tg $tb)"
fi
# The widget panel on the right is the dark panel colour with bright widgets on it.
read -r pr pg pb <<<"$(png_mean_rgb "$shot" 560x600+670+60)"
if [ "$pb" -le "$pr" ] || [ "$pb" -ge 140 ]; then
  fail "the widget panel is not the dark blue panel ($pr $pg $pb)"
fi

# A failed expectation: exit status 1 and a line naming the script line and both texts.
cat >"$out/wrong.txt" <<'EOF'
wait-frames 2
expect-text "BloomStatus" "Bloom: off"
quit
EOF
status=$(run_game 60 "$out/wrong.log" --scene PlatformCheck --script "$out/wrong.txt" \
  --data-dir "$out/data-wrong")
[ "$status" -eq 1 ] || {
  show_log "$out/wrong.log"
  fail "a failed expectation gave exit status $status, expected 1"
}
grep -qF 'script line 2: expected "Bloom: off" in "BloomStatus", got "Bloom: on"' "$out/wrong.log" ||
  {
    show_log "$out/wrong.log"
    fail "no failure line for the wrong expectation"
  }
check_log "$out/wrong.log" 'script line 2: expected "Bloom: off"' "script: 1 failure(s)"

# A script that does not parse is refused before the window opens.
printf 'wait-frames 2\nclick BloomToggle extra\n' >"$out/bad.txt"
status=0
timeout 20 "$bin" --script "$out/bad.txt" --data-dir "$out/data-bad" >"$out/bad.log" 2>&1 ||
  status=$?
[ "$status" -eq 2 ] || fail "a script that does not parse gave exit status $status, expected 2"
grep -q "bad.txt: line 2: click takes 1 argument(s)" "$out/bad.log" || {
  cat "$out/bad.log" >&2
  fail "the parse error does not name the file and line"
}
check_log "$out/bad.log" "bad.txt: line 2: click takes 1 argument(s)"

echo "platform_check: ok (deviation $deviation, torus $tr $tg $tb, panel $pr $pg $pb)"
