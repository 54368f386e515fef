#!/usr/bin/env bash
# Level1 to Level5 headless on the autopilot, two minutes of game time each, all five at once:
# every run quits by itself with status 0, its level becomes active, the autopilot reports all
# along, and nothing is logged as an error. scripts/test runs this under ASan+UBSan as well.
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
echo "levels_autoplay: ok"
