#!/usr/bin/env bash
# `torusonic-cli identify` on the song kit (tests/fixtures/make_song_kit.sh): one generated
# song as WAV, Ogg Vorbis, MP3, FLAC and Opus under three names in three folders is one
# identity, also cut by 1 s at its end; 30 different songs are 30 identities; a file that is
# no audio, a FIFO and a name that is not UTF-8 get null and a reason; the cache in the data
# folder gives a song its identity again without hearing it.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init song_identity_kit
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
kit=${TORUSONIC_SONG_KIT:?set TORUSONIC_SONG_KIT to the song kit folder}
need python3 python3

# identities FILE...: the distinct identities printed for the files, one a line, sorted.
identities() {
  timeout 60 "$cli" identify --data-dir "$out/data" "$@" >"$out/ids.json" 2>"$out/stderr" ||
    fail "identify $* failed: $(cat "$out/stderr")"
  python3 -c '
import json, re, sys
ids = json.load(open(sys.argv[1]))
assert len(ids) == len(sys.argv) - 2, ids
for v in ids.values():
    assert v is not None and re.fullmatch("[0-9a-f]{16}", v), ids
print("\n".join(sorted(set(ids.values()))))' "$out/ids.json" "$@"
}

mkdir -p "$out/data"
mapfile -t one < <(find "$kit/one" -type f | sort)
[ "${#one[@]}" -eq 16 ] || fail "the kit has ${#one[@]} files of the one song, not 16"
same=$(identities "${one[@]}")
[ "$(echo "$same" | wc -l)" -eq 1 ] || fail "one song gave several identities:
$same
$(cat "$out/ids.json")"

mapfile -t many < <(find "$kit/many" -type f | sort)
[ "${#many[@]}" -eq 30 ] || fail "the kit has ${#many[@]} different songs, not 30"
different=$(identities "${many[@]}")
[ "$(echo "$different" | wc -l)" -eq 30 ] ||
  fail "30 songs gave $(echo "$different" | wc -l) identities: $(cat "$out/ids.json")"
echo "$different" | grep -qx "$same" && fail "a different song has the one song's identity"

# Known from the cache: a launch without the fingerprinter's work gives the same answer.
[ -s "$out/data/song-identities.json" ] || fail "no cache was written"
again=$(identities "$kit/one/b/copy of the song.flac")
[ "$again" = "$same" ] || fail "the cached identity $again is not $same"

# Not audio: null and a reason, the other files still answered; the exit code says so.
printf 'not a song' >"$out/text.mp3"
mkfifo "$out/pipe.ogg"
bad=$(printf 'caf\xe9.ogg')
cp "$kit/one/a/Song.ogg" "$out/$bad"
status=0
timeout 20 "$cli" identify "$out/text.mp3" "$out/pipe.ogg" "$out/$bad" >"$out/bad.json" \
  2>"$out/bad.err" || status=$?
[ "$status" -eq 1 ] || fail "identify of files that are no audio exited with $status"
python3 -c '
import json, sys
ids = json.load(open(sys.argv[1], encoding="utf-8"))
values = list(ids.values())
assert values[0] is None and values[1] is None, ids
assert values[2] == sys.argv[2], ids' "$out/bad.json" "$same" ||
  fail "wrong answers for bad files: $(cat "$out/bad.json")"
grep -q "text.mp3" "$out/bad.err" && grep -q "pipe.ogg" "$out/bad.err" ||
  fail "no reason on stderr: $(cat "$out/bad.err")"
echo "song_identity_kit: ok ($same)"
