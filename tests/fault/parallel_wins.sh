#!/usr/bin/env bash
# Fourteen copies of the game win level 1 at the same time on one data folder: each credit must
# land (3000 each, 42000 in all), none overwritten by another copy's stale value.
# Usage: tests/fault/parallel_wins.sh BINARY WORKDIR
set -u
bin="$1" work="$2"
rm -rf "$work"
mkdir -p "$work/data"
script="$work/win.con"
printf 'frames 2\nset name:GameManager GameManager.counterDM 3\ncall name:GameManager GameManager.LevelsCompleted\nquit 0\n' >"$script"
pids=()
for i in $(seq 14); do
  "$bin" --headless --seed "$i" --level 1 --data-dir "$work/data" --exec "$script" >"$work/$i.out" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
printf 'pref expect KillPrice 42000\npref expect UnlockLevels 1\nquit 0\n' >"$work/check.con"
"$bin" --headless --data-dir "$work/data" --exec "$work/check.con" || failed=1
((failed == 0)) || { grep -h -E 'error|con:' "$work"/*.out | head; }
exit $failed
