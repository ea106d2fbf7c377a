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
# frame, and 11 battles (levels 1-11, seed 1) in one process against 11 processes.
for n in "${names[@]}"; do
  [[ "$n" == battle_bench ]] || continue
  bin="$dir/tankfront"
  data="$(mktemp -d)"
  now() { date +%s.%N; }
  t0=$(now)
  for i in 1 2 3 4 5; do "$bin" --headless --autoplay --level 11 --seed 1 --max-seconds 0.02 --data-dir "$data" >/dev/null 2>&1 || true; done
  t1=$(now)
  echo "process start-up to the first battle frame: $(echo "($t1 - $t0) * 1000 / 5" | bc -l | xargs printf '%.1f') ms"
  batch="$data/batch.txt"
  for l in $(seq 1 11); do echo "$l 1 1"; done >"$batch"
  t0=$(now)
  "$bin" --headless --batch "$batch" --data-dir "$data/one" >"$data/one.txt" 2>/dev/null || true
  t1=$(now)
  for l in $(seq 1 11); do
    d="$data/p$l"
    "$bin" --headless --autoplay --level "$l" --seed 1 --data-dir "$d" 2>/dev/null | grep '^result:' >>"$data/many.txt" || true
  done
  t2=$(now)
  same=$(cmp -s <(grep '^result:' "$data/one.txt") "$data/many.txt" && echo "the same result lines" || echo "DIFFERENT result lines")
  echo "11 battles: one process $(echo "$t1 - $t0" | bc -l | xargs printf '%.2f') s, 11 processes $(echo "$t2 - $t1" | bc -l | xargs printf '%.2f') s," \
    "throughput x$(echo "($t2 - $t1) / ($t1 - $t0)" | bc -l | xargs printf '%.2f'), $same"
  rm -rf "$data"
done
