#!/usr/bin/env bash
# Kills a process writing to the preference store with SIGKILL at random moments, N times
# (default 100), and checks after each kill that no acknowledged write was lost and that the file
# passes SQLite's integrity check. Usage: tools/prefs_crash_trials.sh [N]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/setup.sh"
tf_setup_packages
tf_build debug >/dev/null
mkdir -p "$here/build/debug/tests/tmp"
TF_CRASH_TRIALS="${1:-100}" TF_TEST_TMP="$here/build/debug/tests/tmp" \
  "$here/build/debug/tests/test_engine_prefs" --gtest_filter='PrefCrashTest.*'
