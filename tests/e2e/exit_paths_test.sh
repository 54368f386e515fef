#!/usr/bin/env bash
# How the game ends tells what happened: a clean windowed run exits with 0 and no error; a
# screenshot that cannot be written, or that no frame was drawn for, fails the run and never
# says "screenshot written"; a scene name that does not exist and a time limit that is not a
# number of seconds are refused with 2 before anything starts. Needs xvfb-run.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init exit_paths
need xvfb-run "xvfb xauth"
need convert imagemagick

printf 'wait-frames 3\nscreenshot "/dev/full"\nquit\n' >"$out/full.txt"
printf 'wait-frames 3\nscreenshot "%s"\nquit\n' "$out/script.png" >"$out/good.txt"

# name | expected exit status | a line the log must hold ("" for none) | arguments
cases=(
  "clean|0||--scene RenderCheck --frames 30"
  "device|1|screenshot: cannot write /dev/full|--scene RenderCheck --frames 3 --screenshot /dev/full"
  "no frame|1|no frame was drawn, so nothing was written|--scene RenderCheck --frames 0 --screenshot $out/none.png"
  "script to a device|1|screenshot \"/dev/full\" failed|--scene RenderCheck --script $out/full.txt"
  "script shot|0|script: screenshot written to $out/script.png|--scene RenderCheck --script $out/good.txt"
  "unknown scene|2|the scenes are:|--scene level1 --frames 3"
  "unknown scene headless|2|the scenes are:|--headless --scene level1 --frames 3"
  "time not a number|2|--seconds needs|--headless --seconds nan"
  "negative time|2|--seconds needs|--headless --seconds -5"
)
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name want line args <<<"$entry"
  n=$((n + 1))
  log="$out/case$n.log"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  status=$(run_game 60 "$log" $args --data-dir "$out/data$n")
  if [ "$status" != "$want" ]; then
    show_log "$log"
    fail "$name: exit status $status, expected $want"
  fi
  if [ -n "$line" ] && ! grep -qF -- "$line" "$log"; then
    show_log "$log"
    fail "$name: the log does not say \"$line\""
  fi
  if [ "$want" != 0 ] && grep -q "screenshot written" "$log"; then
    show_log "$log"
    fail "$name: a failed run says a screenshot was written"
  fi
  case $name in
    "clean" | "script shot") check_log "$log" ;;
    "unknown scene"*) grep -q "Level1" "$log" || fail "$name: the scene names are not listed" ;;
  esac
done
[ ! -e "$out/none.png" ] || fail "no frame: a picture was written anyway"
png_size "$out/script.png" >/dev/null || fail "script shot: no picture"
echo "exit paths: ok"
