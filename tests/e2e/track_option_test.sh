#!/usr/bin/env bash
# --track FILE: the runs of that launch play the player's file, and the stored choice is left as
# it was (a later launch without the flag plays the level's own track); a file that cannot be
# used is logged and the run plays the level's own track instead of stopping the game.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init track_option
need sox sox

sox -n -r 44100 -c 2 "$out/tone.wav" synth 20 sine 330 vol 0.5
timeout 60 "$bin" --headless --scene Level1 --frames 1500 --data-dir "$out/good" \
  --track "$out/tone.wav" >"$out/good.log" 2>&1
if grep -q "could not be loaded" "$out/good.log"; then
  echo "a good WAV was refused:"
  cat "$out/good.log"
  exit 1
fi
check_log "$out/good.log"
grep -q "playing file:///$out/tone.wav (20 s)" "$out/good.log" ||
  fail "--track did not play the file"
if grep -q '"TToUse"' "$out/good/config/prefs.json" 2>/dev/null; then
  fail "--track stored its file as the choice for later launches"
fi
timeout 60 "$bin" --headless --scene Level1 --frames 60 --data-dir "$out/good" \
  >"$out/again.log" 2>&1
check_log "$out/again.log"
if grep -q "tone.wav" "$out/again.log"; then
  fail "a launch without --track played the earlier launch's file"
fi

head -c 5000 /dev/urandom >"$out/noise.wav"
timeout 60 "$bin" --headless --scene Level1 --frames 300 --data-dir "$out/bad" \
  --track "$out/noise.wav" >"$out/bad.log" 2>&1
grep -q "could not be loaded" "$out/bad.log" || {
  echo "an undecodable file was not reported:"
  cat "$out/bad.log"
  exit 1
}
check_log "$out/bad.log" "could not be loaded"
grep -qF "the level's own track plays instead" "$out/bad.log" ||
  fail "an undecodable --track file left the run without the level's own track"
echo "track option: ok"
