#!/usr/bin/env bash
# A fourth run (the tutorial done three times) of every level in the real window, on the
# autopilot: the first cube or hazard reaches the vehicle within five seconds, none was on the
# vehicle at the start, and the autopilot's report counts cubes early in the run.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init first_items
need xvfb-run xvfb
need convert imagemagick
need python3 python3

export SDL_AUDIODRIVER=dummy
total_cubes=0
for level in 1 2 3 4 5; do
  data="$out/data$level"
  mkdir -p "$data/config"
  cat >"$data/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1",
 "prefs": {"Tutorial": {"type": "int", "value": 3}, "Language": {"type": "string", "value": "English"}}}
JSON
  cat >"$out/script$level.txt" <<SCRIPT
wait-seconds 2
screenshot "$out/level$level.png"
wait-seconds 8.5
quit
SCRIPT
  log="$out/log$level.txt"
  status=$(run_game 120 "$log" --scene "Level$level" --data-dir "$data" --seed "$level" --autoplay \
    --script "$out/script$level.txt")
  [ "$status" = 0 ] || { show_log "$log"; fail "Level$level ended with $status"; }
  check_log "$log"
  png_not_blank "$out/level$level.png" >/dev/null
  runs=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["prefs"]["Tutorial"]["value"])' \
    "$data/config/prefs.json")
  [ "$runs" = 4 ] || fail "Level$level: the run counter is $runs after the fourth run"
  met=$(sed -n 's/.*autopilot: first item reached at time=\([0-9.]*\).*/\1/p' "$log")
  [ -n "$met" ] || { show_log "$log"; fail "Level$level: no item reached the vehicle"; }
  within "$met" 1.5 5 || fail "Level$level: the first item reached the vehicle at $met s"
  # The report every two seconds carries the run's cubes. Whether the autopilot takes one in a
  # given level's first seconds depends on its lanes (and, on a loaded machine, on the frame
  # times), so the levels' cubes are summed: the runs as a whole take cubes early.
  reports=$(sed -n 's/.*autopilot: time=\([0-9.]*\) .* cubes=\([0-9]*\)$/\1 \2/p' "$log")
  [ -n "$reports" ] || { show_log "$log"; fail "Level$level: the autopilot's report has no cubes=N"; }
  cubes=$(echo "$reports" | awk '$1 <= 10.5 { n = $2 } END { print n + 0 }')
  total_cubes=$((total_cubes + cubes))
  echo "first_items: Level$level first item at $met s, $cubes cubes by 10 s"
done
[ "$total_cubes" -gt 0 ] || fail "no level took a cube in its first 10.5 s"
