#!/usr/bin/env bash
# Plays a generated WAV (a 440 Hz tone, 1 s loud / 1 s quiet, 8 s) as the chosen track in the
# PlatformCheck scene through SDL's "disk" audio driver, which writes the mix to a file as fast
# as it can (SDL_DISKAUDIODELAY=0). Checks that the written mix is not silent and holds the
# loud/quiet pattern second by second across the loop, and that the scene's logged RMS
# readout saw both levels and nothing else. The driver writes about 60 MB a second, so the mix
# goes through a pipe of which only the first 64 MB are kept. Needs xvfb-run and sox.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init audio_disk
need xvfb-run "xvfb xauth"
need sox sox

rate=44100
loud=0.6
quiet=0.06
sox -n -r $rate -c 2 -b 16 "$out/loud.wav" synth 1 sine 440 vol $loud
sox -n -r $rate -c 2 -b 16 "$out/quiet.wav" synth 1 sine 440 vol $quiet
sox "$out/loud.wav" "$out/quiet.wav" "$out/loud.wav" "$out/quiet.wav" \
  "$out/loud.wav" "$out/quiet.wav" "$out/loud.wav" "$out/quiet.wav" "$out/pattern.wav"

mix="$out/mix.f32"
fifo="$out/mix.fifo"
mkfifo "$fifo"
timeout 120 bash -c 'head -c 67108864 >"$1"; cat >/dev/null' _ "$mix" <"$fifo" &
reader=$!
stop_reader() {
  for _ in $(seq 50); do
    kill -0 "$reader" 2>/dev/null || break
    sleep 0.1
  done
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
}

cat >"$out/listen.txt" <<'EOF'
wait-seconds 12
expect-text "MusicLabel" "▶ pattern.wav"
quit
EOF
status=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE="$fifo" \
  run_game 60 "$out/run.log" --scene PlatformCheck --track "$out/pattern.wav" \
  --script "$out/listen.txt" --data-dir "$out/data")
stop_reader
if [ "$status" -ne 0 ]; then
  show_log "$out/run.log"
  fail "the game exited with status $status"
fi
grep -q 'SDL_mixer on the "disk" driver' "$out/run.log" || {
  show_log "$out/run.log"
  fail "the game did not play on SDL's disk driver"
}
grep -q "PlatformCheck plays pattern (8.0 s, looping)" "$out/run.log" || {
  show_log "$out/run.log"
  fail "the scene did not play the chosen track"
}

# The mix: raw 32-bit float stereo at the mixer's rate, after some silence before the track.
[ -s "$mix" ] || fail "the disk driver wrote nothing"
raw=(-t raw -r $rate -e floating-point -b 32 -c 2)
stats=$(sox "${raw[@]}" "$mix" -n stat 2>&1)
peak=$(awk '/^Maximum amplitude/ { print $3 }' <<<"$stats")
rms=$(awk '/^RMS +amplitude/ { print $3 }' <<<"$stats")
at_least "$peak" 0.55 && at_most "$peak" 0.65 || fail "peak of the mix is $peak, expected about $loud"
at_least "$rms" 0.1 || fail "the mix is nearly silent (RMS $rms)"

# Quarter-second windows from the first loud sample: 16 s, so the loop's seam is crossed too.
windows=$(sox "${raw[@]}" "$mix" -t dat - remix 1 trim 0 90 2>/dev/null | awk -v rate=$rate '
  /^;/ { next }
  {
    x = $2
    n++
    if (!started) {
      if (x > 0.3 || x < -0.3) { started = 1; first = n } else next
    }
    w = int((n - first) / (rate / 4))
    if (w >= 64) exit
    sum[w] += x * x
    count[w]++
  }
  END { for (w = 0; w < 64; w++) printf "%.4f ", count[w] ? sqrt(sum[w] / count[w]) : 0 }' || true)
read -r -a level <<<"$windows"
[ "${#level[@]}" -eq 64 ] || fail "the mix holds less than 16 s of the track (${#level[@]} windows)"
for w in $(seq 0 63); do
  if [ $(((w / 4) % 2)) -eq 0 ]; then
    at_least "${level[$w]}" 0.38 && at_most "${level[$w]}" 0.47 ||
      fail "window $w of the mix should be loud: RMS ${level[$w]} (all: $windows)"
  else
    at_least "${level[$w]}" 0.03 && at_most "${level[$w]}" 0.06 ||
      fail "window $w of the mix should be quiet: RMS ${level[$w]} (all: $windows)"
  fi
done

# The readout, once a second: the mix runs far ahead of the game, so each line catches the
# track at some point of its pattern; every line must be one of the two levels.
mapfile -t readings < <(sed -n 's/.*PlatformCheck rms=\([0-9.]*\).*/\1/p' "$out/run.log")
[ "${#readings[@]}" -ge 8 ] || fail "only ${#readings[@]} RMS lines in the log"
high=0
low=0
other=()
for r in "${readings[@]}"; do
  if at_least "$r" 0.36 && at_most "$r" 0.48; then
    high=$((high + 1))
  elif at_least "$r" 0.02 && at_most "$r" 0.065; then
    low=$((low + 1))
  else
    other+=("$r")
  fi
done
[ "$high" -ge 1 ] && [ "$low" -ge 1 ] ||
  fail "the readout did not see both levels (${readings[*]})"
# A reading may straddle a level change now and then.
[ "${#other[@]}" -le 2 ] || fail "readings between the levels: ${other[*]} (all: ${readings[*]})"
rm -f "$mix" "$fifo" "$out/loud.wav" "$out/quiet.wav"
echo "audio_disk: ok (mix peak $peak, RMS $rms, 64 quarter seconds in the pattern;" \
  "readout $high loud, $low quiet, ${#other[@]} between, of ${#readings[@]})"
