#!/usr/bin/env bash
# What a slow machine shows with each choice of "Sharp picture" and "Smooth motion": Level1 on
# the autopilot under Xvfb (Mesa llvmpipe) at 1280x720 with the automatic render scale, on two
# cores (LP_NUM_THREADS=2, taskset -c 0,1) unless CORES=all. Runs the two choices in turn,
# ROUNDS times, and prints per choice the median over the rounds of: p50 and p99 of a frame's
# own time (the work, without waiting for its beat), p50 and p99 of the time between presented
# frames, the share of frames shown every other vblank, and the median and smallest picture
# size (share of the window) after the first FRAMES_SKIPPED frames.
#   bench/picture_priority.sh [GAME_BINARY]   (default: build/bench/src/app/torusonic)
# Env: FRAMES (per run, 2400), FRAMES_SKIPPED (600: the scale settles), ROUNDS (3), CORES (2 or
# all), SHOTS (a folder: a screenshot of each choice's last frame goes there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bench/src/app/torusonic}
frames=${FRAMES:-2400}
skipped=${FRAMES_SKIPPED:-600}
rounds=${ROUNDS:-3}
cores=${CORES:-2}
[ -x "$bin" ] || {
  echo "picture_priority: no game binary at $bin" >&2
  exit 2
}
command -v xvfb-run >/dev/null || {
  echo "picture_priority: xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 2
}
export TORUSONIC_ASSETS=${TORUSONIC_ASSETS:-$root/assets}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run CHOICE ROUND: one run's frame stats in $work/CHOICE-ROUND.csv (CHOICE: sharp or smooth).
run() {
  local choice=$1 round=$2 sharp=1 dir
  [ "$choice" = smooth ] && sharp=0
  dir=$work/$choice-$round
  mkdir -p "$dir/config"
  cat >"$dir/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "English"},
 "FlashNoticeShown": {"type": "int", "value": 1},
 "Tutorial": {"type": "int", "value": 9},
 "SharpPicture": {"type": "int", "value": $sharp}}}
JSON
  local shot=()
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && shot=(--screenshot "$SHOTS/$choice.png")
  local pre=()
  [ "$cores" = 2 ] && pre=(env LP_NUM_THREADS=2 taskset -c 0,1)
  timeout 900 "${pre[@]}" xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --data-dir "$dir" \
    --scene Level1 --autoplay --seed 3 --render-scale 0 --frames "$frames" \
    --frame-stats "$work/$choice-$round.csv" "${shot[@]}" >"$dir/log" 2>&1 </dev/null || true
}

# summary CSV: "work50 work99 present50 present99 every_other median_scale min_scale".
summary() {
  awk -F, -v skip="$skipped" 'NR > skip + 1 {
      n++; work[n] = $2; present[n] = $8; scale[n] = $5; other += ($7 > 1) }
    function pick(a, q,   i, m, k, s) {
      m = 0; for (i in a) s[++m] = a[i]
      # insertion sort is enough for a few thousand frames
      for (i = 2; i <= m; i++) { k = s[i]; for (j = i - 1; j > 0 && s[j] > k; j--) s[j + 1] = s[j]; s[j + 1] = k }
      i = int(m * q); if (i < 1) i = 1; return s[i] }
    END {
      if (n == 0) { print "nan nan nan nan nan nan nan"; exit }
      lowest = 1; for (i = 1; i <= n; i++) if (scale[i] < lowest) lowest = scale[i]
      printf "%.2f %.2f %.2f %.2f %.2f %.3f %.3f\n", pick(work, 0.5), pick(work, 0.99),
        pick(present, 0.5), pick(present, 0.99), other / n, pick(scale, 0.5), lowest }' "$1"
}

# median of the numbers on stdin
median() { sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "nan" }'; }

for ((r = 0; r < rounds; r++)); do
  for choice in sharp smooth; do
    run "$choice" "$r"
  done
done
echo "== Level1, 1280x720, cores: $cores, $rounds rounds of $frames frames (first $skipped left out)"
printf "%-7s %8s %8s %11s %11s %12s %8s %8s\n" choice work50 work99 present50 present99 \
  every_other scale50 scale_min
for choice in sharp smooth; do
  for ((r = 0; r < rounds; r++)); do
    [ -s "$work/$choice-$r.csv" ] && summary "$work/$choice-$r.csv"
  done >"$work/$choice.rounds"
  line=$choice
  for column in 1 2 3 4 5 6 7; do
    line+=" $(awk -v c="$column" '{ print $c }' "$work/$choice.rounds" | median)"
  done
  read -r name a b c d e f g <<<"$line"
  printf "%-7s %8s %8s %11s %11s %12s %8s %8s\n" "$name" "$a" "$b" "$c" "$d" "$e" "$f" "$g"
done
