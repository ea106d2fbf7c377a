#!/usr/bin/env bash
# Battles in one process print the result lines of separate runs, from the same stored state.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
one() { "$bin" --headless --autoplay --level "$1" --tank "$2" --seed "$3" --max-seconds 25 --data-dir "$tmp/run$1-$2-$3" 2>/dev/null | grep '^result: '; }
printf '# level tank seed\n2 3 11\n1 1 4\n2 3 12\n' >"$tmp/farm.txt"
batch=$("$bin" --headless --batch "$tmp/farm.txt" --max-seconds 25 --data-dir "$tmp/batch" 2>/dev/null | grep '^result: ')
runs=$(one 2 3 11; one 1 1 4; one 2 3 12)
echo "$batch"
[[ -n "$batch" && "$batch" == "$runs" ]] || { echo "--batch differs from separate runs:"; echo "$runs"; exit 1; }
repeat=$("$bin" --headless --autoplay --battles 2 --level 2 --tank 3 --seed 11 --max-seconds 25 --data-dir "$tmp/rep" 2>/dev/null | grep '^result: ')
[[ "$repeat" == "$(one 2 3 11; one 2 3 12)" ]] || { echo "--battles differs from seeds 11 and 12:"; echo "$repeat"; exit 1; }
"$bin" --headless --batch "$tmp/none.txt" >/dev/null 2>"$tmp/err.txt"
[[ $? == 2 ]] && grep -q "cannot be read" "$tmp/err.txt" || { echo "a missing batch file is not a usage error"; exit 1; }
