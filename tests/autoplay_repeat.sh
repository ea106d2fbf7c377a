#!/usr/bin/env bash
# Two autoplay battles with the same seed end with the same result line.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
run() { "$bin" --headless --autoplay --level 2 --tank 3 --seed 11 --max-seconds 45 --data-dir "$tmp/$1" 2>/dev/null | grep '^result: '; }
a=$(run a) b=$(run b)
echo "$a"; echo "$b"
[[ -n "$a" && "$a" == "$b" ]] || { echo "result lines differ or are missing"; exit 1; }
