#!/usr/bin/env bash
# The wall-walking sandbox through the real window under Xvfb: the character starts on the
# floor, a free jump lifts it and lands it again, a walk forward brings the north wall within
# reach, a jump takes it onto the wall and a second one onto the ceiling; the readouts and the
# pose lines in the log show where it went and how it turned, the screenshots before and after
# show the floor's cyan panels and the ceiling's magenta ones, and Escape goes back to the menu.
# In Spanish: the readout names the surface in Spanish, the north wall stops a long walk, E
# turns the character to the east wall and a jump takes it there.
# Needs xvfb-run and ImageMagick.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init wallwalk
need xvfb-run "xvfb xauth"
need convert imagemagick

before="$out/before.png"
wall="$out/wall.png"
after="$out/after.png"
cat >"$out/walk.txt" <<EOF2
wait-frames 40
expect-scene WallWalk
expect-text "SurfaceReadout" "Surface: Floor"
screenshot "$before"
log "script: free jump"
key Space
wait-seconds 1.6
log "script: walk forward"
press Up
wait-seconds 1.2
release Up
wait-seconds 0.4
expect-text "SurfaceReadout" "Surface: Floor"
log "script: jump to the wall"
key Space
wait-text "SurfaceReadout" "Surface: North wall" 3
wait-seconds 1.8
expect-text "SurfaceReadout" "Surface: North wall"
screenshot "$wall"
log "script: jump to the ceiling"
key Space
wait-text "SurfaceReadout" "Surface: Ceiling" 3
wait-seconds 1.8
expect-text "SurfaceReadout" "Surface: Ceiling"
screenshot "$after"
key Escape
wait-scene MainMenu 30
quit
EOF2
status=$(run_game 120 "$out/run.log" --scene WallWalk --script "$out/walk.txt" --seed 5 \
  --data-dir "$out/data")
if [ "$status" -ne 0 ]; then
  show_log "$out/run.log"
  fail "the scripted run exited with status $status"
fi
grep -q "script: done" "$out/run.log" || {
  show_log "$out/run.log"
  fail "the script did not finish"
}
check_log "$out/run.log"
grep -q 'scene "MainMenu" active' "$out/run.log" || fail "Escape did not lead back to the menu"

# pose_field LINE KEY: the "(x, y, z)" after KEY= in a pose line, as "x y z".
pose_field() {
  sed -E "s/.* $2=\(([^)]*)\).*/\1/; s/,//g" <<<"$1"
}
poses=$(grep -a "WallWalk pose:" "$out/run.log" || true)
[ -n "$poses" ] || fail "no pose lines in the log"
first=$(head -n 1 <<<"$poses")
read -r _ _ z0 <<<"$(pose_field "$first" pos)"
read -r _ uy0 _ <<<"$(pose_field "$first" up)"
within "$z0" -16.1 -15.9 || fail "the character did not start at z = -16 ($first)"
within "$uy0" 0.99 1.01 || fail "the character did not start upright ($first)"

# The free jump: it rose well above the floor and came down again.
rise=$(grep -a "WallWalk landed: rise=" "$out/run.log" | head -n 1 | sed -E 's/.*rise=//')
[ -n "$rise" ] || fail "no landing after the free jump"
at_least "$rise" 2.5 || fail "the free jump rose only $rise"

# The walk: standing again on the floor, at least six units further north.
stopped=$(grep -a "surface=Floor jumping=0 walking=0 grounded=1" <<<"$poses" | tail -n 1)
read -r _ _ z1 <<<"$(pose_field "$stopped" pos)"
at_least "$z1" -10 || fail "the walk forward did not get far ($stopped)"

# On the wall: its normal (-z) is the character's up.
on_wall=$(grep -a "surface=NorthWall jumping=0" <<<"$poses" | tail -n 1)
[ -n "$on_wall" ] || fail "the character never stood on the north wall"
read -r _ _ uz <<<"$(pose_field "$on_wall" up)"
within "$uz" -1.01 -0.99 || fail "on the wall the character's up is not the wall's normal ($on_wall)"

# On the ceiling: upside down, high up, and it moved and turned from where it began.
last=$(tail -n 1 <<<"$poses")
grep -q "surface=Ceiling jumping=0" <<<"$last" || fail "the last pose is not on the ceiling ($last)"
read -r _ y2 _ <<<"$(pose_field "$last" pos)"
read -r _ uy2 _ <<<"$(pose_field "$last" up)"
at_least "$y2" 15 || fail "the character is not up at the ceiling ($last)"
within "$uy2" -1.01 -0.99 || fail "on the ceiling the character is not upside down ($last)"

# The pictures: real, each the size of the window, and the view turned with the character.
for shot in "$before" "$wall" "$after"; do
  [ "$(png_size "$shot")" = "1280x720" ] || fail "$shot is $(png_size "$shot")"
  png_not_blank "$shot" 0.05 >/dev/null
done
# Before: the floor's cyan panels fill the lower middle (green and blue over red).
read -r br bg bb <<<"$(png_mean_rgb "$before" 1280x260+0+400)"
if [ "$bg" -le $((br + 20)) ] || [ "$bb" -le $((br + 20)) ]; then
  fail "the floor is not cyan before ($br $bg $bb)"
fi
# After: the ceiling's magenta panels fill the upper middle (red and blue over green).
read -r ar ag ab <<<"$(png_mean_rgb "$after" 1280x200+0+200)"
if [ "$ar" -le $((ag + 10)) ] || [ "$ab" -le $((ag + 10)) ]; then
  fail "the view from the ceiling does not show its magenta panels ($ar $ag $ab)"
fi
# In Spanish the help and the readout speak Spanish.
mkdir -p "$out/data-es/config"
cat >"$out/data-es/config/prefs.json" <<'JSON'
{"format": "torusonic-prefs/1", "prefs": {"Language": {"type": "string", "value": "Spanish"}}}
JSON
spanish="$out/spanish.png"
cat >"$out/spanish.txt" <<EOF2
wait-frames 20
expect-text "SurfaceReadout" "Superficie: Suelo"
screenshot "$spanish"
log "script: into the north wall"
press Up
wait-seconds 4.5
release Up
wait-seconds 0.5
expect-text "SurfaceReadout" "Superficie: Suelo"
log "script: turn to the east wall"
press E
wait-seconds 0.75
release E
wait-seconds 0.3
key Space
wait-text "SurfaceReadout" "Superficie: Pared este" 3
wait-seconds 1.5
key F3
wait-frames 3
screenshot "$out/east_es.png"
quit
EOF2
status=$(run_game 60 "$out/spanish.log" --scene WallWalk --script "$out/spanish.txt" \
  --data-dir "$out/data-es")
if [ "$status" -ne 0 ]; then
  show_log "$out/spanish.log"
  fail "the Spanish run exited with status $status"
fi
check_log "$out/spanish.log"
png_not_blank "$spanish" 0.05 >/dev/null
# The north wall stopped the walk: the character stood inside the room, on the floor.
stopped=$(grep -a "surface=Floor jumping=0 walking=0 grounded=1" "$out/spanish.log" | tail -n 1)
read -r _ _ zs <<<"$(pose_field "$stopped" pos)"
within "$zs" 18 20 || fail "the walk north did not stop at the wall ($stopped)"
# Turned east and jumped: on the east wall, whose normal (-x) is the character's up.
east=$(grep -a "surface=EastWall jumping=0" "$out/spanish.log" | tail -n 1)
[ -n "$east" ] || fail "the character never stood on the east wall"
read -r ux _ _ <<<"$(pose_field "$east" up)"
within "$ux" -1.01 -0.99 || fail "on the east wall the character's up is not its normal ($east)"

echo "wallwalk: ok (rise $rise, walked to z $z1, ended at y $y2 upside down)"
