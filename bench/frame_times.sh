#!/usr/bin/env bash
# Frame times of the real game window under Xvfb (Mesa llvmpipe) at 1280x720: the menu and each
# level with each graphics setting (none, full post-processing, glow, cheap bloom), against a
# camera that only clears the screen. Prints p50 and p99 per case, the ratios the targets speak
# of, and the same on two cores (LP_NUM_THREADS=2, taskset -c 0,1).
#   bench/frame_times.sh [GAME_BINARY]   (default: build/bench/src/app/torusonic)
# Env: FRAMES (frames per case, default 360), CASES ("all" or e.g. "Level1"), CORES ("all 2"),
# REPEAT (rounds per scene, default 2; each setting's fastest run counts, which keeps a busy
# machine's hiccups out of the figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bench/src/app/torusonic}
frames=${FRAMES:-360}
only=${CASES:-all}
cores=${CORES:-"all 2"}
repeat=${REPEAT:-2}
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

# measure_scene CORES SCENE: one line per setting, "SETTING p50 p99", each the run with the
# lowest p50 of REPEAT rounds. A round runs every setting once, so slow spells of a shared
# machine fall on all settings alike and the ratios stay fair.
measure_scene() {
  local c=$1 scene=$2 r setting got
  declare -A best
  for ((r = 0; r < repeat; r++)); do
    for setting in none post glow mobile auto; do
      if [ "$setting" = auto ]; then
        got=$(measure_once "$c" "$scene" glow 0)
      else
        got=$(measure_once "$c" "$scene" "$setting" 1)
      fi
      best[$setting]=$(printf '%s\n%s\n' "${best[$setting]:-nan nan}" "$got" | grep -v '^nan' |
        sort -g | head -n 1)
    done
  done
  for setting in none post glow mobile auto; do
    echo "$setting ${best[$setting]:-nan nan}"
  done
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

# measure_once CORES SCENE SETTING SCALE: "p50 p99" of one run, the first 90 frames (loading,
# uploads) left out.
measure_once() {
  local c=$1 scene=$2 setting=$3 scale=$4
  local dir
  dir=$(mktemp -d "$work/$c-$scene-$setting-$scale.XXXX")
  mkdir -p "$dir/config"
  prefs "$setting" >"$dir/config/prefs.json"
  local run=("$bin" --data-dir "$dir" --scene "$scene" --frames "$((frames + 90))" --seed 3
    --frame-stats "$dir/frames.csv" --render-scale "$scale")
  [ "${scene#Level}" != "$scene" ] && run+=(--autoplay)
  local pre=()
  [ "$c" = 2 ] && pre=(env LP_NUM_THREADS=2 taskset -c 0,1)
  timeout 300 "${pre[@]}" xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}" \
    >"$dir/log" 2>&1 </dev/null || true
  if [ ! -s "$dir/frames.csv" ]; then
    echo "nan nan"
    return
  fi
  tail -n +92 "$dir/frames.csv" | cut -d, -f2 | sort -g |
    awk '{v[NR] = $1} END {
      if (NR == 0) { print "nan nan"; exit }
      i50 = int(NR * 0.50); if (i50 < 1) i50 = 1
      i99 = int(NR * 0.99); if (i99 < 1) i99 = 1
      printf "%.2f %.2f\n", v[i50], v[i99] }'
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
    declare -A p50 p99
    while read -r setting a b; do
      p50[$setting]=$a
      p99[$setting]=$b
    done < <(measure_scene "$c" "$scene")
    printf "%-10s %-7s %8s %8s   x%s of clear\n" "$scene" none "${p50[none]}" "${p99[none]}" \
      "$(ratio "${p50[none]}" "$clear50")"
    for setting in post glow mobile; do
      printf "%-10s %-7s %8s %8s   x%s of none\n" "$scene" "$setting" "${p50[$setting]}" \
        "${p99[$setting]}" "$(ratio "${p50[$setting]}" "${p50[none]}")"
    done
    printf "%-10s %-7s %8s %8s   (auto scale; 60 fps = 16.7 ms)\n" "$scene" auto "${p50[auto]}" \
      "${p99[auto]}"
  done
done
