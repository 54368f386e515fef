#!/usr/bin/env bash
# The real game, headless, against files that used to cost the player progress: a preference
# file it may not read, a FIFO in its place, a second game on the same folders, a track whose
# name is not UTF-8, and a music cache cut in half. Nothing the player had may be lost.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init bad_files
need sox sox
need setpriv util-linux
need base64 coreutils

# A folder anyone may enter: the unreadable-file case runs the game as an ordinary user.
shared=$(mktemp -d /tmp/torusonic-bad-files-XXXXXX)
first=
cleanup() {
  if [ -n "$first" ]; then
    kill -CONT "$first" 2>/dev/null || true
    kill "$first" 2>/dev/null || true
  fi
  rm -rf "$shared"
}
trap cleanup EXIT
chmod 0777 "$shared"
sox -n -r 44100 -c 2 "$shared/short.wav" synth 6 sine 330 vol 0.5
sox -n -r 44100 -c 2 "$out/long.wav" synth 20 sine 220 vol 0.5

# game LOG ARGS...: a headless run with a time limit; prints the exit status (124: it hung).
game() {
  local log=$1 status=0
  shift
  timeout --kill-after=5 60 "$bin" --headless "$@" >"$log" 2>&1 </dev/null || status=$?
  echo "$status"
}

# pref FILE KEY: the JSON value (or base64 text) stored for KEY, empty when absent.
pref() {
  grep -A3 "^    \"$2\": {" "$1" | sed -n 's/^ *"\(value\|base64\)": "\{0,1\}\([^"]*\)"\{0,1\}$/\2/p' |
    head -n 1
}

# snapshot DIR: one line per file below DIR (music cache and lock files excepted) with its type
# and contents.
snapshot() {
  (cd "$1" && find . -path ./data/music -prune -o ! -name torusonic.lock -print | LC_ALL=C sort |
    while read -r f; do
    if [ -f "$f" ] && [ ! -L "$f" ]; then
      echo "$f file $(stat -c %a "$f") $(sha256sum <"$f" | cut -c1-16)"
    else
      echo "$f $(stat -c %F "$f")"
    fi
  done)
}

# seed DIR: a data folder whose preferences hold best distances and settings, in the layout the
# game writes.
seed() {
  mkdir -p "$1/config" "$1/data"
  cat >"$1/config/prefs.json" <<'JSON'
{
  "format": "torusonic-prefs/1",
  "prefs": {
    "Language": {
      "type": "string",
      "value": "Spanish"
    },
    "Level1": {
      "type": "int",
      "value": 3
    },
    "Level2": {
      "type": "int",
      "value": 4410
    },
    "PVal": {
      "type": "float",
      "value": 0.75
    }
  }
}
JSON
}

# ---- 1. A preference file the player may not read is never written over. ----
denied="$shared/denied"
seed "$denied"
chmod -R a+rwX "$denied"
chmod 0000 "$denied/config/prefs.json"
player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
if [ "$(id -u)" -ne 0 ]; then
  player=() # an ordinary user is refused by the file's mode already
elif ! "${player[@]}" "$bin" --help >/dev/null 2>&1; then
  # This checkout is closed to other users: run a copy from the shared folder.
  cp "$bin" "$shared/torusonic"
  cp -r "${TORUSONIC_ASSETS:?}" "$shared/assets"
  chmod -R a+rX "$shared/torusonic" "$shared/assets"
  export TORUSONIC_ASSETS="$shared/assets"
  bin_for_player="$shared/torusonic"
fi
before=$(snapshot "$denied")
status=0
timeout --kill-after=5 60 "${player[@]}" "${bin_for_player:-$bin}" --headless --scene Level1 \
  --autoplay --track "$shared/short.wav" --seconds 12 --data-dir "$denied" \
  >"$out/denied.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || { show_log "$out/denied.log"; fail "unreadable prefs: exit status $status"; }
check_log "$out/denied.log"
grep -q 'Permission denied.*left alone' "$out/denied.log" ||
  { show_log "$out/denied.log"; fail "unreadable prefs: not logged as left alone"; }
grep -q 'TRACK COMPLETED\|autopilot: time=1[01]' "$out/denied.log" ||
  { show_log "$out/denied.log"; fail "unreadable prefs: the run did not go on"; }
[ "$(snapshot "$denied" | grep -v '^./data')" = "$(echo "$before" | grep -v '^./data')" ] ||
  fail "unreadable prefs: the config folder changed: $(diff <(echo "$before") <(snapshot "$denied") || true)"
chmod 0600 "$denied/config/prefs.json"
[ "$(pref "$denied/config/prefs.json" Level2)" = 4410 ] || fail "unreadable prefs: Level2 lost"
echo "unreadable prefs: left alone, the run went on"

# ---- 2. A FIFO in place of the preference file does not hang the game. ----
fifo="$out/fifo"
mkdir -p "$fifo/config"
mkfifo "$fifo/config/prefs.json"
status=$(game "$out/fifo.log" --scene Level1 --autoplay --track "$shared/short.wav" --seconds 8 \
  --data-dir "$fifo")
[ "$status" -eq 0 ] || { show_log "$out/fifo.log"; fail "FIFO prefs: exit status $status (124: hung)"; }
check_log "$out/fifo.log"
[ -p "$fifo/config/prefs.json" ] || fail "FIFO prefs: the FIFO was replaced"
grep -q 'FIFO.*left alone' "$out/fifo.log" || { show_log "$out/fifo.log"; fail "FIFO prefs: not logged"; }
echo "FIFO prefs: refused at once and left in place"

# ---- 3. A second game on the same folders writes nothing. ----
two="$out/two"
seed "$two"
"$bin" --headless --scene Level1 --autoplay --track "$shared/short.wav" --seconds 100000 \
  --data-dir "$two" >"$out/first.log" 2>&1 </dev/null &
first=$!
# The first game completes its short track and stores its new best distance.
for _ in $(seq 600); do
  best=$(pref "$two/config/prefs.json" Level1)
  [ "${best:-3}" != 3 ] && break
  kill -0 "$first" 2>/dev/null || { show_log "$out/first.log"; fail "the first game ended early"; }
  sleep 0.1
done
[ "${best:-3}" != 3 ] || { show_log "$out/first.log"; fail "the first game stored no new best"; }
kill -STOP "$first" # holds the folders, writes nothing while the second game runs
before=$(snapshot "$two")
status=$(game "$out/second.log" --scene Level1 --autoplay --track "$out/long.wav" --seconds 25 \
  --data-dir "$two")
[ "$status" -eq 0 ] || { show_log "$out/second.log"; fail "second game: exit status $status"; }
check_log "$out/second.log"
grep -q 'another game is running on the same folders' "$out/second.log" ||
  { show_log "$out/second.log"; fail "second game: the shared folders were not noticed"; }
grep -q 'TRACK COMPLETED\|autopilot: time=2[0-9]' "$out/second.log" ||
  { show_log "$out/second.log"; fail "second game: the run did not go on"; }
after=$(snapshot "$two")
[ "$after" = "$before" ] || fail "second game wrote into the folders: $(diff <(echo "$before") <(echo "$after") || true)"
kill -CONT "$first"
kill "$first"
wait "$first" 2>/dev/null || true
first=
check_log "$out/first.log"
[ "$(pref "$two/config/prefs.json" Level1)" = "$best" ] || fail "the first game's best ($best) was lost"
[ "$(pref "$two/config/prefs.json" Level2)" = 4410 ] || fail "Level2 was lost"
# --track is a launch-only choice: neither game stores it.
[ -z "$(pref "$two/config/prefs.json" TToUse)" ] || fail "a launch track was stored"
echo "two games: the second wrote nothing, the first's best ($best) stands"

# ---- 4. A track whose file name is not UTF-8 plays, and its name survives save and reload. ----
latin="$out/latin"
name=$(printf 'Canci\363n m\372sica.wav') # Latin-1 bytes, not UTF-8
cp "$shared/short.wav" "$out/$name"
status=$(game "$out/latin.log" --scene Level1 --autoplay --track "$out/$name" --seconds 12 \
  --data-dir "$latin")
[ "$status" -eq 0 ] || { show_log "$out/latin.log"; fail "non-UTF-8 track: exit status $status"; }
check_log "$out/latin.log"
! grep -q 'could not be loaded' "$out/latin.log" || { show_log "$out/latin.log"; fail "non-UTF-8 track refused"; }
[ -n "$(pref "$latin/config/prefs.json" Level1)" ] ||
  { show_log "$out/latin.log"; fail "non-UTF-8 track: the run did not end with the track"; }
# A file that names the track in base64 (as the store writes non-UTF-8 texts) is read exactly:
# the run plays that track (it completes and stores its best) and the name is written back.
reload="$out/reload"
mkdir -p "$reload/config"
location=$(printf 'file:///%s/%s' "$(cd "$out" && pwd)" "$name" | base64 -w 0)
printf '{"prefs": {"TToUse": {"type": "string", "base64": "%s"}}}\n' "$location" \
  >"$reload/config/prefs.json"
status=$(game "$out/reload.log" --scene Level1 --autoplay --seconds 12 --data-dir "$reload")
[ "$status" -eq 0 ] || { show_log "$out/reload.log"; fail "reload: exit status $status"; }
check_log "$out/reload.log"
[ -n "$(pref "$reload/config/prefs.json" Level1)" ] ||
  { show_log "$out/reload.log"; fail "reload: the stored track was not played"; }
[ "$(pref "$reload/config/prefs.json" TToUse)" = "$location" ] ||
  fail "reload: the track's name changed on saving"
echo "non-UTF-8 track name: played, stored and read back exactly"

# ---- 5. A music cache cut in half is composed again to its full length. ----
cache="$out/cache"
status=$(game "$out/cache1.log" --scene Level1 --frames 5 --data-dir "$cache")
[ "$status" -eq 0 ] || { show_log "$out/cache1.log"; fail "cache: exit status $status"; }
check_log "$out/cache1.log"
wav=$(ls "$cache"/data/music/level1-*.wav)
full=$(stat -c %s "$wav")
truncate -s $((full / 2)) "$wav"
status=$(game "$out/cache2.log" --scene Level1 --frames 5 --data-dir "$cache")
[ "$status" -eq 0 ] || { show_log "$out/cache2.log"; fail "cache: exit status $status"; }
check_log "$out/cache2.log"
grep -q 'cut short.*composed it again' "$out/cache2.log" ||
  { show_log "$out/cache2.log"; fail "cache: the cut cache was not noticed"; }
[ "$(stat -c %s "$wav")" -eq "$full" ] || fail "cache: $(stat -c %s "$wav") bytes, not $full"
status=$(game "$out/cache3.log" --scene Level1 --frames 5 --data-dir "$cache")
[ "$status" -eq 0 ] || { show_log "$out/cache3.log"; fail "cache: exit status $status"; }
check_log "$out/cache3.log"
! grep -q 'composed' "$out/cache3.log" || fail "cache: a good cache was composed again"
echo "music cache: a cut file was composed again ($full bytes)"
# ---- 6. An empty data folder name is refused, not taken as the home folder. ----
status=0
(cd "$out" && HOME="$out/home" timeout 30 "$bin" --headless --frames 1 --data-dir "") \
  >"$out/empty.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 2 ] || { show_log "$out/empty.log"; fail "--data-dir \"\": exit status $status, not 2"; }
grep -q -- '--data-dir needs a non-empty value' "$out/empty.log" || fail "--data-dir \"\": no message"
[ ! -e "$out/home" ] || fail "--data-dir \"\": the home folder was used"
echo "empty data folder name: refused"
echo "bad files: ok"
