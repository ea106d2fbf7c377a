#!/usr/bin/env bash
# Runs one console script against the headless game in a fresh data directory.
# A script named *.fail.con must exit 1 and print what its "# expect-output:" line says.
set -u
bin="$1" script="$2" data="$3"
rm -rf "$data"; mkdir -p "$data"
extra=()
opts=$(sed -n 's/^# options: //p' "$script" | head -n1)
[[ -n "$opts" ]] && read -r -a extra <<<"$opts"
out=$("$bin" --headless --seed 1 --data-dir "$data" "${extra[@]}" --exec "$script" 2>&1)
rc=$?
if [[ "$script" == *.fail.con ]]; then
  want=$(sed -n 's/^# expect-output: //p' "$script" | head -n1)
  if [[ $rc -ne 1 ]]; then echo "$out"; echo "expected exit 1, got $rc"; exit 1; fi
  if ! grep -qE -- "$want" <<<"$out"; then echo "$out"; echo "output lacks: $want"; exit 1; fi
  exit 0
fi
if [[ $rc -ne 0 ]]; then echo "$out"; echo "exit $rc"; fi
exit $rc
