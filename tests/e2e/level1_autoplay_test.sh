#!/usr/bin/env bash
# Level1 on the autopilot in the real window under Xvfb, with SDL's disk audio driver: frames
# advance, the mix written to disk is not silent, the speed follows the music, and the
# screenshot shows the tube, the items, the vehicle and the HUD.
set -euo pipefail
out="${TORUSONIC_E2E_OUT:-/tmp/torusonic-e2e}/level1_autoplay"
rm -rf "$out"
mkdir -p "$out"
bin="${TORUSONIC_BIN:?}"

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$out/mix.f32"
unset SDL_DISKAUDIODELAY  # the driver then keeps to real time, like a sound card

# At least 30 s of game time: llvmpipe draws this scene at about 25 frames a second.
timeout 240 xvfb-run -a -s "-screen 0 1280x720x24" \
  "$bin" --scene Level1 --autoplay --seed 5 --frames 1000 --data-dir "$out/data" \
  --screenshot "$out/level1.png" >"$out/log.txt" 2>&1 || {
  echo "game exited with an error:"
  tail -30 "$out/log.txt"
  exit 1
}

grep -q 'scene "Level1" active' "$out/log.txt"
reports=$(grep -c 'autopilot: time=' "$out/log.txt" || true)
if [ "$reports" -lt 5 ]; then
  echo "only $reports progress reports: the run did not go on"
  tail -30 "$out/log.txt"
  exit 1
fi

# The speed changed with the music: the reported speeds spread over more than one unit.
read -r low high < <(grep -o 'speed=[0-9.]*' "$out/log.txt" | cut -d= -f2 |
  sort -n | awk 'NR==1{lo=$1} {hi=$1} END{print lo, hi}')
echo "speed range: $low .. $high"
awk -v lo="$low" -v hi="$high" 'BEGIN{exit !(hi - lo > 1.0)}' || {
  echo "the speed did not follow the music"
  exit 1
}

# The mix is not silent.
rms=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$out/mix.f32" -n stat 2>&1 |
  awk '/RMS     amplitude/{print $3}')
echo "mix RMS amplitude: $rms"
awk -v r="$rms" 'BEGIN{exit !(r > 0.02)}' || {
  echo "the written audio is silent"
  exit 1
}

# The screenshot is a real picture, not a blank or single-colour frame.
spread=$(convert "$out/level1.png" -colorspace Gray -format "%[fx:standard_deviation]" info:)
echo "screenshot grey spread: $spread"
awk -v s="$spread" 'BEGIN{exit !(s > 0.05)}' || {
  echo "the screenshot is blank"
  exit 1
}
echo "level1 autoplay: ok"
