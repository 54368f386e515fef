#!/usr/bin/env bash
# Leaving the window mid-run, in the real window: the window losing the focus pauses the run on
# its pause panel, coming back does not resume it, and nothing moves (the autopilot's distance
# stays put) until the panel's continue and its 3-2-1; leaving during that 3-2-1 pauses again,
# and minimising pauses the same way. The window events come from the script's "window"
# command, then once more from a real change of focus made with xdotool. A run whose level was
# loading when the window was left starts paused.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init focus_pause
need xvfb-run xvfb
need sox sox
need xdotool xdotool

export SDL_AUDIODRIVER=dummy
sox -n -r 44100 -c 2 "$out/track.wav" synth 60 sine 220 vol 0.5
mkdir -p "$out/data/config"
cat >"$out/data/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1",
 "prefs": {"Language": {"type": "string", "value": "English"}}}
JSON

cat >"$out/script.txt" <<SCRIPT
wait-seconds 3
window focus-lost
wait-frames 3
expect-text "Banner" "PAUSE"
screenshot "$out/focus_lost.png"
log "mark: paused"
wait-seconds 4
window focus-gained
wait-seconds 2
expect-text "Banner" "PAUSE"
log "mark: back"
click "ContinueButton"
wait-seconds 1.5
window focus-lost
wait-frames 3
expect-text "Banner" "PAUSE"
log "mark: countdown paused"
wait-seconds 4
expect-text "Banner" "PAUSE"
click "ContinueButton"
wait-seconds 3.5
log "mark: resumed"
wait-seconds 5
log "mark: minimising"
window minimize
wait-frames 3
expect-text "Banner" "PAUSE"
screenshot "$out/minimized.png"
window restore
wait-seconds 4.5
expect-text "Banner" "PAUSE"
log "mark: end"
quit
SCRIPT

status=$(run_game 180 "$out/log.txt" --scene Level1 --data-dir "$out/data" --seed 5 --autoplay \
  --track "$out/track.wav" --script "$out/script.txt")
[ "$status" = 0 ] || { show_log "$out/log.txt"; fail "the scripted run ended with $status"; }
check_log "$out/log.txt"

# The autopilot's distance between two marks of the log.
distances() {
  sed -n "/mark: $1/,/mark: $2/p" "$out/log.txt" | grep -o 'distance=[0-9-]*' | cut -d= -f2 |
    sort -u | tr '\n' ' '
}
paused=$(distances paused back)
[ "$(echo "$paused" | wc -w)" = 1 ] || fail "the run moved while the window was left: $paused"
held=$(distances "countdown paused" resumed)
[ "$(echo "$held" | wc -w)" -le 2 ] || fail "the countdown went on while the window was left: $held"
moving=$(distances resumed minimising)
[ "$(echo "$moving" | wc -w)" -ge 2 ] || fail "the run did not go on after the panel: $moving"
# The first report after the mark may still come from before the window went.
minimised=$(sed -n '/mark: minimising/,/mark: end/p' "$out/log.txt" | grep -o 'distance=[0-9-]*' |
  tail -n +2 | sort -u)
[ "$(echo "$minimised" | wc -l)" = 1 ] || fail "the run moved while minimised: $minimised"
png_not_blank "$out/focus_lost.png" 0.02 >/dev/null
png_not_blank "$out/minimized.png" 0.02 >/dev/null
grep -qF "run: paused, the window was left" "$out/log.txt" || fail "no pause line in the log"

# The same with a real change of focus: once the run is going, xdotool gives the game window
# the keyboard focus and then the screen's root window, as another application would take it.
cat >"$out/real.script" <<SCRIPT
wait-text "Banner" "PAUSE" 40
screenshot "$out/real_focus_lost.png"
log "mark: real paused"
wait-seconds 4
log "mark: real continue"
click "ContinueButton"
wait-seconds 6
log "mark: real end"
quit
SCRIPT
cat >"$out/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -u
"$bin" --scene Level1 --data-dir "$out/real-data" --seed 5 --autoplay --track "$out/track.wav" \
  --script "$out/real.script" >"$out/real.log" 2>&1 &
game=\$!
for _ in \$(seq 300); do
  grep -q 'autopilot: time=2' "$out/real.log" && break
  sleep 0.1
done
window=\$(xdotool search --name '^Torusonic\$' | head -n 1)
root=\$(xdotool search --maxdepth 0 --name '' | head -n 1)
xdotool windowfocus --sync "\$window"
sleep 0.5
xdotool windowfocus --sync "\$root"
wait "\$game"
DRIVE
mkdir -p "$out/real-data/config"
cp "$out/data/config/prefs.json" "$out/real-data/config/prefs.json"
status=0
in_xvfb 120 bash "$out/drive.sh" || status=$?
[ "$status" = 0 ] || { show_log "$out/real.log"; fail "the run with a real focus change ended with $status"; }
check_log "$out/real.log"
grep -qF "run: paused, the window was left" "$out/real.log" || fail "the real focus change did not pause"
real=$(sed -n '/mark: real paused/,/mark: real continue/p' "$out/real.log" |
  grep -o 'distance=[0-9-]*' | sort -u | wc -l)
[ "$real" -le 1 ] || fail "the run moved after the real focus change"
after=$(sed -n '/mark: real continue/,/mark: real end/p' "$out/real.log" |
  grep -o 'distance=[0-9-]*' | sort -u | wc -l)
[ "$after" -ge 2 ] || fail "the run did not go on after the panel's continue"
png_not_blank "$out/real_focus_lost.png" 0.02 >/dev/null

# Left while the level loads: the run starts on its pause panel instead of running unseen.
cat >"$out/loading.script" <<SCRIPT
wait-seconds 1.5
expect-scene MainMenu
click "PanelButtonOk"
wait-seconds 0.4
click "PlayButton"
wait-seconds 0.3
click "Level1Play"
wait-seconds 0.4
click "DefaultMusic"
wait-seconds 0.4
click "Easy"
window focus-lost
wait-scene Level1 60
wait-frames 5
expect-text "Banner" "PAUSE"
wait-seconds 1.5
expect-text "Banner" "PAUSE"
screenshot "$out/started_paused.png"
quit
SCRIPT
status=$(run_game 120 "$out/loading.log" --data-dir "$out/loading-data" --seed 5 \
  --script "$out/loading.script")
[ "$status" = 0 ] || { show_log "$out/loading.log"; fail "the run left while loading ended with $status"; }
check_log "$out/loading.log"
png_not_blank "$out/started_paused.png" 0.02 >/dev/null
echo "focus pause: paused at $paused, then $moving; a real focus change and a left loading paused too"
