#!/usr/bin/env bash
# A float WAV track full of NaN and infinite samples, in the real window on the autopilot: once
# short (decoded whole by the mixer) and once long (streamed). The run goes on with a finite
# speed that still follows the music, the distance grows, the log never shows a NaN, and the
# screenshot shows the tube.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init nan_track
need xvfb-run "xvfb xauth"
need convert imagemagick
need python3 python3

# Stereo 32-bit float at 44.1 kHz: 4 s quiet, 4 s loud, repeated; every 97th sample NaN, every
# 1009th +inf, every 2003rd -inf.
make_track() {
  python3 - "$1" "$2" <<'PY'
import math, struct, sys
path, seconds = sys.argv[1], int(sys.argv[2])
rate, channels = 44100, 2
frames = rate * seconds
bad = {97: float("nan"), 1009: float("inf"), 2003: float("-inf")}
with open(path, "wb") as f:
    data_bytes = frames * channels * 4
    f.write(b"RIFF" + struct.pack("<I", 36 + data_bytes) + b"WAVE")
    f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 3, channels, rate, rate * channels * 4, channels * 4, 32))
    f.write(b"data" + struct.pack("<I", data_bytes))
    block = []
    for i in range(frames * channels):
        frame = i // channels
        level = 0.05 if (frame // (4 * rate)) % 2 == 0 else 0.8
        v = level * math.sin(2 * math.pi * 220 * frame / rate)
        for period, value in bad.items():
            if i % period == 0:
                v = value
        block.append(v)
        if len(block) == 65536:
            f.write(struct.pack("<%df" % len(block), *block))
            block = []
    f.write(struct.pack("<%df" % len(block), *block))
PY
}

export SDL_AUDIODRIVER=dummy
for case in short:20 long:75; do
  name=${case%%:*}
  seconds=${case##*:}
  track="$out/$name.wav"
  make_track "$track" "$seconds"
  log="$out/$name.log"
  status=$(run_game 240 "$log" --scene Level1 --autoplay --seed 3 --seconds 18 \
    --data-dir "$out/$name-data" --track "$track" --screenshot "$out/$name.png")
  [ "$status" -eq 0 ] || { show_log "$log"; fail "$name: the game exited with status $status"; }
  check_log "$log"
  if grep -q "could not be loaded" "$log"; then
    show_log "$log"
    fail "$name: the track was refused"
  fi
  streamed=no
  if grep -q "Audio: streaming \"$name\"" "$log"; then
    streamed=yes
  fi
  [ "$streamed" = "$([ "$name" = long ] && echo yes || echo no)" ] ||
    fail "$name: streamed=$streamed"
  grep 'autopilot: time=' "$log" >"$out/$name.reports" || true
  [ "$(wc -l <"$out/$name.reports")" -ge 5 ] || { show_log "$log"; fail "$name: too few reports"; }
  if grep -iE '=-?(nan|inf)|-2147483648' "$out/$name.reports"; then
    fail "$name: a report shows a non-finite value"
  fi
  # Speeds stay in the run's range, and the loud sections still make it faster.
  read -r low high < <(grep -o 'speed=[-0-9.]*' "$out/$name.reports" | cut -d= -f2 |
    sort -n | awk 'NR==1{lo=$1} {hi=$1} END{print lo, hi}')
  echo "$name: speed $low .. $high"
  if ! within "$low" 1.9 15.1 || ! within "$high" 1.9 15.1; then
    fail "$name: speed out of range ($low .. $high)"
  fi
  at_least "$(awk -v lo="$low" -v hi="$high" 'BEGIN{print hi - lo}')" 1.0 ||
    fail "$name: the speed did not follow the music ($low .. $high)"
  first=$(grep -o 'distance=[-0-9]*' "$out/$name.reports" | head -n 1 | cut -d= -f2)
  last=$(grep -o 'distance=[-0-9]*' "$out/$name.reports" | tail -n 1 | cut -d= -f2)
  if [ "$first" -lt 0 ] || [ "$last" -le "$first" ]; then
    fail "$name: distance $first .. $last"
  fi
  echo "$name (streamed: $streamed): distance $first .. $last, screenshot deviation $(png_not_blank "$out/$name.png")"
done
echo "nan track: ok"
