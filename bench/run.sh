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
  # frames: the windowed game at each preset (bench/frames.sh), in a virtual X server of its own.
  if [[ "$n" == frames ]]; then
    xvfb-run -a -s "-screen 0 1280x720x24" "$here/bench/frames.sh" "$dir"
    continue
  fi
  "$dir/bench/$n"
done
# The middle one of the numbers given (of an even count, the upper of the two middle ones).
median_of() { printf '%s\n' "$@" | sort -g | sed -n "$(($# / 2 + 1))p"; }

# Level 11 against the game as it was before the headless speed work (the commit TF_BEFORE_REV,
# by default the last one before that work; built once into build/bench-before): whole processes
# of 35 simulated seconds in alternating pairs, so a change in the machine's speed falls on both.
# Per seed: the median pair's speed-up and each build's median simulated seconds per real second.
before_vs_now() {
  local bin="$1" data="$2" rev="${TF_BEFORE_REV:-6b57d44}" pairs="${TF_BEFORE_PAIRS:-15}"
  local old_dir="$here/build/bench-before" old
  if ! git -C "$here" cat-file -e "$rev^{commit}" 2>/dev/null; then
    echo "level 11 against the build before the speed work: commit $rev is not in this clone, skipped"
    return 0
  fi
  old="$old_dir/build/tankfront"
  if [[ ! -x "$old" || "$(cat "$old_dir/rev" 2>/dev/null)" != "$rev" ]]; then
    echo "building $rev into $old_dir (once)"
    rm -rf "$old_dir" && mkdir -p "$old_dir/src"
    git -C "$here" archive "$rev" | tar -x -C "$old_dir/src"
    cmake -S "$old_dir/src" -B "$old_dir/build" -DCMAKE_BUILD_TYPE=Release \
      $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
    cmake --build "$old_dir/build" -j "$(tf_jobs)" --target tankfront >"$old_dir/build.log" 2>&1 ||
      { echo "the build of $rev failed (see $old_dir/build.log), skipped"; return 0; }
    echo "$rev" >"$old_dir/rev"
  fi
  # Simulated seconds per real second of one whole run: its result line's time over the wall time
  # (0 for a run that printed no result line).
  speed_of() {
    local t0 t1 sim
    t0=$EPOCHREALTIME
    sim=$("$1" --headless --autoplay --level 11 --seed "$2" --max-seconds 35 --data-dir "$3" 2>/dev/null |
      sed -n 's/^result:.* time=\([0-9.]*\).*/\1/p')
    t1=$EPOCHREALTIME
    echo "${sim:-0} / ($t1 - $t0)" | bc -l
  }
  for seed in 1 2 3; do
    local ratios=() news=() olds=()
    for i in $(seq 1 "$pairs"); do
      local n o
      if ((i % 2)); then
        n=$(speed_of "$bin" "$seed" "$data/now-$seed") o=$(speed_of "$old" "$seed" "$data/before-$seed")
      else
        o=$(speed_of "$old" "$seed" "$data/before-$seed") n=$(speed_of "$bin" "$seed" "$data/now-$seed")
      fi
      news+=("$n") olds+=("$o") ratios+=("$(echo "if ($o > 0) $n / $o else 0" | bc -l)")
    done
    local r nm om
    r=$(median_of "${ratios[@]}") nm=$(median_of "${news[@]}") om=$(median_of "${olds[@]}")
    echo "level 11 seed $seed, 35 simulated s, whole processes, $pairs alternating pairs: x$(printf '%.2f' "$r")" \
      "against $rev (now $(printf '%.0f' "$nm"), before $(printf '%.0f' "$om") simulated s per real s, medians)"
  done
}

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
  # levels 1-11 at seed 1, and a bot farm's day on one level (level 1, seeds 1-11). Seven rounds,
  # each the batch and then the processes, so a change in the machine's speed falls on both; the
  # median round's ratio is given.
  # The processor time of every program this script has started and waited for so far: a
  # batch's worker threads count there, as they do on a bot farm's busy cores.
  # (Read in this shell, not in a subshell, whose own count starts at nought.)
  children_cpu() {
    times >"$data/times"
    cpu_now=$(sed -n 2p "$data/times" | awk '{ n = 0; for (i = 1; i <= 2; ++i) { split($i, p, "m"); n += p[1] * 60 + p[2] } printf "%.3f", n }')
  }
  batch_vs_processes() {
    local key="$1" name="$2" list="$3" rounds=7 ratios=() cpu_ratios=() times=() same="the same result lines"
    for round in $(seq 1 "$rounds"); do
      local one="$data/$key-one-$round" many="$data/$key-many-$round.txt" c0 c1 c2
      children_cpu
      c0=$cpu_now t0=$(now)
      "$bin" --headless --batch "$list" --data-dir "$one" >"$one.txt" 2>/dev/null || true
      t1=$(now)
      children_cpu
      c1=$cpu_now
      while read -r level tank seed; do
        "$bin" --headless --autoplay --level "$level" --tank "$tank" --seed "$seed" --data-dir "$data/$key-p$round-$level-$seed" 2>/dev/null |
          grep '^result:' >>"$many" || true
      done <"$list"
      t2=$(now)
      children_cpu
      c2=$cpu_now
      cmp -s <(grep '^result:' "$one.txt") "$many" || same="DIFFERENT result lines"
      ratios+=("$(echo "($t2 - $t1) / ($t1 - $t0)" | bc -l)")
      cpu_ratios+=("$(echo "($c2 - $c1) / ($c1 - $c0)" | bc -l)")
      times+=("$(echo "$t1 - $t0" | bc -l | xargs printf '%.2f') s / $(echo "$t2 - $t1" | bc -l | xargs printf '%.2f') s")
    done
    local all
    all=$(printf '%s, ' "${times[@]}")
    echo "$name: one process against $(wc -l <"$list") processes, $rounds rounds: ${all%, };" \
      "throughput x$(printf '%.2f' "$(median_of "${ratios[@]}")") in real time," \
      "x$(printf '%.2f' "$(median_of "${cpu_ratios[@]}")") in processor time" \
      "(median rounds), $same"
  }
  for l in $(seq 1 11); do echo "$l 1 1"; done >"$data/levels.txt"
  for s in $(seq 1 11); do echo "1 1 $s"; done >"$data/farm.txt"
  batch_vs_processes levels "11 battles (levels 1-11, seed 1)" "$data/levels.txt"
  batch_vs_processes farm "11 battles (level 1, seeds 1-11)" "$data/farm.txt"
  before_vs_now "$bin" "$data"
  rm -rf "$data"
done
