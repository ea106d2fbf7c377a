#!/usr/bin/env bash
# Seeded autoplay battles over every level and every tank, side by side, each in a data folder
# of its own; one line per battle, then a summary with the command that repeats each failure.
#
#   tools/soak.sh [--sanitize] [--faults] N [JOBS]
#       N battles (battle i: level i mod L + 1, tank (i / L) mod T + 1, seed 1000 + i, so the
#       first L x T cover every pair), JOBS at once (default: TF_JOBS, else 4). The release build
#       by default; --sanitize uses the ASan+UBSan build. --faults adds a fault-injection script
#       (tests/fault/make_fault.sh, from the battle's seed) to every battle.
#   tools/soak.sh --kill N      N kill -9 trials of battles crediting wins, without their intro
#       (tests/fault/kill_trials.sh; ./test runs a few)
#
# A battle fails on a crash (a signal, or an exit code other than 0, 3 after --max-seconds, or
# a fault script's own stop), a hang (still running HANG_SECONDS of wall time after start) or a
# sanitizer report. The first three battles are played twice: the same seed must give the same
# result line. Lines and logs go to build/soak/<run>/. Exit 0 when nothing failed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/setup.sh"

kind=release faults=0 kill=0
args=()
for a in "$@"; do
  case "$a" in
    --sanitize) kind=sanitize ;;
    --faults) faults=1 ;;
    --kill) kill=1 ;;
    -h | --help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "tools/soak.sh: unknown option $a (try --help)" >&2; exit 2 ;;
    *) args+=("$a") ;;
  esac
done
n="${args[0]:-}"
jobs_n="${args[1]:-${TF_JOBS:-4}}"
[[ "$n" =~ ^[0-9]+$ && "$n" -gt 0 ]] || { echo "usage: tools/soak.sh [--sanitize] [--faults] N [JOBS] | --kill N" >&2; exit 2; }
[[ "$jobs_n" =~ ^[0-9]+$ && "$jobs_n" -gt 0 ]] || { echo "tools/soak.sh: JOBS must be a whole number above 0" >&2; exit 2; }

((kill)) && TF_PACKAGES+=(sqlite3)
tf_setup_packages
tf_build "$kind"
bin="$here/build/$kind/tankfront"
if ((kill)); then exec "$here/tests/fault/kill_trials.sh" "$bin" "$n" "$here/build/soak/kill"; fi

# Levels and tanks as the game itself states their ranges (its --help).
help=$("$bin" --help)
levels=$(sed -n 's/.*--level.*(1-\([0-9]*\)).*/\1/p' <<<"$help" | head -n1)
tanks=$(sed -n 's/.*--tank.*(1-\([0-9]*\)).*/\1/p' <<<"$help" | head -n1)
[[ -n "$levels" && -n "$tanks" ]] || { echo "tools/soak.sh: cannot read the level and tank ranges from --help" >&2; exit 1; }

max_seconds=600
hang_seconds=120
[[ "$kind" == sanitize ]] && hang_seconds=900
((faults)) && max_seconds=90
name="$kind$( ((faults)) && echo -faults || true)"
work="$here/build/soak/$name"
rm -rf "$work"
mkdir -p "$work"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ALSOFT_DRIVERS=null

# battle I [TAG]: plays battle I and writes its line to $work/I[TAG].line.
battle() {
  local i="$1" tag="${2:-}"
  local level=$((i % levels + 1)) tank=$(((i / levels) % tanks + 1)) seed=$((1000 + i))
  local dir="$work/b$i$tag" cmd
  mkdir -p "$dir"
  cmd=("$bin" --headless --autoplay --level "$level" --tank "$tank" --seed "$seed" --max-seconds "$max_seconds"
    --data-dir "$dir")
  if ((faults)); then
    "$here/tests/fault/make_fault.sh" "$seed" "$tank" >"$dir/fault.con"
    cmd+=(--exec "$dir/fault.con")
  fi
  local rc=0
  timeout --signal=KILL "$hang_seconds" "${cmd[@]}" >"$dir/out.txt" 2>"$dir/err.txt" || rc=$?
  local result verdict errors reports
  result=$(grep -m1 '^result: ' "$dir/out.txt" | sed 's/^result: //' || true)
  errors=$(grep -c '^\[error\]' "$dir/err.txt" || true)
  reports=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$dir/err.txt" || true)
  case "$rc" in
    0) verdict=ok ;;
    3) verdict=ok ;;  # the run reached --max-seconds (result: timeout)
    1) if ((faults)) && grep -qE '^[^ ]+\.con:[0-9]+: ' "$dir/err.txt"; then verdict=script-stop; else verdict=crash; fi ;;
    137) verdict=hang ;;
    *) verdict=crash ;;
  esac
  ((reports > 0)) && verdict=sanitizer
  local outcome=${result%% *}
  printf '%d level=%d tank=%d seed=%d exit=%d verdict=%s outcome=%s errors=%d reports=%d | %s | %s\n' \
    "$i" "$level" "$tank" "$seed" "$rc" "$verdict" "${outcome:-none}" "$errors" "$reports" "${result:-no result line}" \
    "$(printf '%q ' "${cmd[@]}")" >"$work/$i$tag.line"
  # Keep the folders of failures only (thousands of battles add up).
  [[ "$verdict" == ok || "$verdict" == script-stop ]] && [[ -z "$tag" ]] && rm -rf "$dir/prefs.sqlite3"* || true
}

echo "soak: $n $kind battles$( ((faults)) && echo " with fault injection" || true), $levels levels x $tanks tanks, $jobs_n at once" >&2
start=$(date +%s)
for ((i = 0; i < n; ++i)); do
  while (($(jobs -rp | wc -l) >= jobs_n)); do wait -n || true; done
  battle "$i" &
done
# The same seed twice: the first three battles again.
repeat=$((n < 3 ? n : 3))
for ((i = 0; i < repeat; ++i)); do
  while (($(jobs -rp | wc -l) >= jobs_n)); do wait -n || true; done
  battle "$i" r &
done
wait
elapsed=$(($(date +%s) - start))

lines="$work/lines.txt"
for ((i = 0; i < n; ++i)); do cat "$work/$i.line"; done >"$lines"
cat "$lines"
echo
printf '%-6s %6s %6s %8s\n' level wins losses timeouts
for ((l = 1; l <= levels; ++l)); do
  printf '%-6d %6d %6d %8d\n' "$l" \
    "$(grep -c " level=$l .*outcome=win " "$lines" || true)" \
    "$(grep -c " level=$l .*outcome=loss " "$lines" || true)" \
    "$(grep -c " level=$l .*outcome=timeout " "$lines" || true)"
done
count() { grep -c "verdict=$1 " "$lines" || true; }
crashes=$(count crash) hangs=$(count hang) sanitizer=$(count sanitizer) stops=$(count script-stop)
error_lines=$(awk '{for (i = 1; i <= NF; ++i) if ($i ~ /^errors=/) { sub("errors=", "", $i); s += $i }} END {print s + 0}' "$lines")
mismatch=0
for ((i = 0; i < repeat; ++i)); do
  a=$(cut -d'|' -f2 "$work/$i.line") b=$(cut -d'|' -f2 "$work/${i}r.line")
  [[ "$a" == "$b" ]] || { mismatch=$((mismatch + 1)); echo "soak: battle $i repeated differently:$a vs$b"; }
done
echo
echo "soak: $n battles in ${elapsed}s: crashes $crashes, hangs $hangs, sanitizer reports $sanitizer, error lines $error_lines$( ((faults)) && echo ", fault scripts stopped by a failing line $stops" || true), repeat mismatches $mismatch of $repeat"
failed=0
if ((crashes + hangs + sanitizer + mismatch > 0)); then
  failed=1
  echo "soak: failures (reproduce with the command after the second |; logs in $work/b<N>/):"
  grep -E "verdict=(crash|hang|sanitizer) " "$lines" | sed 's/^/  /'
fi
exit $failed
