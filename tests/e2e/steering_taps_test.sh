#!/usr/bin/env bash
# Quick steering taps in the real window: two Left taps a few frames apart, the second one
# while the first step is still turning, move the vehicle two steps (72 degrees); a Right tap
# and a Left held with Right held too then leave it there.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init steering_taps
need xvfb-run "xvfb xauth"
need sox sox

sox -n -r 44100 -c 2 "$out/track.wav" synth 30 sine 220 vol 0.4
export SDL_AUDIODRIVER=dummy

cat >"$out/taps.txt" <<SCRIPT
wait-scene Level1 60
wait-seconds 1
key Left
wait-frames 4
key Left
wait-seconds 2
log "two taps done"
press Right
press Left
wait-seconds 1.5
release Left
release Right
wait-seconds 1
quit
SCRIPT
status=$(run_game 120 "$out/taps.log" --scene Level1 --data-dir "$out/data" --seed 3 \
  --track "$out/track.wav" --script "$out/taps.txt")
[ "$status" = 0 ] || { show_log "$out/taps.log"; fail "the run ended with $status"; }
check_log "$out/taps.log"

rests=$(grep 'steering: at rest' "$out/taps.log" || true)
echo "$rests"
# The rest lines before the script's "two taps done", and after it (while both ways are held).
before=$(sed -n '/two taps done/q; /steering: at rest/p' "$out/taps.log")
after=$(sed -n '/two taps done/,$p' "$out/taps.log" | grep 'steering: at rest' || true)
# On a fast machine the second tap comes during the first turn and both steps end in one rest;
# on a loaded one the first turn may be over by then. Either way the vehicle ends 72 degrees left.
last=$(echo "$before" | tail -n 1)
[[ $last == *"at rest at -72 degrees"* ]] ||
  { show_log "$out/taps.log"; fail "two quick Left taps did not end two steps left: $before"; }
# Holding both ways steps nowhere: no further rest line after the taps.
[ -z "$after" ] || fail "holding Left and Right together steered: $after"
echo "steering taps: two quick Left taps turned 72 degrees"
