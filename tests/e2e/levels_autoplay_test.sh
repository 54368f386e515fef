#!/usr/bin/env bash
# Level1 to Level5 headless on the autopilot, two minutes of game time each, all five at once:
# every run quits by itself with status 0, its level becomes active, the autopilot reports all
# along, and nothing is logged as an error. scripts/test runs this under ASan+UBSan as well.
# Then each level in the real window on the autopilot, with pictures at 10 and 40 s of game time
# kept in the output folder: none is blank, and every two levels look different (the mean colour
# of the tube differs).
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init levels_autoplay

seconds=120
pids=()
for level in 1 2 3 4 5; do
  timeout --kill-after=10 900 "$bin" --headless --autoplay --seconds "$seconds" \
    --scene "Level$level" --seed "$level" --data-dir "$out/data$level" \
    >"$out/level$level.log" 2>&1 </dev/null &
  pids+=("$!")
done

for level in 1 2 3 4 5; do
  log="$out/level$level.log"
  status=0
  wait "${pids[$((level - 1))]}" || status=$?
  [ "$status" -eq 0 ] || { show_log "$log"; fail "Level$level exited with status $status"; }
  check_log "$log"
  grep -q "scene \"Level$level\" active" "$log" || { show_log "$log"; fail "Level$level never became active"; }
  # The autopilot reports every two seconds of game time.
  reports=$(grep -c 'autopilot: time=' "$log" || true)
  at_least "$reports" $((seconds / 2 - 5)) || { show_log "$log"; fail "Level$level: only $reports reports"; }
  echo "Level$level: $reports reports, last: $(grep 'autopilot: time=' "$log" | tail -n 1)"
done
# The same levels in the real window under Xvfb, all five at once, with pictures at 10 and 40 s
# of game time.
need xvfb-run xvfb
need convert imagemagick
pids=()
for level in 1 2 3 4 5; do
  script="$out/shots$level.txt"
  printf '%s\n' "wait-scene Level$level 120" "wait-seconds 10" \
    "screenshot $out/level${level}_10s.png" "wait-seconds 30" \
    "screenshot $out/level${level}_40s.png" "quit" >"$script"
  (
    status=$(run_game 600 "$out/window$level.log" --scene "Level$level" --autoplay \
      --seed "$level" --data-dir "$out/data$level" --script "$script")
    echo "$status" >"$out/window$level.status"
  ) &
  pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid"; done

# The tube's part of the picture, below the HUD and above the progress bar.
tube="1280x540+0+100"
declare -A mean
for level in 1 2 3 4 5; do
  log="$out/window$level.log"
  status=$(cat "$out/window$level.status")
  [ "$status" -eq 0 ] || { show_log "$log"; fail "Level$level in the window exited with $status"; }
  check_log "$log"
  r=0 g=0 b=0
  for t in 10 40; do
    shot="$out/level${level}_${t}s.png"
    [ "$(png_size "$shot")" = "1280x720" ] || fail "$shot is not 1280x720"
    png_not_blank "$shot" >/dev/null
    read -r sr sg sb <<<"$(png_mean_rgb "$shot" "$tube")"
    r=$((r + sr)) g=$((g + sg)) b=$((b + sb))
  done
  mean[$level]="$((r / 2)) $((g / 2)) $((b / 2))"
  echo "Level$level: mean tube colour ${mean[$level]}"
done
for a in 1 2 3 4 5; do
  for b in $(seq $((a + 1)) 5); do
    distance=$(awk -v x="${mean[$a]}" -v y="${mean[$b]}" 'BEGIN {
      split(x, p, " "); split(y, q, " ")
      print sqrt((p[1] - q[1]) ^ 2 + (p[2] - q[2]) ^ 2 + (p[3] - q[3]) ^ 2) }')
    at_least "$distance" 12 ||
      fail "Level$a and Level$b look alike (mean colours ${mean[$a]} and ${mean[$b]})"
  done
done
echo "levels_autoplay: ok"
