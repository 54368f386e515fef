#!/usr/bin/env bash
# --track FILE seeds the tube from FILE: two different files give two different tubes, the same
# file twice the same one, and a --track run is seeded as a run of the same file chosen in the
# menu would be (the seed came from the stored choice alone, so every --track run had the
# built-in track's tube).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init track_seed
need sox sox

sox -n -r 44100 -c 2 "$out/a.wav" synth 10 sine 330 vol 0.5
sox -n -r 44100 -c 2 "$out/b.wav" synth 12 sine 440 vol 0.5
# seed_of NAME ARGS...: the seed a headless Level1 run logs.
seed_of() {
  local name=$1
  shift
  timeout 60 "$bin" --headless --scene Level1 --frames 3 --data-dir "$out/$name" "$@" \
    >"$out/$name.log" 2>&1 || fail "$name: the run failed"
  check_log "$out/$name.log"
  sed -n 's/.*run seeded from its track: \([0-9]*\).*/\1/p' "$out/$name.log"
}
a=$(seed_of a --track "$out/a.wav")
b=$(seed_of b --track "$out/b.wav")
again=$(seed_of again --track "$out/a.wav")
builtin=$(seed_of builtin)
mkdir -p "$out/menu/config"
cat >"$out/menu/config/prefs.json" <<JSON
{"format": "torusonic-prefs/1",
 "prefs": {"TToUse": {"type": "string", "value": "file:///$out/a.wav"}}}
JSON
menu=$(seed_of menu)
echo "seeds: a=$a b=$b a again=$again built-in=$builtin a from the menu=$menu"
[ -n "$a" ] && [ -n "$b" ] && [ -n "$builtin" ] || fail "a run logged no seed"
[ "$a" != "$b" ] || fail "two different --track files gave the same tube"
[ "$a" = "$again" ] || fail "the same --track file gave two tubes"
[ "$a" != "$builtin" ] || fail "--track gave the built-in track's tube"
[ "$a" = "$menu" ] || fail "--track and the menu's choice of the same file gave two tubes"
echo "track seed: ok"
