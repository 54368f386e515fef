#!/usr/bin/env bash
# The game started by a user with no home folder at all (HOME and the XDG variables unset, no
# entry in the password database): nothing lands in the current folder, the current folder is
# not scanned as music, and the menu tells the player that nothing will be saved. Runs the game
# as an unknown user id, so it needs root; elsewhere it says so and checks nothing.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init no_home
need xvfb-run xvfb
need convert imagemagick
need setpriv util-linux
if [ "$(id -u)" -ne 0 ]; then
  echo "no_home: needs root to run the game as a user without a home; not run"
  exit 0
fi
nobody_id=54321
! getent passwd "$nobody_id" >/dev/null || fail "user id $nobody_id has an entry; pick another"

# The current folder holds music: a game that took it for the music folder would list it.
cwd=$out/cwd
mkdir -p "$cwd" "$out/shots"
: >"$cwd/not-for-scanning.mp3"
chmod 777 "$cwd" "$out/shots"
chmod 755 "$out"
as_nobody=(setpriv --reuid="$nobody_id" --regid="$nobody_id" --clear-groups)
# The sanitizers' settings of a sanitized build's run go through the emptied environment.
sanitizer_env=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
  [ -z "${!name:-}" ] || sanitizer_env+=("$name=${!name}")
done
clean_env=(env -i "PATH=$PATH" "TORUSONIC_ASSETS=${TORUSONIC_ASSETS:-}" "${sanitizer_env[@]}")

status=0
(cd "$cwd" && timeout 60 "${as_nobody[@]}" "${clean_env[@]}" "$bin" --headless --frames 120 \
  --scene MainMenu) >"$out/headless.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || { show_log "$out/headless.log"; fail "headless: exit status $status"; }
check_log "$out/headless.log"
grep -qF "kept in memory this session" "$out/headless.log" || fail "headless: no line about memory"
grep -qF "there is no music folder to scan" "$out/headless.log" || fail "headless: a folder was scanned"
! grep -qF "not-for-scanning" "$out/headless.log" || fail "headless: the current folder was scanned"
[ "$(ls -A "$cwd")" = "not-for-scanning.mp3" ] || fail "headless: written in the current folder: $(ls -A "$cwd")"

cat >"$out/shots/menu.script" <<SCRIPT
wait-seconds 1.5
expect-scene MainMenu
wait-seconds 0.5
screenshot "$out/shots/menu.png"
quit
SCRIPT
status=0
# The screen's authority file is made for root: the other user may read it, and gets only
# DISPLAY and XAUTHORITY from the environment that xvfb-run sets up.
(cd "$cwd" && in_xvfb 90 sh -c 'chmod 644 "$XAUTHORITY" && id=$1 assets=$2 bin=$3 \
  script=$4 && shift 4 && exec setpriv --reuid="$id" --regid="$id" --clear-groups env -i \
  "PATH=$PATH" "TORUSONIC_ASSETS=$assets" "DISPLAY=$DISPLAY" "XAUTHORITY=$XAUTHORITY" "$@" \
  "$bin" --script "$script"' sh "$nobody_id" "${TORUSONIC_ASSETS:-}" "$bin" \
  "$out/shots/menu.script" "${sanitizer_env[@]}") >"$out/window.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || { show_log "$out/window.log"; fail "window: exit status $status"; }
check_log "$out/window.log"
grep -qF "told the player: No home folder was found" "$out/window.log" ||
  fail "window: the player was not told"
png_not_blank "$out/shots/menu.png" >/dev/null
[ "$(ls -A "$cwd")" = "not-for-scanning.mp3" ] || fail "window: written in the current folder: $(ls -A "$cwd")"
echo "no home: nothing written, nothing scanned, the player told"
