#!/usr/bin/env bash
# The game's start under ThreadSanitizer: start_under_tsan.sh headless|window first|second.
# "first" starts the game on fresh data folders; "second" on one data folder that a first launch
# has filled. Runs go on for at least a minute in all (a windowed run lasts a minute of game
# time; headless runs of two minutes of game time are repeated until a minute has passed), each
# through the start scene, the overlay and the menu's build on the loading thread into the menu.
# Every run ends with 0, reports no race and has the language choice in prefs.json. Only the
# TSan build defines these tests (ctest label "threads"); Mesa's own races are suppressed in
# tsan_suppressions.txt.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
mode=${1:?headless or window}
launch=${2:?first or second}
e2e_init "start_under_tsan_${mode}_${launch}"
[ "$mode" = headless ] || need xvfb-run "xvfb xauth"
suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/tsan_suppressions.txt"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1}:suppressions=$suppressions"
minimum=${TORUSONIC_TSAN_SECONDS:-60}

# start NAME DATA ARGS...: one run of the game; fails the test on anything wrong.
start() {
  local name=$1 data=$2 status=0 prefs
  shift 2
  local log="$out/$name.log"
  if [ "$mode" = headless ]; then
    timeout --kill-after=10 600 "$bin" --headless "$@" --data-dir "$data" >"$log" 2>&1 \
      </dev/null || status=$?
  else
    status=$(run_game 600 "$log" "$@" --data-dir "$data")
  fi
  if [ "$status" != 0 ]; then
    show_log "$log"
    fail "$name: exit status $status"
  fi
  check_log "$log"
  grep -qF 'scene "MainMenu" active' "$log" || {
    show_log "$log"
    fail "$name: the menu never came"
  }
  prefs=$(find "$data" -name prefs.json -print -quit)
  if [ -z "$prefs" ] || ! grep -q '"Language"' "$prefs"; then
    fail "$name: no language choice in prefs.json"
  fi
}

# Headless game time runs far ahead of the clock; the menu's build takes its time on the clock.
if [ "$mode" = headless ]; then
  run_args=(--seconds 120)
  prime_args=(--seconds 60)
else
  run_args=(--seconds 60)
  prime_args=(--seconds 5)
fi
if [ "$launch" = second ]; then
  # The first launch that fills the folder, then the second launches on it.
  start prime "$out/data" "${prime_args[@]}"
fi
began=$SECONDS
runs=0
while [ "$runs" -eq 0 ] || [ $((SECONDS - began)) -lt "$minimum" ]; do
  runs=$((runs + 1))
  data="$out/data"
  [ "$launch" = second ] || data="$out/data$runs"
  start "run$runs" "$data" "${run_args[@]}"
done
echo "start under tsan, $mode, $launch launch: $runs run(s) in $((SECONDS - began)) s, no report"
