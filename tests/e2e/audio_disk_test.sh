#!/usr/bin/env bash
# Plays a generated WAV (a 440 Hz tone, 1.5 s loud / 1.5 s quiet, 6 s) as the chosen track in the
# PlatformCheck scene through SDL's "disk" audio driver, twice:
# - flat out (SDL_DISKAUDIODELAY=0): the driver writes the mix as fast as it can, about 60 MB a
#   second, so the mix goes through a pipe of which only the first 64 MB are kept. The mix must
#   not be silent and must hold the track's pattern quarter second by quarter second for 16 s,
#   across the loop.
# - paced to about real time (a delay of one 1024-frame buffer): the scene's RMS readout, logged
#   once a second, must follow the pattern: any three lines in a row span two seconds of a
#   three-second cycle, so they hold both levels. (Flat out, the lines catch the track at
#   points that drift slowly through the cycle, so several in a row may read the same level.)
# Needs xvfb-run and sox.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init audio_disk
need xvfb-run "xvfb xauth"
need sox sox

rate=44100
loud=0.6
quiet=0.06
sox -n -r $rate -c 2 -b 16 "$out/loud.wav" synth 1.5 sine 440 vol $loud
sox -n -r $rate -c 2 -b 16 "$out/quiet.wav" synth 1.5 sine 440 vol $quiet
sox "$out/loud.wav" "$out/quiet.wav" "$out/loud.wav" "$out/quiet.wav" "$out/pattern.wav"
raw=(-t raw -r "$rate" -e floating-point -b 32 -c 2)

# check_run NAME STATUS: the run ended well, on the disk driver, playing the track.
check_run() {
  local log="$out/$1.log"
  if [ "$2" -ne 0 ]; then
    show_log "$log"
    fail "the $1 run exited with status $2"
  fi
  check_log "$log"
  grep -q 'SDL_mixer on the "disk" driver' "$log" || {
    show_log "$log"
    fail "the $1 run did not play on SDL's disk driver"
  }
  grep -q "PlatformCheck plays pattern (6.0 s, looping)" "$log" || {
    show_log "$log"
    fail "the $1 run did not play the chosen track"
  }
}

# mix_stat FILE: "PEAK RMS" of a written mix.
mix_stat() {
  sox "${raw[@]}" "$1" -n stat 2>&1 |
    awk '/^Maximum amplitude/ { p = $3 } /^RMS +amplitude/ { r = $3 } END { print p, r }'
}

# listen SECONDS FILE: a script that lets the track play, checks its caption and quits.
listen() {
  printf 'wait-seconds %s\nexpect-text "MusicLabel" "▶ pattern.wav"\nquit\n' "$1" >"$2"
}
listen 3 "$out/listen_fast.txt"
listen 12 "$out/listen_paced.txt"

# Flat out, through a pipe.
mix="$out/fast.f32"
fifo="$out/fast.fifo"
mkfifo "$fifo"
# shellcheck disable=SC2016  # the inner shell expands its own arguments
timeout 120 bash -c 'head -c 67108864 >"$1"; cat >/dev/null' _ "$mix" <"$fifo" &
reader=$!
status=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=0 SDL_DISKAUDIOFILE="$fifo" \
  run_game 60 "$out/fast.log" --scene PlatformCheck --track "$out/pattern.wav" \
  --script "$out/listen_fast.txt" --data-dir "$out/data-fast")
for _ in $(seq 50); do
  kill -0 "$reader" 2>/dev/null || break
  sleep 0.1
done
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
check_run fast "$status"

[ -s "$mix" ] || fail "the disk driver wrote nothing"
read -r peak rms <<<"$(mix_stat "$mix")"
within "$peak" 0.55 0.65 || fail "peak of the mix is $peak, expected about $loud"
at_least "$rms" 0.1 || fail "the mix is nearly silent (RMS $rms)"

# Quarter-second windows from the first loud sample (the mix starts with silence).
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
  if [ $(((w / 6) % 2)) -eq 0 ]; then
    within "${level[$w]}" 0.38 0.47 ||
      fail "window $w of the mix should be loud: RMS ${level[$w]} (all: $windows)"
  else
    within "${level[$w]}" 0.03 0.06 ||
      fail "window $w of the mix should be quiet: RMS ${level[$w]} (all: $windows)"
  fi
done
rm -f "$mix" "$fifo"

# Paced: the readout follows the track as it plays.
paced="$out/paced.f32"
status=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=23 SDL_DISKAUDIOFILE="$paced" \
  run_game 60 "$out/paced.log" --scene PlatformCheck --track "$out/pattern.wav" \
  --script "$out/listen_paced.txt" --data-dir "$out/data-paced")
check_run paced "$status"
read -r _ paced_rms <<<"$(mix_stat "$paced")"
at_least "$paced_rms" 0.1 || fail "the paced mix is nearly silent (RMS $paced_rms)"

mapfile -t readings < <(sed -n 's/.*PlatformCheck rms=\([0-9.]*\).*/\1/p' "$out/paced.log")
[ "${#readings[@]}" -ge 10 ] || fail "only ${#readings[@]} RMS lines in the log"
kinds=""
between=0
for r in "${readings[@]}"; do
  if within "$r" 0.36 0.48; then
    kinds+=L
  elif within "$r" 0.02 0.065; then
    kinds+=Q
  else
    kinds+=-
    between=$((between + 1))
  fi
done
# A reading may straddle a change of level now and then.
[ "$between" -le 2 ] || fail "readings between the levels: $kinds (${readings[*]})"
for i in $(seq 0 $((${#kinds} - 3))); do
  three=${kinds:$i:3}
  [[ $three == *L* && $three == *Q* ]] ||
    fail "readout lines $((i + 1))-$((i + 3)) do not follow the pattern: $kinds (${readings[*]})"
done
rm -f "$paced" "$out/loud.wav" "$out/quiet.wav"
echo "audio_disk: ok (flat-out mix peak $peak, RMS $rms, 64 quarter seconds in the pattern;" \
  "paced mix RMS $paced_rms, readout $kinds)"
