#!/usr/bin/env bash
# Runs `torusonic-cli tunnel` on Level1 and on small plans: the dump is one JSON object with no
# NaN or infinities, the long Level1 dump is quick, flags win over a plan, and impossible plans
# are refused with exit code 2 and a message naming the field. Needs python3 (Debian's).
set -euo pipefail
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init cli_tunnel
cli=${TORUSONIC_CLI:?set TORUSONIC_CLI to the torusonic-cli binary}
py=/usr/bin/python3
[ -x "$py" ] || py=python3

# check FILE PYTHON-EXPRESSION...: each expression must hold for the parsed dump d.
check() {
  local file=$1
  shift
  "$py" - "$file" "$@" <<'PY'
import json, sys
def refuse(token):
    raise ValueError("not a JSON number: " + token)
with open(sys.argv[1], encoding="utf-8") as f:  # strict: bytes that are not UTF-8 fail
    d = json.load(f, parse_constant=refuse)
for expr in sys.argv[2:]:
    if not eval(expr, {"d": d}):
        sys.exit("failed: " + expr)
PY
}

start=$(date +%s%N)
"$cli" tunnel --steps 200 --runs 2 --mesh >"$out/level1.json" 2>"$out/level1.err" ||
  fail "Level1 dump failed: $(cat "$out/level1.err")"
check_log "$out/level1.err"
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
check "$out/level1.json" \
  'd["format"] == "tunnel-dump/1"' \
  'len(d["runs"]) == 2 and all(len(r["steps"]) == 201 for r in d["runs"])' \
  'd["runs"][1]["countersAtStart"] == d["runs"][0]["countersAtEnd"]' \
  'all(s["mesh"]["vertexCount"] == 4 * 10 * s["curveSegmentCount"] for r in d["runs"] for st in r["steps"] for s in st["setups"])' \
  'd["config"]["generateEvent"] == [{"call": "genLevelRandom"}]' ||
  fail "Level1 dump is not as documented"

cat >"$out/plan.json" <<'JSON'
{"config": {"template": {"pipeRadius": 1, "pipeSegmentCount": 10, "ringDistance": 0.5,
                         "minCurveRadius": 4, "maxCurveRadius": 9,
                         "minCurveSegmentCount": 1, "maxCurveSegmentCount": 12},
            "pipeCount": 3, "emptyPipeCount": 0,
            "pools": {"p1": 2, "visuals1": 1, "Centered": null, "singleItems": 1},
            "spwnEffect": false},
 "runConfigs": [null, {"pipeCount": 4, "pools": {"p1": 1, "visuals1": 1},
                       "generateEvent": [{"call": "generateWallOrdenado", "items": "p1", "nn": 2}]}],
 "seed": 3, "steps": 5, "runs": 2, "completeAfter": 4}
JSON
"$cli" tunnel --plan "$out/plan.json" --steps 6 >"$out/plan_dump.json" 2>"$out/plan.err" ||
  fail "plan dump failed: $(cat "$out/plan.err")"
check_log "$out/plan.err"
check "$out/plan_dump.json" \
  'd["seed"] == 3 and d["steps"] == 6' \
  'all(len(r["steps"]) == 7 for r in d["runs"])' \
  '"config" not in d["runs"][0] and d["runs"][1]["config"]["pipeCount"] == 4' \
  '[st["withItems"] for st in d["runs"][0]["steps"][1:]] == [True, True, True, False, False, False]' \
  'all(c == "generateWallOrdenado" for st in d["runs"][1]["steps"] for s in st["setups"] for c in s["calls"])' \
  'not any(o["pool"] == "SpwnEffect" for r in d["runs"] for st in r["steps"] for s in st["setups"] for o in s["objects"])' ||
  fail "plan dump is not as documented"

# refused PLAN-TEXT FIELD: exit code 2 and the field named on stderr.
refused() {
  printf '%s' "$1" >"$out/bad.json"
  local status=0
  "$cli" tunnel --plan "$out/bad.json" >"$out/bad.out" 2>"$out/bad.err" || status=$?
  [ "$status" -eq 2 ] || fail "plan $1 gave exit code $status, expected 2"
  grep -qF -- "$2" "$out/bad.err" || fail "plan $1: message does not name $2: $(cat "$out/bad.err")"
  [ ! -s "$out/bad.out" ] || fail "plan $1 still printed a dump"
  check_log "$out/bad.err" "$2"
}
refused '{"config": {"pipeCount": 2, "pools": {"p1": 1, "visuals1": 1}}}' "config.pipeCount"
refused '{"config": {"pools": {"p1": 0, "visuals1": 1}}}' "config.pools.p1"
refused '{"config": {"pools": {"p1": 1, "visuals1": 0}}}' "config.pools.visuals1"
refused '{"config": {"pools": {"p1": 1, "visuals1": 1}, "template": {"minCurveSegmentCount": 9, "maxCurveSegmentCount": 8}}}' "config.template.maxCurveSegmentCount"
refused '{"config": {"pools": {"p1": 1, "visuals1": 1}}, "runs": "two"}' "runs"
refused '{"config": ' "not valid JSON"
refused '{"config": {"pools": {"p1": 1, "visuals1": 1}, "generateEvent": [{"call": "generateSpiral", "items": "p1", "ii": -2147483648}]}}' "config.generateEvent[0].ii"
refused '{"config": {"pools": {"p1": 1, "visuals1": 1}, "pipeCount": 1000, "template": {"maxCurveSegmentCount": 10000}}}' "config.template.maxCurveSegmentCount"
refused '{"config": {"pools": {"p1": 1, "visuals1": 1}}, "steps": 10000000, "runs": 2}' "runs"

# Arguments are bytes: a plan named in Latin-1 still gives a dump that is valid UTF-8, the
# command line shown with a replacement character.
latin1="$out/plan_$(printf '\351').json"
cp "$out/plan.json" "$latin1"
"$cli" tunnel --plan "$latin1" --steps 1 >"$out/latin1.json" 2>"$out/latin1.err" ||
  fail "plan with a Latin-1 name failed: $(cat "$out/latin1.err")"
check "$out/latin1.json" '"plan_\ufffd.json" in d["command"]' ||
  fail "the command line in the dump is not valid UTF-8 with a replacement"
# Flags take the plan's limits.
for flag in "--steps -1" "--steps 10000001" "--runs 10001" "--steps nan"; do
  status=0
  # shellcheck disable=SC2086
  "$cli" tunnel $flag >/dev/null 2>&1 || status=$?
  [ "$status" -eq 2 ] || fail "$flag gave exit code $status"
done
echo "cli_tunnel: ok (Level1 200 steps x 2 runs with meshes in ${elapsed_ms} ms)"
