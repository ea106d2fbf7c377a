#!/usr/bin/env bash
# Soak of the autoplay bot: every level x tank x seed as one headless battle, each with a fresh
# data folder, then a table per level of wins, losses, timeouts, crashes and broken base swaps.
# Usage: tools/bot_soak.sh [-b BINARY] [-j JOBS] [-l "LEVELS"] [-t "TANKS"] [-s "SEEDS"] [-o DIR]
#   defaults: build/release/tankfront (./play --help builds it), 4 jobs, levels 1-11, tanks 1-10,
#   seeds 1-10, results in build/bot_soak/. Each battle's result line and log go to DIR/runs/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$here/build/release/tankfront"
jobs=4
levels="$(seq -s ' ' 1 11)"
tanks="$(seq -s ' ' 1 10)"
seeds="$(seq -s ' ' 1 10)"
out="$here/build/bot_soak"
while getopts "b:j:l:t:s:o:" opt; do
  case "$opt" in
    b) bin="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    l) levels="$OPTARG" ;;
    t) tanks="$OPTARG" ;;
    s) seeds="$OPTARG" ;;
    o) out="$OPTARG" ;;
    *) sed -n 2,6p "$0"; exit 2 ;;
  esac
done
[[ -x "$bin" ]] || { echo "bot_soak: no program at $bin (run ./play --help first)" >&2; exit 2; }
rm -rf "$out/runs"
mkdir -p "$out/runs"

# One battle: writes runs/L-T-S.out (the result line), .err (the log) and .rc (the exit code).
battle() {
  local bin="$1" out="$2" l="$3" t="$4" s="$5"
  local name="$out/runs/$l-$t-$s" data
  data="$(mktemp -d)"
  set +e
  "$bin" --headless --autoplay --level "$l" --tank "$t" --seed "$s" --data-dir "$data" >"$name.out" 2>"$name.err"
  echo $? >"$name.rc"
  rm -rf "$data"
}
export -f battle

for l in $levels; do for t in $tanks; do for s in $seeds; do echo "$l $t $s"; done; done; done |
  xargs -P "$jobs" -n 3 bash -c 'battle "$0" "$1" "$2" "$3" "$4"' "$bin" "$out"

# The table: one row per level.
table="$out/table.txt"
{
  printf '%-6s %6s %5s %5s %8s %6s %7s %6s\n' level battles win loss timeout crash swaps win%
  for l in $levels; do
    n=0 win=0 loss=0 timeout=0 crash=0 swaps=0
    for t in $tanks; do for s in $seeds; do
      f="$out/runs/$l-$t-$s"
      n=$((n + 1))
      line="$(grep -m1 '^result: ' "$f.out" || true)"
      rc="$(cat "$f.rc")"
      case "$line" in
        "result: win "*) win=$((win + 1)) ;;
        "result: loss "*) loss=$((loss + 1)) ;;
        "result: timeout "*) timeout=$((timeout + 1)) ;;
      esac
      if [[ -z "$line" || "$rc" -ge 128 ]]; then crash=$((crash + 1)); fi
      if grep -q "field 'BaseEnemy': reference is empty" "$f.err"; then swaps=$((swaps + 1)); fi
    done; done
    printf '%-6s %6d %5d %5d %8d %6d %7d %5d%%\n' "$l" "$n" "$win" "$loss" "$timeout" "$crash" "$swaps" $((100 * win / n))
  done
} | tee "$table"
echo "bot_soak: table in $table"
