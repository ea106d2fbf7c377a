#!/usr/bin/env bash
# The windowed game's frames at each quality preset, on level 11 at 1280x720 (software renderer
# under a virtual X server; `bench/run.sh frames` starts one and runs this inside it):
# - frame times from 10 s into the battle for 20 s (the game's own `stats`, swap to swap,
#   uncapped): p50, p99 and p99 / p50;
# - the first frame's time after start, in a fresh data folder (cold: no caches) and again in the
#   same folder (warm), against a bare window that only clears, measured alike in the same run;
# - the battle run's peak memory (resident set).
# Usage: frames.sh BIN_DIR (the folder of tankfront and bare_window).
set -euo pipefail
bin="$1/tankfront" bare="$1/bench/bare_window"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
presets=(${TF_FRAMES_PRESETS:-low medium high})
after="${TF_FRAMES_AFTER:-10}" span="${TF_FRAMES_SPAN:-20}" starts="${TF_FRAMES_STARTS:-5}"
median_of() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }
first_ms() { sed -n 's/.*first frame shown \([0-9]*\) ms after start.*/\1/p' | head -n 1; }
printf 'quit\n' >"$work/quit.con"
printf 'wait %s\nstats reset\nwait %s\nstats\nstats slow\nquit\n' "$after" "$span" >"$work/frames.con"

# Bare window first frames, several, for the median.
bare_ms=()
for i in $(seq 1 "$starts"); do bare_ms+=("$("$bare" 1280 720 | first_ms)"); done
bare_med=$(median_of "${bare_ms[@]}")
echo "bare window (SDL + GL context, one clear): first frame median ${bare_med} ms of $starts (${bare_ms[*]})"

for q in "${presets[@]}"; do
  cold=() warm=()
  for i in $(seq 1 "$starts"); do
    d="$work/start-$q-$i"
    cold+=("$("$bin" --data-dir "$d" --quality "$q" --mute --exec "$work/quit.con" 2>&1 | first_ms)")
    warm+=("$("$bin" --data-dir "$d" --quality "$q" --mute --exec "$work/quit.con" 2>&1 | first_ms)")
    b="$("$bare" 1280 720 | first_ms)"
    bare_ms+=("$b")
  done
  bare_med=$(median_of "${bare_ms[@]}")
  c=$(median_of "${cold[@]}") w=$(median_of "${warm[@]}")
  out="$work/battle-$q.txt"
  /usr/bin/time -f 'peak %M KB' -o "$work/time-$q.txt" "$bin" --data-dir "$work/battle-$q" --quality "$q" --mute \
    --level 11 --skip-intro --seed 7 --autoplay --window 1280x720 --exec "$work/frames.con" >"$out" 2>&1 || true
  line=$(grep '^fps ' "$out" | tail -n 1)
  p50=$(sed -n 's/.* p50 \([0-9.]*\) ms.*/\1/p' <<<"$line")
  p99=$(sed -n 's/.* p99 \([0-9.]*\) ms.*/\1/p' <<<"$line")
  n=$(sed -n 's/.* over \([0-9]*\) frames.*/\1/p' <<<"$line")
  peak=$(sed -n 's/peak \([0-9]*\) KB/\1/p' "$work/time-$q.txt")
  echo "$q: frames ${after}-$((after + span)) s: p50 ${p50:-?} ms p99 ${p99:-?} ms p99/p50 x$(echo "${p99:-0} / ${p50:-1}" | bc -l | xargs printf '%.2f') over ${n:-0} frames;" \
    "first frame cold ${c} ms (x$(echo "$c / $bare_med" | bc -l | xargs printf '%.2f')), warm ${w} ms (x$(echo "$w / $bare_med" | bc -l | xargs printf '%.2f')) of the bare window's ${bare_med} ms (medians of $starts);" \
    "peak memory $((${peak:-0} / 1024)) MB"
  echo "  $line"
  grep '^frame [0-9]*:' "$out" | head -n 3 | sed 's/^/  slow /'
done
