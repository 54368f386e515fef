#!/usr/bin/env bash
# Runs `torusonic-cli save` on files it wrote and on damaged, special and oddly named files:
# show prints the three values as JSON, write refuses to replace what is not a save file, and
# every bad file or argument gives a non-zero exit and a reason, never a hang.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init cli_save
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}

# expect_json FILE JSON: show must print exactly JSON.
expect_json() {
  local got
  got=$("$cli" save show "$1" 2>"$out/show.err") || fail "show $1 failed: $(cat "$out/show.err")"
  check_log "$out/show.err"
  [ "$got" = "$2" ] || fail "show $1 printed $got, not $2"
}

# expect_refused CODE REASON COMMAND...: exit code CODE and REASON on stderr, within 10 s.
expect_refused() {
  local code=$1 reason=$2 status=0
  shift 2
  timeout 10 "$@" >"$out/stdout" 2>"$out/stderr" || status=$?
  [ "$status" -eq "$code" ] || fail "$* exited with $status, not $code: $(cat "$out/stderr")"
  grep -qF -- "$reason" "$out/stderr" || fail "$*: no \"$reason\" in: $(cat "$out/stderr")"
  check_log "$out/stderr" "$reason"
  [ ! -s "$out/stdout" ] || fail "$*: printed $(cat "$out/stdout")"
}

f=$out/a0sd45.dat
"$cli" save write "$f" --cubes 5000 --ships 1,0,0,0 --levels 1,0,0,0,0
expect_json "$f" '{"overallCubesQ":5000,"unlocked":[1,0,0,0],"unlockedLevels":[1,0,0,0,0]}'
[ "$(stat -c %s "$f")" -eq 224 ] || fail "the default file is $(stat -c %s "$f") bytes, not 224"

# Replacing a save file with another balance changes only the four balance bytes
# (5000 = 88 13 00 00, -1 = ff ff ff ff).
cp "$f" "$out/before.dat"
"$cli" save write "$f" --cubes -1 --ships 1,0,0,0 --levels 1,0,0,0,0
changed=$( (cmp -l "$out/before.dat" "$f" || true) | awk '{print $1}' | tr '\n' ' ')
[ "$changed" = "154 155 156 157 " ] || fail "the balance change touched bytes $changed"
"$cli" save write "$f" --cubes 0 --ships 1,0,0,0 --levels 1,0,0,0,0

"$cli" save write "$out/null.dat" --cubes -3 --levels ""
expect_json "$out/null.dat" '{"overallCubesQ":-3,"unlocked":null,"unlockedLevels":[]}'

# Stale bytes after the end of the message are not part of it.
cp "$f" "$out/stale.dat"
printf 'older and longer' >>"$out/stale.dat"
expect_json "$out/stale.dat" '{"overallCubesQ":0,"unlocked":[1,0,0,0],"unlockedLevels":[1,0,0,0,0]}'

# A file name that is not UTF-8 is used as it is.
odd=$out/$'save-\xff\xfe.dat'
"$cli" save write "$odd" --cubes 12 --ships 1
expect_json "$odd" '{"overallCubesQ":12,"unlocked":[1],"unlockedLevels":null}'

# Damaged and special files: a reason, a non-zero exit, the file left as it was.
head -c 150 "$f" >"$out/cut.dat"
expect_refused 1 "byte " "$cli" save show "$out/cut.dat"
expect_refused 1 "not replaced" "$cli" save write "$out/cut.dat" --cubes 1
cmp -s "$out/cut.dat" <(head -c 150 "$f") || fail "write replaced a damaged file"
printf '{"overallCubesQ": 5}' >"$out/text.dat"
expect_refused 1 "no stream header" "$cli" save show "$out/text.dat"
expect_refused 1 "missing" "$cli" save show "$out/none.dat"
mkfifo "$out/fifo.dat"
expect_refused 1 "not a regular file" "$cli" save show "$out/fifo.dat"
expect_refused 1 "not a regular file" "$cli" save write "$out/fifo.dat" --cubes 1
[ -p "$out/fifo.dat" ] || fail "the FIFO was replaced"
ln -s loop.dat "$out/loop.dat"
expect_refused 1 "loop" "$cli" save show "$out/loop.dat"
head -c 2000000 /dev/zero >"$out/huge.dat"
expect_refused 1 "too large" "$cli" save show "$out/huge.dat"

# Bad arguments: exit 2 with the flag named.
expect_refused 2 "--cubes" "$cli" save write "$out/x.dat" --cubes 99999999999
expect_refused 2 "--cubes" "$cli" save write "$out/x.dat" --cubes ten
expect_refused 2 "--ships" "$cli" save write "$out/x.dat" --ships 1,,0
expect_refused 2 "--levels" "$cli" save write "$out/x.dat" --levels
expect_refused 2 "unknown option" "$cli" save write "$out/x.dat" --colour red
expect_refused 2 "show or write" "$cli" save
expect_refused 2 "one file" "$cli" save show "$f" "$f"
[ ! -e "$out/x.dat" ] || fail "a refused write left a file"
echo "cli_save: ok"
