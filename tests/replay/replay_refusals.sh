#!/usr/bin/env bash
# A replay file cut short, with a flipped byte or recorded by another version of the game is
# refused before any battle: the reader's one line naming the file, and exit code 2.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
"$bin" --headless --autoplay --level 1 --tank 2 --seed 4 --skip-intro --data-dir "$tmp/rec" >/dev/null 2>&1
good=$(ls "$tmp"/rec/replays/*.replay 2>/dev/null | head -n 1)
[[ -n "$good" ]] || { echo "no replay written"; exit 1; }
head -c -30 "$good" >"$tmp/cut.replay"
python3 - "$good" "$tmp" <<'PY'
import sys
good, tmp = sys.argv[1], sys.argv[2]
data = bytearray(open(good, 'rb').read())
flipped = bytearray(data)
flipped[len(flipped) // 2] ^= 0x01
open(tmp + '/flipped.replay', 'wb').write(flipped)
# Another version, sealed with a checksum of its own so only the version tells it apart.
text = data.decode()
body = text[:text.rindex('check ')].replace('\nversion ', '\nversion 0.0.0-other', 1)
h = 0xcbf29ce484222325
for b in body.encode():
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
open(tmp + '/other.replay', 'w').write(body + 'check %016x\n' % h)
PY
fail=0
for case in "cut:cut short" "flipped:damaged" "other:recorded by version"; do
  name=${case%%:*} want=${case#*:}
  err=$("$bin" --headless --replay "$tmp/$name.replay" 2>&1 >/dev/null); code=$?
  lines=$(printf '%s\n' "$err" | grep -c .)
  if [[ $code != 2 || $lines != 1 || "$err" != *"$tmp/$name.replay"*"$want"* ]]; then
    echo "$name: exit $code, '$err'"; fail=1
  fi
done
# The untouched file still plays.
"$bin" --headless --replay "$good" 2>/dev/null | grep -q '^result: win' || { echo "the good file did not play"; fail=1; }
exit $fail
