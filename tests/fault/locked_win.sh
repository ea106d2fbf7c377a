#!/usr/bin/env bash
# A win while another process holds the store's write lock for 10 s, past the game's 5 s busy
# timeout: the result line says the credit is pending and the game exits 0; the next start,
# once the lock is gone, stores it once. Then KILLS kill -9 trials of the same win at random
# moments of the pending path (waiting for the lock, writing the side file, storing it after the
# lock goes): the credit is then stored once or still pending, never lost (once printed) or
# made twice. Usage: tests/fault/locked_win.sh BINARY HOLD_LOCK WORKDIR [KILLS]
set -u
bin="$1" hold="$2" work="$3" kills="${4:-0}"
export ALSOFT_DRIVERS=null
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "locked win: $*" >&2; failed=1; }

# A folder holding cash 5000 whose first battle (level 1) is won by the bot with 3 kills.
fresh() { # DIR
  printf 'pref set KillPrice int 5000\npref set ControlsHelpSeen int 1\npref set CurrentLevels int 0\nquit 0\n' >"$work/init.con"
  "$bin" --headless --data-dir "$1" --exec "$work/init.con" >/dev/null 2>&1 || fail "cannot set up $1"
}
# Starts the lock holder on DIR's file for SECONDS; returns once it holds the lock.
lock() { # DIR SECONDS
  "$hold" "$1/prefs.sqlite3" "$2" >"$1.hold" &
  holder=$!
  for _ in $(seq 100); do grep -q holding "$1.hold" && return; sleep 0.05; done
  fail "the lock holder did not take the lock"
}
cash() { # DIR -> the cash as the game reads it at start (after storing what was pending)
  printf 'pref get KillPrice\nquit 0\n' >"$work/cash.con"
  "$bin" --headless --data-dir "$1" --exec "$work/cash.con" 2>/dev/null | sed -n 's/^KillPrice = //p'
}

d="$work/data"
fresh "$d"
lock "$d" 10
"$bin" --headless --autoplay --seed 1 --max-seconds 120 --data-dir "$d" >"$work/out.txt" 2>"$work/err.txt"
rc=$?
((rc == 0)) || fail "the battle exited $rc"
grep -qE '^result: win level=1 .* cash=8000 \(pending\) hash=' "$work/out.txt" || fail "no pending credit on the result line: $(cat "$work/out.txt")"
grep -q 'could not store KillPrice, UnlockLevels now (database is locked); kept as pending' "$work/err.txt" ||
  fail "no error line naming the keys"
[[ -f "$d/prefs.pending" ]] || fail "no side file"
wait "$holder"
[[ "$(cash "$d")" == 8000 ]] || fail "the next start did not store the credit"
[[ -f "$d/prefs.pending" ]] && fail "the side file is still there"
[[ "$(cash "$d")" == 8000 ]] || fail "the credit was made twice"

# The kill trials: a scripted win, its cash printed once it is stored or pending, then frames
# until the kill; the lock goes at a random moment too.
script="$work/win.con"
printf 'load 2\nframes 2\nset name:GameManager GameManager.counterDM 3\ncall name:GameManager GameManager.LevelsCompleted\npref get KillPrice\nframes 100000000\n' >"$script"
lost=0 twice=0 pending_at_kill=0
for ((t = 0; t < kills; ++t)); do
  dir="$work/k$t"
  fresh "$dir"
  lock "$dir" 30
  "$bin" --headless --seed 1 --data-dir "$dir" --exec "$script" >"$dir.out" 2>"$dir.err" &
  game=$!
  # Mostly after the game has given up waiting (5 s) and kept the credit pending.
  release_ms=$((RANDOM % 5000 + 4000)) kill_ms=$((RANDOM % 5000 + 4500))
  if ((release_ms < kill_ms)); then
    sleep "$(printf '%d.%03d' $((release_ms / 1000)) $((release_ms % 1000)))"
    kill "$holder"
    sleep "$(printf '%d.%03d' $(((kill_ms - release_ms) / 1000)) $(((kill_ms - release_ms) % 1000)))"
  else
    sleep "$(printf '%d.%03d' $((kill_ms / 1000)) $((kill_ms % 1000)))"
  fi
  kill -9 "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  [[ -f "$dir/prefs.pending" ]] && pending_at_kill=$((pending_at_kill + 1))
  printed=$(grep -c '^KillPrice = 8000' "$dir.out")
  c=$(cash "$dir")
  if [[ "$c" != 8000 && "$c" != 5000 ]]; then twice=$((twice + 1)); fail "trial $t: cash $c"; fi
  if ((printed > 0)) && [[ "$c" != 8000 ]]; then lost=$((lost + 1)); fail "trial $t: the credit was printed, then lost"; fi
  echo "trial $t: lock gone at ${release_ms} ms, killed at ${kill_ms} ms, credit printed $printed, cash $c" >>"$work/trials.txt"
done
((kills > 0)) && echo "locked win: $kills kill -9 trials, $pending_at_kill killed with the credit pending; lost $lost, made twice $twice"
exit $failed
