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
