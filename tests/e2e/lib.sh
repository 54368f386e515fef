# shellcheck shell=bash
# Shared helpers of the end-to-end scripts; source it after `set -euo pipefail`:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#   e2e_init platform_check      # sets $bin, $out (emptied), $e2e_name; fail() names the test
#   status=$(run_game 60 "$out/run.log" --scene X ...); check_log "$out/run.log"
# Needs TORUSONIC_BIN; TORUSONIC_E2E_OUT is where the outputs go (a temporary folder if unset).

# e2e_init NAME: the game binary in $bin and a fresh output folder in $out.
e2e_init() {
  e2e_name=$1
  bin=${TORUSONIC_BIN:?set TORUSONIC_BIN to the torusonic binary}
  out=${TORUSONIC_E2E_OUT:-$(mktemp -d)}/$e2e_name
  rm -rf "$out"
  mkdir -p "$out"
}

# fail MESSAGE...: one line naming the test, exit 1.
fail() {
  echo "${e2e_name:-e2e}: $*" >&2
  exit 1
}

# need COMMAND PACKAGE: fails with the Debian package to install when COMMAND is missing.
need() {
  command -v "$1" >/dev/null || fail "$1 is missing (apt-get install $2)"
}

# in_xvfb SECONDS COMMAND...: runs COMMAND under a private Xvfb screen (1280x720, 24 bits),
# killed after SECONDS; returns its status (124 when it timed out). The screen's authority file
# is our own: xvfb-run's own temporary folder now and then fails to go at exit, and xvfb-run
# then reports 5 in place of the command's status.
in_xvfb() {
  local seconds=$1 auth status=0
  shift
  auth=$(mktemp "${out:-${TMPDIR:-/tmp}}/xauthority.XXXXXX")
  timeout --kill-after=10 "$seconds" xvfb-run -a -f "$auth" -s "-screen 0 1280x720x24" "$@" ||
    status=$?
  rm -f "$auth"
  return "$status"
}

# run_game SECONDS LOG ARGS...: runs the game window under a private Xvfb screen with ARGS,
# stdout and stderr into LOG, killed after SECONDS. Prints the exit status (124 when it timed
# out) and never fails itself.
run_game() {
  local seconds=$1 log=$2
  shift 2
  local status=0
  in_xvfb "$seconds" "$bin" "$@" >"$log" 2>&1 </dev/null || status=$?
  echo "$status"
}

# show_log LOG: the end of a run's log, for the reader of a failure.
show_log() {
  echo "---- last lines of $1" >&2
  tail -n 40 "$1" >&2
  echo "----" >&2
}

# png_size FILE: "WIDTHxHEIGHT".
png_size() {
  convert "$1" -format "%wx%h" info:
}

# png_deviation FILE: standard deviation of the grey levels, 0..1 (0 = one flat colour).
png_deviation() {
  convert "$1" -colorspace Gray -format "%[fx:standard_deviation]" info:
}

# png_not_blank FILE [MIN]: fails unless the picture's grey deviation is above MIN (0.05).
png_not_blank() {
  local deviation
  [ -s "$1" ] || fail "no picture at $1"
  deviation=$(png_deviation "$1")
  awk -v d="$deviation" -v m="${2:-0.05}" 'BEGIN { exit !(d > m) }' ||
    fail "$1 looks blank (deviation $deviation)"
  echo "$deviation"
}

# png_mean_rgb FILE GEOMETRY: the mean colour of a region (WxH+X+Y) as "R G B", 0..255.
png_mean_rgb() {
  convert "$1" -crop "$2" +repage -resize 1x1\! \
    -format "%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]" info:
}

# at_least VALUE MIN / within VALUE MIN MAX: numeric comparisons of decimal numbers.
at_least() { awk -v v="$1" -v m="$2" 'BEGIN { exit !(v >= m) }'; }
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v >= lo && v <= hi) }'; }

# expect_errors TEXT...: error lines holding one of TEXTs are expected by this test from here on;
# check_log lets them through.
e2e_expected_errors=()
expect_errors() {
  e2e_expected_errors+=("$@")
}

# check_log LOG [TEXT...]: fails, showing them, when the game's LOG has "[error]" lines other
# than those holding a TEXT given here or to expect_errors, or a sanitizer's report. Every E2E
# script checks the log of every run of the game this way.
check_log() {
  local log=$1
  shift
  [ -f "$log" ] || fail "no log at $log"
  local allowed=("${e2e_expected_errors[@]}" "$@") unexpected=() line text ok
  while IFS= read -r line; do
    ok=0
    for text in "${allowed[@]}"; do
      if [[ $line == *"$text"* ]]; then
        ok=1
        break
      fi
    done
    [ "$ok" -eq 1 ] || unexpected+=("$line")
  done < <(grep -aF '[error]' "$log" || true)
  # A sanitizer's report is never expected.
  while IFS= read -r line; do
    unexpected+=("$line")
  done < <(grep -aE 'ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:' "$log" || true)
  if [ ${#unexpected[@]} -gt 0 ]; then
    echo "---- unexpected error lines in $log:" >&2
    printf '%s\n' "${unexpected[@]}" | head -n 20 >&2
    echo "----" >&2
    fail "the run logged ${#unexpected[@]} unexpected error line(s)"
  fi
}
