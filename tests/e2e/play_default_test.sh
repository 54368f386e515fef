#!/usr/bin/env bash
# The game started with no arguments at all (as scripts/play starts it) comes up at the main
# menu, with its folders under XDG_CONFIG_HOME and XDG_DATA_HOME, and ends cleanly when the
# window is asked to close.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init play_default
need xvfb-run xvfb
need import imagemagick

home=$out/home
mkdir -p "$home"
cat >"$out/play.sh" <<PLAY
#!/usr/bin/env bash
cd "$home"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \\
  XDG_MUSIC_DIR="$home/Music" "$bin" >"$out/play.log" 2>&1 &
game=\$!
for _ in \$(seq 1 600); do
  grep -qF '"MainMenu" interactive' "$out/play.log" && break
  kill -0 "\$game" 2>/dev/null || break
  sleep 0.1
done
sleep 1
import -window root "$out/menu.png"
kill -TERM "\$game"
wait "\$game"
PLAY
status=0
in_xvfb 120 bash "$out/play.sh" \
  >"$out/xvfb.log" 2>&1 </dev/null || status=$?
[ "$status" = 0 ] || {
  show_log "$out/play.log"
  fail "the game without arguments ended with $status"
}
check_log "$out/play.log"
grep -qF 'scene "MainMenu" active' "$out/play.log" || fail "no main menu without arguments"
[ -f "$home/.config/torusonic/prefs.json" ] || fail "the preferences are not in XDG_CONFIG_HOME"
png_not_blank "$out/menu.png" 0.02 >/dev/null
echo "play default: ok"
