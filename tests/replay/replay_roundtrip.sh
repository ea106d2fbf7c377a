#!/usr/bin/env bash
# Bot battles recorded and played back from their replay files end with the recording's result
# line: two wins on different levels and a loss (the tank parked in front of a missile post by a
# console script, which the playback is given too, as console changes are no part of a replay).
# The loss's replay played without that script ends otherwise, and the playback says so.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
cat >"$tmp/park.con" <<'CON'
frames 3
set "name:Player Scout" PlayerHealth.CurrentHealth 100
set "name:Player Scout" Transform.position -40,2,18
wait 500
CON
fail=0
check() {  # name, playback's extra options, then the recording's options
  local name="$1" extra="$2"; shift 2
  local dir="$tmp/$name"
  local rec play
  rec=$("$bin" --headless --autoplay --data-dir "$dir" "$@" 2>/dev/null | grep '^result: ')
  local file
  file=$(ls "$dir"/replays/*.replay 2>/dev/null | head -n 1)
  [[ -n "$file" ]] || { echo "$name: no replay written"; fail=1; return; }
  # shellcheck disable=SC2086
  play=$("$bin" --headless --replay "$file" $extra 2>/dev/null | grep '^result: ')
  echo "$name: $rec"
  [[ -n "$rec" && "$rec" == "$play" ]] || { echo "$name: the playback ended with '$play'"; fail=1; }
}
check win1 "" --level 1 --tank 1 --seed 7 --skip-intro
check win3 "" --level 3 --tank 4 --seed 5
check loss "--exec $tmp/park.con" --level 1 --tank 1 --seed 2 --skip-intro --exec "$tmp/park.con"
grep -q '^result: loss' <<<"$("$bin" --headless --replay "$(ls "$tmp"/loss/replays/*.replay)" --exec "$tmp/park.con" 2>/dev/null)" ||
  { echo "loss: not a loss"; fail=1; }

out=$("$bin" --headless --replay "$(ls "$tmp"/loss/replays/*.replay)" 2>/dev/null); code=$?
grep -q '^replay: the playback ended differently from the recording (result: loss' <<<"$out" ||
  { echo "a different ending was not reported: $out"; fail=1; }
[[ $code == 1 ]] || { echo "a different ending exits $code, not 1"; fail=1; }
exit $fail
