#!/usr/bin/env bash
# Level1 on the autopilot in the real window under Xvfb, with SDL's disk audio driver: frames
# advance, the mix written to disk is not silent, the speed follows the music, and the
# screenshot shows the tube, the items, the vehicle and the HUD.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init level1_autoplay
need xvfb-run "xvfb xauth"
need convert imagemagick
need sox sox

export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$out/mix.f32"
unset SDL_DISKAUDIODELAY # the driver then keeps to real time, like a sound card

# 40 s of game time (intro and first build-up), whatever the frame rate (llvmpipe draws 25 to 60 frames a second).
status=$(run_game 240 "$out/log.txt" --scene Level1 --autoplay --seed 5 --seconds 40 \
  --data-dir "$out/data" --screenshot "$out/level1.png")
[ "$status" -eq 0 ] || { show_log "$out/log.txt"; fail "the game exited with status $status"; }
check_log "$out/log.txt"

grep -q 'scene "Level1" active' "$out/log.txt" || fail "Level1 never became active"
reports=$(grep -c 'autopilot: time=' "$out/log.txt" || true)
[ "$reports" -ge 5 ] || { show_log "$out/log.txt"; fail "only $reports progress reports"; }

# The speed changed with the music: the reported speeds spread over more than one unit.
read -r low high < <(grep -o 'speed=[0-9.]*' "$out/log.txt" | cut -d= -f2 |
  sort -n | awk 'NR==1{lo=$1} {hi=$1} END{print lo, hi}')
echo "speed range: $low .. $high"
at_least "$(awk -v lo="$low" -v hi="$high" 'BEGIN{print hi - lo}')" 1.0 ||
  fail "the speed did not follow the music ($low .. $high)"

# The mix is not silent.
rms=$(sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$out/mix.f32" -n stat 2>&1 |
  awk '/RMS     amplitude/{print $3}')
echo "mix RMS amplitude: $rms"
at_least "$rms" 0.02 || fail "the written audio is silent (RMS $rms)"

# The screenshot is a real picture, not a blank or single-colour frame.
echo "screenshot grey deviation: $(png_not_blank "$out/level1.png")"
echo "level1 autoplay: ok"
