#!/usr/bin/env bash
# A short fault-injection sample for ./test: a few generated fault scripts (tests/fault/
# make_fault.sh) against autoplay battles. Fails on a crash, a hang or a sanitizer report.
# Usage: tests/fault/sample.sh BINARY WORKDIR SEED...
set -u
bin="$1" work="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
failed=0
for seed in "$@"; do
  level=$((seed % 11 + 1)) tank=$((seed % 10 + 1))
  dir="$work/$seed"
  mkdir -p "$dir"
  "$here/make_fault.sh" "$seed" "$tank" >"$dir/fault.con"
  cmd=("$bin" --headless --autoplay --level "$level" --tank "$tank" --seed "$seed" --max-seconds 60 --data-dir "$dir"
    --exec "$dir/fault.con")
  timeout --signal=KILL 120 "${cmd[@]}" >"$dir/out.txt" 2>"$dir/err.txt"
  rc=$?
  verdict=ok
  case $rc in
    0 | 3) ;;
    1) grep -qE '^[^ ]+\.con:[0-9]+: ' "$dir/err.txt" || verdict="exit 1" ;;
    137) verdict=hang ;;
    *) verdict="exit $rc" ;;
  esac
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/err.txt" && verdict="sanitizer report"
  echo "seed $seed: $verdict ($(grep -c '^\[error\]' "$dir/err.txt") error lines)"
  if [[ $verdict != ok ]]; then
    failed=1
    cat "$dir/fault.con"
    tail -n 20 "$dir/err.txt"
    echo "repeat: ${cmd[*]}"
  fi
done
exit $failed
