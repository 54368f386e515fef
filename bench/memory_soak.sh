#!/usr/bin/env bash
# Resident memory of the real game window over a long run: Level1 on the autopilot under Xvfb
# (Mesa llvmpipe) at 1280x720, with a track long enough that the run lasts the whole time: at a
# fixed render scale, at the automatic one, and with the scale stepped through all its sizes
# every CYCLE frames (--cycle-render-scale; a busy or a quiet machine may change the automatic
# one seldom), side by side. Samples the game's VmRSS every STEP seconds and prints, per run,
# the value at 2 minutes, the highest after it, the last, the growth of the last ten minutes (or
# of the last half, in shorter runs) per minute, and how often the scale changed.
#   bench/memory_soak.sh [GAME_BINARY]   (default: build/bench/src/app/torusonic)
# Env: MINUTES (60), SCALES ("1 0 cycle"; 0 = automatic), CYCLE (frames per size, 120),
# STEP (seconds between samples, 10),
# KEEP (a folder to keep the samples and logs in; a temporary one otherwise).
# The track is a generated Ogg file (sox and oggenc) kept in the temporary folder between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bench/src/app/torusonic}
minutes=${MINUTES:-60}
scales=${SCALES:-"1 0 cycle"}
cycle=${CYCLE:-120}
step=${STEP:-10}
[ -x "$bin" ] || {
  echo "memory_soak: no game binary at $bin" >&2
  exit 2
}
for tool in Xvfb sox oggenc; do
  command -v "$tool" >/dev/null || {
    echo "memory_soak: $tool is missing (apt-get install xvfb sox vorbis-tools)" >&2
    exit 2
  }
done
export TORUSONIC_ASSETS=${TORUSONIC_ASSETS:-$root/assets}
if [ -n "${KEEP:-}" ]; then
  work=$KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# The run must not end with its track: a few minutes more than the run.
track_minutes=$((minutes + 3))
track=${TMPDIR:-/tmp}/torusonic-soak-${track_minutes}min.ogg
if [ ! -s "$track" ]; then
  sox -n -r 44100 -c 2 -b 16 -t wav - synth $((track_minutes * 60)) sine 220 tremolo 0.5 90 \
    2>/dev/null | oggenc -Q -q 0 - -o "$track.part"
  mv "$track.part" "$track"
fi

# soak SCALE: the samples of one run in $work/SCALE/rss, "SECONDS KIB" a line.
soak() {
  local scale=$1 dir=$work/$1 display xvfb game start rss sizes=(--render-scale "$1")
  [ "$scale" = cycle ] && sizes=(--cycle-render-scale "$cycle")
  rm -rf "$dir"
  mkdir -p "$dir/data/config"
  cat >"$dir/data/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "English"},
 "FlashNoticeShown": {"type": "int", "value": 1},
 "Tutorial": {"type": "int", "value": 9}}}
JSON
  # Our own display, so the game is our child and its memory can be read by its id.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  display=:$(cat "$dir/display")
  DISPLAY=$display "$bin" --data-dir "$dir/data" --scene Level1 --autoplay --seed 3 \
    --track "$track" "${sizes[@]}" --seconds $((minutes * 60)) \
    >"$dir/log" 2>&1 </dev/null &
  game=$!
  start=$(date +%s)
  : >"$dir/rss"
  while kill -0 "$game" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$game/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss" >>"$dir/rss"
    sleep "$step"
  done
  wait "$game" || echo "memory_soak: the game at scale $scale ended with $?" >&2
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}

pids=()
for scale in $scales; do
  soak "$scale" &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid"
done

printf "%-6s %9s %9s %9s %9s %12s %8s\n" scale at_2min max_after last minutes "late_MiB/min" changes
for scale in $scales; do
  changes=$(grep -c "drawn at" "$work/$scale/log" || true)
  # The cycle changes the size every CYCLE frames of the run's total (its last log line).
  [ "$scale" = cycle ] && changes=$(sed -n 's/.*frames: \([0-9]*\),.*/\1/p' "$work/$scale/log" |
    awk -v c="$cycle" '{ printf "%d", $1 / c }')
  awk -v scale="$scale" -v changes="$changes" '
    { t[NR] = $1; v[NR] = $2 / 1024 }
    END {
      if (NR < 2) { printf "%-6s no samples\n", scale; exit }
      for (i = 1; i <= NR && t[i] < 120; i++) {}
      if (i > NR) i = NR
      base = v[i]; top = base
      for (j = i; j <= NR; j++) if (v[j] > top) top = v[j]
      # The late growth: a line through the last ten minutes (or the last half).
      from = t[NR] - 600; if (from < t[NR] / 2) from = t[NR] / 2
      n = 0; sx = sy = sxx = sxy = 0
      for (j = 1; j <= NR; j++) if (t[j] >= from) {
        x = t[j] / 60; n++; sx += x; sy += v[j]; sxx += x * x; sxy += x * v[j] }
      slope = (n > 1 && n * sxx != sx * sx) ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
      name = scale == "0" ? "auto" : scale
      printf "%-6s %9.1f %9.1f %9.1f %9.1f %12.3f %8d\n", name, base, top,
        v[NR], t[NR] / 60, slope, changes
    }' "$work/$scale/rss"
done
