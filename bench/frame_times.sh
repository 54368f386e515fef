#!/usr/bin/env bash
# Frame times of the real game window under Xvfb (Mesa llvmpipe) at 1280x720: the menu and each
# level with each graphics setting (none, full post-processing, glow, cheap bloom), against a
# camera that only clears the screen. Prints p50 and p99 per case, the ratios the targets speak
# of, and the same on two cores (LP_NUM_THREADS=2, taskset -c 0,1).
#   bench/frame_times.sh [GAME_BINARY]   (default: build/bench/src/app/torusonic)
# The fixed-size settings are timed in one run per scene that keeps each setting for a block of
# BLOCK frames, the settings in turn (none, post, glow, cheap bloom), ROUNDS times round, after
# one block of warm-up (loading, uploads); the first SETTLE frames of every block are left out
# (the switched-to effect makes its targets, the driver settles). Each setting's p50 and p99 is
# the median of its rounds' figures, and its ratio the median of the rounds' ratios to the
# no-effect block of the same round: a shared machine that slows down for a minute slows the
# settings alike, and no setting is timed in frames that follow a switch.
# Env: BLOCK (frames per block, default 300), SETTLE (30), ROUNDS (3), CASES ("all" or e.g.
# "Level1"), CORES ("all 2"), FRAMES (frames of the clear and 'auto' runs, 360), REPEAT (runs of
# those, the fastest kept, 2), AUTO (1: also the default setting with dynamic resolution).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bench/src/app/torusonic}
frames=${FRAMES:-360}
only=${CASES:-all}
cores=${CORES:-"all 2"}
repeat=${REPEAT:-2}
block=${BLOCK:-300}
settle=${SETTLE:-30}
rounds=${ROUNDS:-3}
auto=${AUTO:-1}
[ -x "$bin" ] || {
  echo "frame_times: no game binary at $bin" >&2
  exit 2
}
command -v xvfb-run >/dev/null || {
  echo "frame_times: xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 2
}
export TORUSONIC_ASSETS=${TORUSONIC_ASSETS:-$root/assets}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# prefs SETTING: a prefs.json selecting one graphics setting, English, notice already seen.
prefs() {
  local post=0 glow=0 mobile=0
  case $1 in
  none) ;;
  post) post=1 ;;
  glow) glow=1 ;;
  mobile) mobile=1 ;;
  esac
  cat <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "English"},
 "FlashNoticeShown": {"type": "int", "value": 1},
 "Tutorial": {"type": "int", "value": 9},
 "Post": {"type": "int", "value": $post},
 "PostGlowFast": {"type": "int", "value": $glow},
 "PostGlowFast2": {"type": "int", "value": $mobile},
 "PVal": {"type": "float", "value": 1.0}}}
JSON
}

# measure_scene CORES SCENE: one line per setting, "SETTING p50 p99 ratio" (ratio: the median
# of the rounds' p50 over the same round's 'none' p50; "-" for none and auto).
measure_scene() {
  local c=$1 scene=$2 setting
  local blocks="$work/$c-$scene.blocks"
  # One line per frame kept: "ROUND SETTING MS". A block starts at the frames labelled "switch";
  # block 0 is the warm-up.
  run_game "$c" "$scene" none 1 "$(((4 * rounds + 1) * block))" --cycle-graphics "$block" |
    awk -F, -v settle="$settle" 'NR > 1 {
      if ($6 == "switch") { if (!inswitch) { ++n; pos = 0 } inswitch = 1 } else inswitch = 0
      ++pos
      if (n >= 1 && pos > settle && $6 != "switch") print int((n - 1) / 4), $6, $2 }' >"$blocks"
  # Per round and setting: "ROUND SETTING p50 p99".
  local per="$work/$c-$scene.rounds" r
  : >"$per"
  for ((r = 0; r < rounds; r++)); do
    for setting in none post glow mobile; do
      echo "$r $setting $(awk -v r="$r" -v s="$setting" '$1 == r && $2 == s { print $3 }' \
        "$blocks" | percentiles)" >>"$per"
    done
  done
  for setting in none post glow mobile; do
    local p50 p99 ratio
    p50=$(awk -v s="$setting" '$2 == s { print $3 }' "$per" | median)
    p99=$(awk -v s="$setting" '$2 == s { print $4 }' "$per" | median)
    ratio=$(awk -v s="$setting" '$2 == "none" { none[$1] = $3 }
      $2 == s && none[$1] > 0 { printf "%.4f\n", $3 / none[$1] }' "$per" | median)
    echo "$setting $p50 $p99 $ratio"
  done
  if [ "$auto" = 1 ]; then
    echo "auto $(measure "$c" "$scene" glow 0) -"
  fi
}

# median: the middle of the numbers on stdin (the lower middle of an even count), "nan" if none.
median() {
  sort -g | awk '$1 != "nan" { v[++n] = $1 } END {
    if (n == 0) { print "nan"; exit }
    printf "%.2f\n", v[int((n + 1) / 2)] }'
}

# measure CORES SCENE SETTING SCALE: "p50 p99" of the run with the lowest p50 of REPEAT runs.
measure() {
  local best="nan nan" got i
  for ((i = 0; i < repeat; i++)); do
    got=$(measure_once "$@")
    best=$(printf '%s\n%s\n' "$best" "$got" | grep -v '^nan' | sort -g | head -n 1)
    [ -n "$best" ] || best="nan nan"
  done
  echo "$best"
}

# run_game CORES SCENE SETTING SCALE FRAMES [FLAGS...]: the game's frame stats (CSV) of one run
# of SCENE with SETTING stored, at render scale SCALE (0 = automatic); nothing when it failed.
run_game() {
  local c=$1 scene=$2 setting=$3 scale=$4 n=$5
  shift 5
  local dir
  dir=$(mktemp -d "$work/$c-$scene-$setting-$scale.XXXX")
  mkdir -p "$dir/config"
  prefs "$setting" >"$dir/config/prefs.json"
  local run=("$bin" --data-dir "$dir" --scene "$scene" --frames "$n" --seed 3
    --frame-stats "$dir/frames.csv" --render-scale "$scale" "$@")
  [ "${scene#Level}" != "$scene" ] && run+=(--autoplay)
  local pre=()
  [ "$c" = 2 ] && pre=(env LP_NUM_THREADS=2 taskset -c 0,1)
  timeout 600 "${pre[@]}" xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" \
    >"$dir/log" 2>&1 </dev/null || true
  [ -s "$dir/frames.csv" ] && cat "$dir/frames.csv"
  return 0
}

# percentiles: "p50 p99" of the numbers on stdin, "nan nan" when there are none.
percentiles() {
  sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) { print "nan nan"; exit }
    i50 = int(NR * 0.50); if (i50 < 1) i50 = 1
    i99 = int(NR * 0.99); if (i99 < 1) i99 = 1
    printf "%.2f %.2f\n", v[i50], v[i99] }'
}

# measure_once CORES SCENE SETTING SCALE: "p50 p99" of one run, the first 90 frames (loading,
# uploads) left out.
measure_once() {
  run_game "$1" "$2" "$3" "$4" "$((frames + 90))" | awk -F, 'NR > 91 { print $2 }' | percentiles
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'; }

scenes=(MainMenu Level1 Level2 Level3 Level4 Level5)
[ "$only" != all ] && read -r -a scenes <<<"$only"
for c in $cores; do
  echo "== cores: $c (fixed full resolution; 'auto' = the default setting with dynamic resolution)"
  read -r clear50 clear99 < <(measure "$c" RenderCheckClear none 1)
  printf "%-10s %-7s %8s %8s\n" scene setting p50_ms p99_ms
  printf "%-10s %-7s %8s %8s\n" clear none "$clear50" "$clear99"
  for scene in "${scenes[@]}"; do
    declare -A p50 p99 ratio
    while read -r setting a b x; do
      p50[$setting]=$a
      p99[$setting]=$b
      ratio[$setting]=$x
    done < <(measure_scene "$c" "$scene")
    printf "%-10s %-7s %8s %8s   x%s of clear\n" "$scene" none "${p50[none]}" "${p99[none]}" \
      "$(ratio "${p50[none]}" "$clear50")"
    for setting in post glow mobile; do
      printf "%-10s %-7s %8s %8s   x%s of none (median of rounds)\n" "$scene" "$setting" \
        "${p50[$setting]}" "${p99[$setting]}" "${ratio[$setting]}"
    done
    if [ "$auto" = 1 ]; then
      printf "%-10s %-7s %8s %8s   (auto scale; 60 fps = 16.7 ms)\n" "$scene" auto \
        "${p50[auto]}" "${p99[auto]}"
    fi
  done
done
