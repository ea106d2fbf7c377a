#!/usr/bin/env bash
# Runs the windowed smoke test under a virtual X server. Exit 77 (skipped) only when no X
# server can be started here.
set -u
bin="$1" shot="$2"
export TF_SMOKE_SHOT="$shot"
# The X, D-Bus and Mesa libraries behind a window keep allocations to process exit, and their
# JIT frames cannot be named in suppressions; leaks are checked by the headless tests instead.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if ! command -v xvfb-run >/dev/null; then
  echo "SKIPPED: xvfb-run is not installed, so no X server can be started for the windowed test"
  exit 77
fi
out=$(xvfb-run -a -s "-screen 0 1280x720x24" "$bin" 2>&1)
rc=$?
echo "$out"
if [[ $rc -ne 0 ]] && grep -q "Xvfb failed to start" <<<"$out"; then
  echo "SKIPPED: the virtual X server could not be started"
  exit 77
fi
if grep -q "no window could be opened" <<<"$out"; then
  echo "FAILED: an X server ran but the window did not open"
  exit 1
fi
exit $rc
