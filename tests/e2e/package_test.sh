#!/usr/bin/env bash
# scripts/package makes a Debian package of the real programs (a Release build of its own, shared
# with scripts/package, in build/deb) that lintian finds no error in. Unpacked into a scratch
# root, the game runs headless from another folder on its own data, both programs print the
# package's version, both manual pages render and name every option --help lists, and the
# desktop entry and the AppStream metadata validate and name the same id.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init package
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian
need appstreamcli appstream
need man man-db
need desktop-file-validate desktop-file-utils
need flock util-linux

scratch=$(mktemp -d "${TMPDIR:-/tmp}/torusonic-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One package build at a time per tree (another run of this test, or scripts/package by hand);
# half the cores leave the other half to the tests running beside this one.
mkdir -p "$root/build"
jobs=$(($(nproc) / 2 > 2 ? $(nproc) / 2 : 2))
deb=$(TORUSONIC_JOBS=$jobs flock "$root/build/deb.lock" "$root/scripts/package" "$scratch/pkg" \
  2>"$out/package.log") || { tail -n 40 "$out/package.log" >&2; fail "scripts/package failed"; }
[ -s "$deb" ] || fail "scripts/package printed no package ($deb)"
version=$(dpkg-deb -f "$deb" Version)
[ -n "$version" ] || fail "the package has no version"
[[ $(basename "$deb") == "torusonic_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "the package is named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libtag1v5 libepoxy0 libc6; do
  [[ $depends == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
# The fingerprint library is opened at run time, so it is named by hand.
[[ $depends =~ (^|, )libchromaprint1(,|$| ) ]] || fail "Depends lacks libchromaprint1: $depends"

lintian --fail-on error "$deb" >"$out/lintian.txt" 2>&1 ||
  { cat "$out/lintian.txt" >&2; fail "lintian reports errors"; }

unpacked="$scratch/root"
dpkg-deb -x "$deb" "$unpacked"
usr="$unpacked/usr"
app_id=io.github.torusonic.Torusonic
for f in games/torusonic games/torusonic-cli share/torusonic/levels/Level1.json \
  share/torusonic/shaders/lit.glsl share/applications/$app_id.desktop \
  share/metainfo/$app_id.metainfo.xml share/man/man6/torusonic.6.gz \
  share/man/man6/torusonic-cli.6.gz share/doc/torusonic/copyright \
  share/doc/torusonic/changelog.gz; do
  [ -s "$usr/$f" ] || fail "the package has no /usr/$f"
done
for size in 16 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/torusonic.png"
  [ -s "$icon" ] || fail "the package has no ${size}x${size} icon"
done

# The metadata: valid, and the desktop entry's id is the metainfo's.
desktop-file-validate "$usr/share/applications/$app_id.desktop" ||
  fail "the desktop entry does not validate"
appstreamcli validate --no-net "$usr/share/metainfo/$app_id.metainfo.xml" >"$out/appstream.txt" \
  2>&1 || { cat "$out/appstream.txt" >&2; fail "the metainfo does not validate"; }
grep -qF "<id>$app_id</id>" "$usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo's id is not $app_id"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"

# From a folder with nothing of the game, on the unpacked data only.
unset TORUSONIC_ASSETS
elsewhere="$scratch/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
[ "$("$usr/games/torusonic" --version)" = "torusonic $version" ] ||
  fail "torusonic --version says \"$("$usr/games/torusonic" --version)\", not the package's $version"
[ "$("$usr/games/torusonic-cli" --version)" = "torusonic-cli $version" ] ||
  fail "torusonic-cli --version is not the package's $version"
status=0
timeout 120 "$usr/games/torusonic" --scene Level1 --autoplay --headless --seconds 10 \
  --data-dir "$scratch/data" >"$out/headless.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { show_log "$out/headless.log"; fail "the headless run exited with $status"; }
grep -qF "assets: $usr/share/torusonic (installed beside the program)" "$out/headless.log" ||
  { show_log "$out/headless.log"; fail "the unpacked game did not read its unpacked data"; }
grep -q 'scene "Level1" active' "$out/headless.log" || fail "Level1 never became active"
check_log "$out/headless.log"

# Each page renders without a warning and names every option or command of --help.
check_page() {
  local page=$1 help=$2 rendered="$out/$(basename "$1" .6.gz).txt" name
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$rendered" 2>"$rendered.warnings" ||
    fail "man -l $page failed"
  [ ! -s "$rendered.warnings" ] || { cat "$rendered.warnings" >&2; fail "$page renders with warnings"; }
  grep -q '^NAME' "$rendered" || fail "$page has no NAME"
  local names=0
  while read -r name; do
    grep -qF -- "$name" "$rendered" || fail "$page does not name $name"
    names=$((names + 1))
  done < <(sed -n 's/^  \([a-z-][a-z-]*\).*/\1/p' <<<"$help")
  [ "$names" -ge 4 ] || fail "--help listed only $names entries for $page"
}
check_page "$usr/share/man/man6/torusonic.6.gz" "$("$usr/games/torusonic" --help)"
grep -q -- '--render-scale S' "$out/torusonic.txt" || fail "torusonic(6) lacks --render-scale S"
check_page "$usr/share/man/man6/torusonic-cli.6.gz" "$("$usr/games/torusonic-cli" --help)"
grep -qF 'usage: torusonic-cli tunnel' "$out/torusonic-cli.txt" ||
  fail "torusonic-cli(6) lacks the tunnel command's usage"
echo "package: ok ($(basename "$deb"), $(wc -c <"$deb") bytes)"
