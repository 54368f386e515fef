#!/usr/bin/env bash
# The credits in the real window, in Spanish and in English: the panel shows them with the
# vehicle models' licence link, and the link opens the licence's address with the desktop's
# opener (a stand-in here that notes what it was asked to open).
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init credits_link
need xvfb-run xvfb

unset LC_ALL LC_MESSAGES
mkdir -p "$out/bin"
cat >"$out/bin/xdg-open" <<OPENER
#!/bin/sh
echo "\$@" >>"$out/opened.txt"
OPENER
chmod +x "$out/bin/xdg-open"

for lang in es en; do
  if [ "$lang" = es ]; then
    locale=es_ES.UTF-8 caption="LICENCIA CC0"
  else
    locale=en_US.UTF-8 caption="CC0 LICENCE"
  fi
  rm -f "$out/opened.txt"
  cat >"$out/$lang.script" <<SCRIPT
wait-scene MainMenu 60
wait-seconds 1
click "PanelButtonOk"
wait-seconds 0.4
click "CreditsButton"
wait-seconds 0.5
expect-text "PanelCreditsLink" "$caption"
screenshot "$out/credits_$lang.png"
click "PanelCreditsLink"
wait-seconds 0.5
click "PanelButtonOk"
wait-seconds 0.3
quit
SCRIPT
  status=$(PATH="$out/bin:$PATH" LANG=$locale run_game 90 "$out/$lang.log" \
    --data-dir "$out/data_$lang" --script "$out/$lang.script")
  if [ "$status" != 0 ]; then
    show_log "$out/$lang.log"
    fail "the $lang run exited with $status"
  fi
  check_log "$out/$lang.log"
  for _ in $(seq 1 50); do
    [ -s "$out/opened.txt" ] && break
    sleep 0.1
  done
  [ "$(cat "$out/opened.txt" 2>/dev/null)" = "https://creativecommons.org/publicdomain/zero/1.0/" ] ||
    fail "the $lang credits' link did not open the licence (opened: $(cat "$out/opened.txt" 2>/dev/null))"
  png_not_blank "$out/credits_$lang.png" 0.02 >/dev/null
done
echo "credits link: ok"
