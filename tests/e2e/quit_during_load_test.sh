#!/usr/bin/env bash
# Quitting while the start scene's overlay still builds the menu on the loading thread: at each
# of the first ten frames, headless and in the window (--frames, and a script's "quit"), the
# game ends with 0 and no error, and the first launch's language choice is in prefs.json. The
# ASan build runs it too, which sees any use of the engine after it went. Needs xvfb-run.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init quit_during_load
need xvfb-run "xvfb xauth"

# quit_case NAME ARGS...: one first launch into its own data folder; a line in NAME.failed
# says what went wrong.
quit_case() {
  local name=$1 status prefs
  shift
  local log="$out/$name.log" data="$out/$name.data"
  case $1 in
    --headless)
      status=0
      timeout --kill-after=10 120 "$bin" "$@" --data-dir "$data" >"$log" 2>&1 </dev/null ||
        status=$?
      ;;
    *) status=$(run_game 120 "$log" "$@" --data-dir "$data") ;;
  esac
  if [ "$status" != 0 ]; then
    echo "$name: exit status $status" >"$out/$name.failed"
    return
  fi
  if ! (check_log "$log") 2>"$out/$name.check"; then
    echo "$name: $(cat "$out/$name.check")" >"$out/$name.failed"
    return
  fi
  prefs=$(find "$data" -name prefs.json -print -quit)
  if [ -z "$prefs" ] || ! grep -q '"Language"' "$prefs"; then
    echo "$name: the language choice was not written (${prefs:-no prefs.json})" >"$out/$name.failed"
  fi
}

cases=()
for n in $(seq 1 10); do
  cases+=("headless$n --headless --frames $n" "window$n --frames $n")
done
for n in 1 3 6; do
  printf 'wait-frames %s\nquit\n' "$n" >"$out/quit$n.txt"
  cases+=("script$n --script $out/quit$n.txt")
done

# Side by side, a few at a time.
parallel=${TORUSONIC_E2E_PARALLEL:-8}
for entry in "${cases[@]}"; do
  # shellcheck disable=SC2086 # the arguments are split on purpose
  quit_case $entry &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
done
wait

failures=$(cat "$out"/*.failed 2>/dev/null || true)
if [ -n "$failures" ]; then
  first=$(find "$out" -name '*.failed' -print -quit)
  show_log "${first%.failed}.log"
  fail "$(printf 'quitting during the load went wrong:\n%s' "$failures")"
fi
echo "quit during load: ok (${#cases[@]} cases)"
