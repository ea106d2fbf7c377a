#!/usr/bin/env bash
# Builds the optimised benchmark programs and runs them (all, or those named).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/setup.sh"
tf_setup_packages
dir="$here/build/bench"
[[ -f "$dir/CMakeCache.txt" ]] || cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$dir" -j "$(tf_jobs)"
export ALSOFT_DRIVERS=null
names=("$@")
if ((${#names[@]} == 0)); then
  for f in "$dir"/bench/*_bench; do names+=("$(basename "$f")"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "$dir/bench/$n"
done
# The battle benchmark's process-level figures: start-up of a whole process to the first battle
# frame, and batches of 11 battles in one process against 11 processes.
for n in "${names[@]}"; do
  [[ "$n" == battle_bench ]] || continue
  bin="$dir/tankfront"
  data="$(mktemp -d)"
  now() { echo "$EPOCHREALTIME"; }
  # Eleven runs after one to warm the file cache; the median and the fastest, since a shared
  # machine's noise only ever adds time.
  "$bin" --headless --autoplay --level 11 --seed 1 --max-seconds 0.02 --data-dir "$data" >/dev/null 2>&1 || true
  starts=()
  for i in $(seq 1 11); do
    t0=$(now)
    "$bin" --headless --autoplay --level 11 --seed 1 --max-seconds 0.02 --data-dir "$data" >/dev/null 2>&1 || true
    t1=$(now)
    starts+=("$(echo "($t1 - $t0) * 1000" | bc -l)")
  done
  sorted=($(printf '%s\n' "${starts[@]}" | sort -g))
  echo "process start-up to the first battle frame: median $(printf '%.1f' "${sorted[5]}") ms, fastest $(printf '%.1f' "${sorted[0]}") ms (11 runs)"
  # A batch of battles in one process against the same battles as separate processes: the
  # levels 1-11 at seed 1, and a bot farm's day on one level (level 1, seeds 1-11). Three rounds,
  # each the batch and then the processes, so a change in the machine's speed falls on both; the
  # median round's ratio is given.
  batch_vs_processes() {
    local key="$1" name="$2" list="$3" ratios=() times=() same="the same result lines"
    for round in 1 2 3; do
      local one="$data/$key-one-$round" many="$data/$key-many-$round.txt"
      t0=$(now)
      "$bin" --headless --batch "$list" --data-dir "$one" >"$one.txt" 2>/dev/null || true
      t1=$(now)
      while read -r level tank seed; do
        "$bin" --headless --autoplay --level "$level" --tank "$tank" --seed "$seed" --data-dir "$data/$key-p$round-$level-$seed" 2>/dev/null |
          grep '^result:' >>"$many" || true
      done <"$list"
      t2=$(now)
      cmp -s <(grep '^result:' "$one.txt") "$many" || same="DIFFERENT result lines"
      ratios+=("$(echo "($t2 - $t1) / ($t1 - $t0)" | bc -l)")
      times+=("$(echo "$t1 - $t0" | bc -l | xargs printf '%.2f') s / $(echo "$t2 - $t1" | bc -l | xargs printf '%.2f') s")
    done
    local sorted=($(printf '%s\n' "${ratios[@]}" | sort -g))
    echo "$name: one process against $(wc -l <"$list") processes, three rounds: ${times[0]}, ${times[1]}, ${times[2]};" \
      "throughput x$(printf '%.2f' "${sorted[1]}") (median round), $same"
  }
  for l in $(seq 1 11); do echo "$l 1 1"; done >"$data/levels.txt"
  for s in $(seq 1 11); do echo "1 1 $s"; done >"$data/farm.txt"
  batch_vs_processes levels "11 battles (levels 1-11, seed 1)" "$data/levels.txt"
  batch_vs_processes farm "11 battles (level 1, seeds 1-11)" "$data/farm.txt"
  rm -rf "$data"
done
