#!/usr/bin/env bash
# Builds the ad stress program with the thread sanitizer (its own build folder, build/tsan) and
# runs it; any data race it reports fails the run. Takes a few minutes the first time.
#   tests/tsan/run.sh [FRAMES]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dir="$here/build/tsan"
args=(-S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTF_TSAN=ON -DTF_TESTS=OFF)
command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[[ -f "$dir/CMakeCache.txt" ]] || cmake "${args[@]}" >/dev/null
cmake --build "$dir" -j "${TF_JOBS:-4}" --target ads_stress >"$dir/build.log" 2>&1 || { tail -n 30 "$dir/build.log"; exit 1; }
TSAN_OPTIONS="halt_on_error=1:exitcode=66" "$dir/ads_stress" "${1:-3000}"
echo "ads_stress: no data race reported"
