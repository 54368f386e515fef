#!/usr/bin/env bash
# Runs `torusonic-cli scan` and `torusonic-cli names` on a small music folder made here: the
# walk order, the names derived from files, a second overlapping folder, the help entry in
# both languages, a symlink loop and a FIFO that must not hold the scan up, names that are not
# UTF-8, and the names real tagged mp3, ogg, FLAC and Opus files get from their tags.
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init cli_music
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
need sox sox
need lame lame
need oggenc vorbis-tools
need vorbiscomment vorbis-tools
need eyeD3 eyed3
need flac flac
need opusenc opus-tools

m=$out/music
rm -rf "$m"
mkdir -p "$m/a/deep" "$m/b"
: >"$m/top.mp3"
: >"$m/x.ogg.mp3"
: >"$m/track.mp3.bak"
: >"$m/Song.MP3"
: >"$m/a/one.wav"
: >"$m/b/two.ogg"
: >"$m/a/deep/three.mp3"
ln -s .. "$m/a/up"
mkfifo "$m/b/pipe.mp3"

expect_stdout() {
  local want=$1 got
  shift
  got=$(timeout 20 "$@" 2>"$out/stderr") || fail "$* failed: $(cat "$out/stderr")"
  check_log "$out/stderr"
  [ "$got" = "$want" ] || fail "$* printed
$got
not
$want"
}

help_en="Can't find what you are looking for?\\n-> In the settings you can choose the folder to search for music."
help_es='¿No encuentras lo que buscas?\n-> En los ajustes puedes elegir la carpeta donde buscar la música.'
u="file:///$m"
expect_stdout "{\"Media\":[\"$u/top.mp3\",\"$u/track.mp3.bak\",\"$u/x.ogg.mp3\",\"$u/a/one.wav\",\"$u/b/two.ogg\",\"$u/a/deep/three.mp3\",\"NOS\"],\"MediaNames\":[\"top\",\"track.bak\",\"x.mp3\",\"one\",\"two\",\"three\",\"$help_en\"]}" \
  "$cli" scan "$m"

# A second folder appends its files; the one help entry stays last. Spanish help.
expect_stdout "{\"Media\":[\"$u/b/two.ogg\",\"$u/a/one.wav\",\"$u/a/deep/three.mp3\",\"NOS\"],\"MediaNames\":[\"two\",\"one\",\"three\",\"$help_es\"]}" \
  "$cli" scan --lang Spanish "$m/b" "$m/a"

# A missing folder gives the help entry alone; a bad language is refused.
expect_stdout "{\"Media\":[\"NOS\"],\"MediaNames\":[\"$help_en\"]}" "$cli" scan "$m/none"
status=0
"$cli" scan --lang French "$m" >/dev/null 2>"$out/stderr" || status=$?
[ "$status" -eq 2 ] || fail "--lang French exited with $status"
grep -qF "Spanish or English" "$out/stderr" || fail "no reason for --lang French"

# Output that cannot be written (a full disk) fails with a reason, not with a partial success.
status=0
"$cli" scan "$m" >/dev/full 2>"$out/stderr" || status=$?
[ "$status" -eq 1 ] || fail "a scan written to a full disk exited with $status"
grep -qF "standard output could not be written" "$out/stderr" || fail "no reason for the full disk"

# A name that is not UTF-8 is printed with U+FFFD, never as raw bytes.
odd=$out/odd
rm -rf "$odd"
mkdir -p "$odd"
: >"$odd/$(printf 'caf\xe9').mp3"
expect_stdout "{\"Media\":[\"file:///$odd/caf$(printf '\xef\xbf\xbd').mp3\",\"NOS\"],\"MediaNames\":[\"caf$(printf '\xef\xbf\xbd')\",\"$help_en\"]}" \
  "$cli" scan "$odd"

# Tagged files: every combination of title, album artists and album, and blank values.
t=$out/tags
rm -rf "$t"
mkdir -p "$t"
sox -n -r 44100 -c 2 -b 16 -e signed-integer "$t/tone.wav" synth 0.3 sine 440
lame --quiet "$t/tone.wav" "$t/full.mp3"
cp "$t/full.mp3" "$t/title only.mp3"
cp "$t/full.mp3" "$t/album only.mp3"
cp "$t/full.mp3" "$t/blank.mp3"
cp "$t/full.mp3" "$t/plain.mp3"
eyeD3 -Q --title "Night Drive" --album-artist "Kai" --album "Neon" "$t/full.mp3" >/dev/null
eyeD3 -Q --title "Only Title" "$t/title only.mp3" >/dev/null
eyeD3 -Q --album "Lone Album" "$t/album only.mp3" >/dev/null
eyeD3 -Q --title "   " --album-artist "Kai" --album " " "$t/blank.mp3" >/dev/null
oggenc -Q "$t/tone.wav" -o "$t/duo.ogg"
vorbiscomment -w -t "TITLE=Señal" -t "ALBUMARTIST=Ana" -t "ALBUMARTIST=Bea" -t "ALBUM=Álbum" \
  "$t/duo.ogg"
flac -s -f -T "TITLE=Lossless" -T "ALBUMARTIST=Cy" -T "ALBUM=Studio" -o "$t/hifi.flac" "$t/tone.wav"
opusenc --quiet --title "Voz" --comment "ALBUMARTIST=Dani" "$t/tone.wav" "$t/small.opus"
: >"$t/broken.mp3"
mkfifo "$t/fifo.mp3"
cd "$t"
expect_stdout "{\"full.mp3\":\"Kai - Night Drive (Neon)\",\"$t/title only.mp3\":\"title only\",\"album only.mp3\":\"album only (Lone Album)\",\"blank.mp3\":\"blank\",\"plain.mp3\":\"plain\",\"duo.ogg\":\"Ana,Bea - Señal (Álbum)\",\"broken.mp3\":\"broken\",\"fifo.mp3\":\"fifo\",\"tone.wav\":\"tone\",\"hifi.flac\":\"Cy - Lossless (Studio)\",\"small.opus\":\"Dani - Voz\"}" \
  "$cli" names full.mp3 "$t/title only.mp3" "album only.mp3" blank.mp3 plain.mp3 duo.ogg broken.mp3 fifo.mp3 tone.wav hifi.flac small.opus
echo "cli_music: ok"
