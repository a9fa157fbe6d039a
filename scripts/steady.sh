#!/usr/bin/env bash
# Runs every test program of the test tree in an order of its own and more
# than once, each program in one process with all its tests (those ctest
# runs alone included), in the environment ctest gives it, optionally with
# CPU-bound processes beside it: a test that depends on the tests before it,
# on state an earlier run left, or on the machine being fast shows here.
#   scripts/steady.sh [-n rounds] [-r repeats] [-l load] [-j programs] [regex]
#     -n  rounds of the whole suite, one after the other (1); stops at the
#         first round that fails
#     -r  runs of each program's tests per process (--gtest_repeat, 5)
#     -l  CPU-bound processes running beside it (0)
#     -j  programs at once (4)
#     regex  only the programs whose name matches
# It first names the tree it runs:
#   steady: tree <commit>[ with uncommitted changes]
# Logs go to build-test/steady-logs/<round>/<program>.log; each round ends
# with a line
#   steady: round <i>/<n> load=<l> programs=<p> failed=<f> seconds=<s>
# naming the failed programs and their failed tests after it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRENDORIA_BUILD:-$root/build-test}"
rounds=1 repeats=5 load=0 jobs=4
while getopts "n:r:l:j:" opt; do
  case "$opt" in
    n) rounds="$OPTARG" ;;
    r) repeats="$OPTARG" ;;
    l) load="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) sed -n '2,19p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
filter="${1:-.}"

cmake --build "$build" >/dev/null
if tree="$(git -C "$root" rev-parse --short HEAD 2>/dev/null)"; then
  git -C "$root" diff --quiet HEAD -- 2>/dev/null || tree="$tree with uncommitted changes"
  echo "steady: tree $tree"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"

# Each program's sanitizer settings, as ctest sets them for its tests.
declare -A environment
while IFS=$'\t' read -r program vars; do
  environment["$program"]="$vars"
done < <(cd "$build" && ctest --show-only=json-v1 | python3 -c '
import json, os, sys
seen = set()
for test in json.load(sys.stdin)["tests"]:
    program = os.path.basename((test.get("command") or ["?"])[0])
    if not program.startswith("test_") or program in seen:
        continue
    seen.add(program)
    env = [v for p in test.get("properties", []) if p["name"] == "ENVIRONMENT" for v in p["value"]]
    print(program + "\t" + " ".join(v for v in env if v.split("=")[0].endswith("SAN_OPTIONS")))
')
programs=()
for program in "${!environment[@]}"; do
  [[ "$program" =~ $filter ]] && programs+=("$program")
done
mapfile -t programs < <(printf '%s\n' "${programs[@]}" | sort)
[ "${#programs[@]}" -gt 0 ] || { echo "steady: no test program matches $filter" >&2; exit 2; }

loaders=()
stop_load() {
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null || true; done
  loaders=()
}
trap stop_load EXIT
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  loaders+=("$!")
done

run_program() { # <program> <log>
  local program="$1" log="$2"
  # shellcheck disable=SC2086 # the variables are words of their own
  env ${environment[$program]} "$build/tests-bin/$program" --gtest_shuffle --gtest_repeat="$repeats" \
    >"$log" 2>&1
}

status=0
for ((round = 1; round <= rounds; round++)); do
  logs="$build/steady-logs/$round"
  rm -rf "$logs"
  mkdir -p "$logs"
  start=$SECONDS
  pids=() names=()
  failed=()
  for program in "${programs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge $((jobs + load)) ]; do wait -n || true; done
    run_program "$program" "$logs/$program.log" &
    pids+=("$!") names+=("$program")
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("${names[$i]}")
  done
  echo "steady: round $round/$rounds load=$load programs=${#programs[@]} failed=${#failed[@]}" \
    "seconds=$((SECONDS - start))"
  for program in "${failed[@]}"; do
    echo "  $program ($logs/$program.log):"
    { grep -h '^\[  FAILED  \] [A-Za-z]' "$logs/$program.log" | sed 's/ (.*//' | sort | uniq -c | sed 's/^/    /'; \
      grep -h -m3 -E 'ERROR: (Address|Leak)Sanitizer|runtime error|Segmentation|Aborted' "$logs/$program.log" \
        | sed 's/^/    /'; } || true
  done
  if [ "${#failed[@]}" -gt 0 ]; then
    status=1
    break
  fi
done
exit "$status"
