#!/usr/bin/env bash
# How much the picture's light changes from frame to frame in a level, with "Reduce flashing"
# off and on: runs the level on the autopilot in the real window under Xvfb for PLAY_SECONDS of
# game time, reads every drawn frame back (--frame-light) and prints, per setting, the largest
# step of the whole picture's mean light and of any cell of a 4x4 grid, and how often a cell
# flashes (its light up and down by a tenth of white, and by a tenth of the picture's mean
# light): in all and the most in any one second. Items passing close to the camera change the
# light most, and not with the music: a second pair of runs uses a copy of the level without
# items (its decorations only), which leaves the tube's motion and its music-driven light.
#   bench/flash_measure.sh [GAME_BINARY]   (default: build/test/src/app/torusonic)
# Env: SCENE (Level3), PLAY_SECONDS (60, after a 3 s start), SEED (5), KEEP (a folder that keeps
# the CSVs and logs), ANALYSE_ONLY=1 (measure the CSVs already in KEEP again, without running).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/test/src/app/torusonic}
scene=${SCENE:-Level3}
seconds=${PLAY_SECONDS:-60}
seed=${SEED:-5}
[ -x "$bin" ] || {
  echo "flash_measure: no game binary at $bin" >&2
  exit 2
}
for tool in xvfb-run python3; do
  command -v $tool >/dev/null || {
    echo "flash_measure: $tool is missing" >&2
    exit 2
  }
done
export TORUSONIC_ASSETS=${TORUSONIC_ASSETS:-$root/assets}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
start=3

# A copy of the game's data whose level places its decorations and no items.
mkdir -p "$work/decor-assets"
cp -r "$TORUSONIC_ASSETS"/. "$work/decor-assets/"
python3 - "$work/decor-assets/levels/$scene.json" <<'PY'
import json, sys
path = sys.argv[1]
level = json.load(open(path))
level["tunnel"]["generateEvent"] = [{"call": "spawnVisual", "items": "visuals1"}]
json.dump(level, open(path, "w"), indent=1)
PY

# run NAME ASSETS REDUCE: one run, its frames' light in $work/NAME.csv.
run() {
  local name=$1 assets=$2 reduce=$3 data="$work/data-$1" status=0
  mkdir -p "$data/config"
  cat >"$data/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1", "prefs": {
 "Language": {"type": "string", "value": "English"},
 "FlashNoticeShown": {"type": "int", "value": 1},
 "Tutorial": {"type": "int", "value": 9},
 "ReduceFlashing": {"type": "int", "value": $reduce}}}
JSON
  TORUSONIC_ASSETS=$assets timeout --kill-after=10 $((seconds * 4 + 120)) \
    xvfb-run -a -s "-screen 0 1280x720x24" \
    "$bin" --scene "$scene" --autoplay --seed "$seed" --data-dir "$data" --render-scale 1 \
    --seconds $((seconds + start)) --frame-light "$work/$name.csv" \
    >"$work/$name.log" 2>&1 </dev/null || status=$?
  [ "$status" = 0 ] || {
    tail -n 20 "$work/$name.log" >&2
    echo "flash_measure: the run $name ended with $status" >&2
    exit 1
  }
}
if [ -z "${ANALYSE_ONLY:-}" ]; then
  run items-off "$TORUSONIC_ASSETS" 0
  run items-on "$TORUSONIC_ASSETS" 1
  run decor-off "$work/decor-assets" 0
  run decor-on "$work/decor-assets" 1
fi

python3 - "$work" "$start" "$scene" <<'PY'
import csv, os, sys
work, start = sys.argv[1], float(sys.argv[2])


def changes(times, cells, swing):
    """Times at which a cell's light turned after moving at least swing from its last extreme
    (a slow ramp is one change); two opposite changes make a flash."""
    found = []
    for i in range(len(cells[0])):
        lo = hi = ext = cells[0][i]
        direction = 0
        for t, row in zip(times, cells):
            v = row[i]
            if direction == 0:
                lo, hi = min(lo, v), max(hi, v)
                if v >= lo + swing:
                    direction, ext = 1, v
                elif v <= hi - swing:
                    direction, ext = -1, v
            elif direction > 0:
                ext = max(ext, v)
                if v <= ext - swing:
                    found.append(t)
                    direction, ext = -1, v
            else:
                ext = min(ext, v)
                if v >= ext + swing:
                    found.append(t)
                    direction, ext = 1, v
    return sorted(found)


def flashes(times, cells, swing):
    """(flashes, the most in any one second)."""
    turns = changes(times, cells, swing)
    worst, j = 0.0, 0
    for k, t in enumerate(turns):
        while turns[j] < t - 1.0:
            j += 1
        worst = max(worst, (k - j + 1) / 2.0)
    return len(turns) / 2.0, worst


def measure(path):
    rows = [r for r in csv.DictReader(open(path)) if float(r["time"]) >= start]
    times = [float(r["time"]) for r in rows]
    mean = [float(r["light"]) for r in rows]
    cells = [[float(r["cell%d" % i]) for i in range(16)] for r in rows]
    picture = sum(mean) / len(mean)
    span = times[-1] - times[0]
    return dict(
        frames=len(rows), span=span, fps=(len(rows) - 1) / span, picture=picture,
        whole=max(abs(b - a) for a, b in zip(mean, mean[1:])),
        cell=max(abs(b[i] - a[i]) for a, b in zip(cells, cells[1:]) for i in range(16)),
        # A general flash in the usual sense: a tenth of white up and down in a cell (a cell is
        # about the area such guidelines speak of); and a tenth of this picture's mean light.
        ofWhite=flashes(times, cells, 0.1), ofPicture=flashes(times, cells, 0.1 * picture))


print("%s on the autopilot, frames read back under Xvfb; light is relative luminance "
      "(white = 1), a cell is 1/16 of the picture" % sys.argv[3])
for name, what in (("items-off", "with items, reduce flashing off"),
                   ("items-on", "with items, reduce flashing on "),
                   ("decor-off", "decor only, reduce flashing off"),
                   ("decor-on", "decor only, reduce flashing on ")):
    m = measure(os.path.join(work, name + ".csv"))
    print("%s: %d frames in %.1f s (%.1f fps), mean light %.4f" %
          (what, m["frames"], m["span"], m["fps"], m["picture"]))
    print("  largest step between frames: whole picture %.4f (%.1f%% of its light), "
          "one cell %.4f (%.1f%%)" % (m["whole"], 100 * m["whole"] / m["picture"], m["cell"],
                                      100 * m["cell"] / m["picture"]))
    print("  cell flashes of 0.1 (of white): %.1f, at most %.1f in one second; of a tenth of the "
          "picture's light: %.1f, at most %.1f in one second" %
          (m["ofWhite"] + m["ofPicture"]))
PY
