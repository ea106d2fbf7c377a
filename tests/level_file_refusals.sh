#!/usr/bin/env bash
# --level-file: a file the loader refuses ends the run at once, before any battle frame, with the
# loader's message (file, line and column or field) and exit code 2; a level of the player's own
# (no built-in level, its own kill target) is played to its win by the bot and leaves every
# progress key as it was, also when the process is killed with SIGKILL in the middle of it.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
levels="$(dirname "$0")/../data/levels"
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# refused NAME TEXT EXPECTED: the run exits 2, says EXPECTED and starts no battle.
refused() {
  local name=$1 text=$2 expected=$3
  printf '%s' "$text" > "$tmp/$name.json"
  "$bin" --headless --autoplay --level-file "$tmp/$name.json" --data-dir "$tmp/d-$name" >"$tmp/$name.out" 2>"$tmp/$name.err"
  local code=$?
  [[ $code -eq 2 ]] || bad "$name: exit $code, not 2"
  grep -qF "tankfront: --level-file: $tmp/$name.json: $expected" "$tmp/$name.err" || bad "$name: no '$expected' in: $(grep -v '^\[' "$tmp/$name.err")"
  grep -q 'autoplay: playing\|^result:' "$tmp/$name.out" "$tmp/$name.err" && bad "$name: a battle started"
}
good=$(cat "$levels/level01.json")
refused syntax '{"level": 1,
  "theme": "jungle" "terrain": {}}' 'not valid JSON at line 2, column 21'
refused field "${good/\"hp\": 300/\"hp\": -5}" 'enemies[0].hp: must be between 1 and 100000'
refused unknown "${good/\"theme\"/\"tint\": 1, \"theme\"}" 'tint: unknown key "tint" at line 4, column 3'
refused duplicate "${good/\"theme\": \"jungle\"/\"theme\": \"jungle\", \"theme\": \"city\"}" 'theme: duplicate key "theme" at line 4, column 22'
"$bin" --headless --autoplay --level-file "$tmp/none.json" --data-dir "$tmp/d-none" 2>"$tmp/none.err" >/dev/null
[[ $? -eq 2 ]] && grep -qF "$tmp/none.json: cannot be read (no such file)" "$tmp/none.err" || bad "a missing file is not refused by name"

# A level of its own: no built-in level, two kills win it.
python3 - "$levels/level01.json" "$tmp/own.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
del d["level"]
d["name"] = "Two at the ford"
d["kill_target"] = 2
json.dump(d, open(sys.argv[2], "w"), indent=1)
PY
store="$tmp/store"
printf 'pref set KillPrice int 777\npref set CurrentLevels int 6\npref set UnlockLevels int 8\npref set TankPurchase3 int 1\npref set playerName str Ann\nquit\n' > "$tmp/set.con"
printf 'pref list\nquit\n' > "$tmp/list.con"
"$bin" --headless --scene 1 --data-dir "$store" --exec "$tmp/set.con" >/dev/null 2>&1
keys() { "$bin" --headless --scene 1 --data-dir "$store" --exec "$tmp/list.con" 2>/dev/null | grep -v '^keys\|^ControlsHelpSeen'; }
keys > "$tmp/before"
line=$("$bin" --headless --autoplay --level-file "$tmp/own.json" --seed 4 --data-dir "$store" 2>/dev/null | grep '^result: ')
[[ "$line" == "result: win level=1 "*" kills=2 "*" cash=777 "* ]] || bad "the level of its own: '$line'"
keys > "$tmp/after"
cmp -s "$tmp/before" "$tmp/after" || { bad "the custom win changed the store:"; diff "$tmp/before" "$tmp/after"; }

# Killed in the middle of a custom battle (a player's: it runs until stopped).
"$bin" --headless --level-file "$tmp/own.json" --seed 4 --data-dir "$store" >/dev/null 2>&1 &
pid=$!
sleep 1
kill -9 "$pid"; wait "$pid" 2>/dev/null
keys > "$tmp/after-kill"
cmp -s "$tmp/before" "$tmp/after-kill" || { bad "the killed custom battle changed the store:"; diff "$tmp/before" "$tmp/after-kill"; }
[[ $fail -eq 0 ]] && echo "level file refusals and custom battles ok"
exit $fail
