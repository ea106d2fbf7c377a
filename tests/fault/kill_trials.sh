#!/usr/bin/env bash
# Kill -9 trials of the game while it credits wins: each trial starts the game on a fresh data
# folder with a script that wins levels 1 to 11 in turn (3 kills each, so after u wins the store
# must hold "UnlockLevels" u and "KillPrice" 3000 x u, written together) and prints both values
# after every win; the game is killed at a random moment. Then the file, opened read-write as
# the game opens it (on a copy), must pass PRAGMA integrity_check, hold a pair that belongs
# together (never a mix of an old and a new value), hold no less than the last pair the game
# printed as stored, and open again without a warning. Needs the sqlite3 program (exit 77, skipped,
# without it).
# Usage: tests/fault/kill_trials.sh BINARY N WORKDIR [SEED]
set -euo pipefail
bin="$1" n="$2" work="$3" seed="${4:-$RANDOM}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export ALSOFT_DRIVERS=null
command -v sqlite3 >/dev/null || { echo "kill trials: skipped, the sqlite3 program is missing (Debian package sqlite3)" >&2; exit 77; }
rm -rf "$work"
mkdir -p "$work"
RANDOM=$seed

script="$work/wins.con"
{
  echo "# eleven wins in a row, each printed once stored"
  for ((l = 0; l <= 10; ++l)); do
    echo "pref set CurrentLevels int $l"
    echo "load 2"
    echo "frames 2"
    echo "set name:GameManager GameManager.counterDM 3"
    echo "call name:GameManager GameManager.LevelsCompleted"
    echo "pref get UnlockLevels"
    echo "pref get KillPrice"
  done
  echo "quit 0"
} >"$script"
check="$work/check.con"
printf 'pref get UnlockLevels\npref get KillPrice\nquit 0\n' >"$check"

# The store's two values, as the game reads them.
read_pair() { # DIR -> "u cash"
  local out
  out=$("$bin" --headless --data-dir "$1" --exec "$check" 2>"$1/reopen.err")
  local u c
  u=$(sed -n 's/^UnlockLevels = //p' <<<"$out") c=$(sed -n 's/^KillPrice = //p' <<<"$out")
  echo "${u:-0} ${c:-0}"
}

# A full run once, unkilled: how long it takes sets the range of kill moments.
full="$work/full"
mkdir -p "$full"
t0=$(date +%s%N)
"$bin" --headless --skip-intro --seed 1 --data-dir "$full" --exec "$script" >"$full/out.txt" 2>"$full/err.txt"
t1=$(date +%s%N)
span_us=$(((t1 - t0) / 1000))
read -r u c <<<"$(read_pair "$full")"
[[ "$u" == 11 && "$c" == 33000 ]] || { echo "kill trials: the unkilled run stored UnlockLevels=$u KillPrice=$c, not 11 and 33000" >&2; exit 1; }

lost=0 mixed=0 integrity=0 reopen=0 mid=0
for ((trial = 0; trial < n; ++trial)); do
  dir="$work/t$trial"
  mkdir -p "$dir"
  delay_us=$(((RANDOM * 32768 + RANDOM) % span_us))
  "$bin" --headless --skip-intro --seed 1 --data-dir "$dir" --exec "$script" >"$dir/out.txt" 2>"$dir/err.txt" &
  pid=$!
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # What the game had printed as stored before it died.
  acked=$(grep -c '^KillPrice = ' "$dir/out.txt" || true)
  u=0 c=0
  if [[ -f "$dir/prefs.sqlite3" ]]; then
    # The file as the kill left it, looked at through SQLite before the game opens it again: a
    # copy with its journals, opened read-write as the game opens it, so a journal the kill left
    # behind is rolled back or replayed first (a read-only look cannot, and sees a torn file).
    # The game's own reopening below still meets the file as the kill left it.
    mkdir -p "$dir/as_left"
    cp "$dir"/prefs.sqlite3* "$dir/as_left/"
    db="$dir/as_left/prefs.sqlite3"
    answer=$(sqlite3 "$db" 'PRAGMA integrity_check' 2>&1 || true)
    [[ "$answer" == ok ]] || {
      integrity=$((integrity + 1))
      echo "trial $trial: integrity check failed: $(head -n1 <<<"$answer")" >&2
    }
    if sqlite3 "$db" "SELECT 1 FROM sqlite_master WHERE name = 'prefs'" 2>/dev/null | grep -q 1; then
      u=$(sqlite3 "$db" "SELECT value FROM prefs WHERE key = 'UnlockLevels'")
      c=$(sqlite3 "$db" "SELECT value FROM prefs WHERE key = 'KillPrice'")
      u=${u:-0} c=${c:-0}
    fi
  fi
  # The game opens it again without a word and reads the same.
  read -r gu gc <<<"$(read_pair "$dir")"
  if grep -qE '^\[(warning|error)\]' "$dir/reopen.err" || [[ "$gu $gc" != "$u $c" ]]; then
    reopen=$((reopen + 1))
    echo "trial $trial: reopening read $gu $gc (file: $u $c): $(grep -E '^\[(warning|error)\]' "$dir/reopen.err" | head -n1)" >&2
  fi
  [[ "$c" == $((u * 3000)) ]] || { mixed=$((mixed + 1)); echo "trial $trial: UnlockLevels=$u with KillPrice=$c" >&2; }
  ((u >= acked)) || { lost=$((lost + 1)); echo "trial $trial: $acked wins printed as stored, $u on disk" >&2; }
  ((u > 0 && u < 11)) && mid=$((mid + 1))
  printf '%d delay_us=%d acked=%d stored=%d cash=%d\n' "$trial" "$delay_us" "$acked" "$u" "$c" >>"$work/trials.txt"
done
echo "kill trials: $n trials (seed $seed), $mid killed between the first and the last win; acknowledged values lost $lost, mixed groups $mixed, integrity failures $integrity, warnings on reopening $reopen"
((lost + mixed + integrity + reopen == 0))
