#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build/fuzz) and runs them.
#   tools/fuzz.sh [TARGET|all] [SECONDS]   each target for SECONDS (default 60), targets side by
#                                          side (at most TF_JOBS at once, and 5)
# Targets: console (script lines and every command), selector, level (level JSON), prefs (the
# store's file), command_line (the options and batch files). Working corpora grow in
# build/fuzz/corpus/TARGET, seeded from tests/scripts, data/levels and tests/fuzz/corpus. A crash
# leaves its input in build/fuzz/crashes/TARGET/ and fails the run; once fixed, copy that input to
# tests/fuzz/corpus/TARGET/ so ./test replays it for good.
# Prints the executions of each target and their total.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/setup.sh"
all_targets=(console selector level prefs command_line)
which="${1:-all}"
seconds="${2:-60}"
case "$which" in
  all) targets=("${all_targets[@]}") ;;
  console | selector | level | prefs | command_line) targets=("$which") ;;
  *) echo "usage: tools/fuzz.sh [${all_targets[*]// /|}|all] [SECONDS]" >&2; exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ && "$seconds" -gt 0 ]] || { echo "tools/fuzz.sh: SECONDS must be a whole number above 0" >&2; exit 2; }

TF_PACKAGES+=(clang-14 libclang-rt-14-dev)
tf_setup_packages

dir="$here/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
args=(-S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_FUZZ=ON
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags"
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Configured on every run, so a target or a flag added since the last one is there.
cmake "${args[@]}" >/dev/null
echo "fuzz: building ${targets[*]} (clang, libFuzzer, ASan, UBSan)..." >&2
if ! cmake --build "$dir" -j "$(tf_jobs)" --target "${targets[@]/#/fuzz_}" >"$dir/build.log" 2>&1; then
  grep -E "error|Error" "$dir/build.log" | head -n 40 >&2
  echo "fuzz: the build failed; the full log is $dir/build.log" >&2
  exit 1
fi

seeds_of() {
  case "$1" in
    console) echo "$here/tests/scripts" ;;
    level) echo "$here/data/levels" ;;
    *) ;;
  esac
}

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:malloc_limit_mb=2048:allocator_may_return_null=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ALSOFT_DRIVERS=null
run_one() {
  local t="$1" corpus="$dir/corpus/$1" crashes="$dir/crashes/$1/"
  mkdir -p "$corpus" "$crashes"
  local inputs=("$corpus" "$here/tests/fuzz/corpus/$t")
  local s
  s=$(seeds_of "$t")
  [[ -n "$s" ]] && inputs+=("$s")
  # The game world's pools and logs keep what they grew to between inputs, which the per-input
  # leak check would take for leaks (and spend most of its time scanning): checked at exit only.
  local leaks=1
  [[ "$t" == console || "$t" == selector ]] && leaks=0
  # -close_fd_mask=1: the console's printing stays out of the report. -rss_limit_mb: a single
  # input that makes the game take more than 2 GB is a fault too.
  "$dir/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -close_fd_mask=1 -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="$crashes" "${inputs[@]}" >"$dir/$t.log" 2>&1
}

jobs_max="$(tf_jobs)"
((jobs_max > 5)) && jobs_max=5
declare -A pid_of
failed=0
for t in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs_max)); do wait -n || true; done
  echo "fuzz: $t for ${seconds}s" >&2
  run_one "$t" &
  pid_of[$t]=$!
done
for t in "${targets[@]}"; do
  if ! wait "${pid_of[$t]}"; then
    failed=1
    echo "fuzz: $t FAILED; its log is $dir/$t.log, the input in $dir/crashes/$t/" >&2
    grep -E "ERROR|SUMMARY|runtime error|deadly signal|timeout" "$dir/$t.log" | head -n 8 >&2 || true
  fi
done
total=0
for t in "${targets[@]}"; do
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$t.log" | tail -n1)
  n=${n:-0}
  printf "fuzz: %-12s %12d executions\n" "$t" "$n"
  total=$((total + n))
done
printf "fuzz: %-12s %12d executions, %s\n" "total" "$total" "$([[ $failed == 0 ]] && echo "no crashes" || echo "CRASHES")"
exit $failed
