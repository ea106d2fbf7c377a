#!/usr/bin/env bash
# A copy of each built-in level's file, played with --level-file, is the battle of --level N: for
# seeds 1-3 the result line is byte for byte the one of --level N. The custom battle pays nothing,
# so its store is first given the cash the built-in battle ends with (and another stored level, an
# unlock and a name, which it must neither read nor change): the same line then also says the
# custom battle left the cash where it was, and every progress key is compared before and after.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp"
levels="${TF_LEVELS_DIR:-$(dirname "$0")/../data/levels}"

one() {
  local level=$1 seed=$2 dir="$tmp/$1-$2"
  mkdir -p "$dir/builtin" "$dir/custom"
  cp "$levels/level$(printf %02d "$level").json" "$dir/copy.json"
  local want cash
  want=$("$bin" --headless --autoplay --level "$level" --seed "$seed" --data-dir "$dir/builtin" 2>/dev/null | grep '^result: ')
  cash=$(sed -n 's/.* cash=\([0-9]*\).*/\1/p' <<<"$want")
  printf 'pref set KillPrice int %s\npref set CurrentLevels int %s\npref set UnlockLevels int 4\npref set playerName str Ann\nquit\n' \
    "$cash" $(( (level + 4) % 11 )) > "$dir/set.con"
  printf 'pref list\nquit\n' > "$dir/list.con"
  "$bin" --headless --scene 1 --data-dir "$dir/custom" --exec "$dir/set.con" >/dev/null 2>&1
  "$bin" --headless --scene 1 --data-dir "$dir/custom" --exec "$dir/list.con" 2>/dev/null | grep -v '^keys' > "$dir/before"
  local got
  got=$("$bin" --headless --autoplay --level-file "$dir/copy.json" --seed "$seed" --data-dir "$dir/custom" 2>/dev/null | grep '^result: ')
  # The controls' help, seen once, is no progress: only it may be new.
  "$bin" --headless --scene 1 --data-dir "$dir/custom" --exec "$dir/list.con" 2>/dev/null | grep -v '^keys\|^ControlsHelpSeen' > "$dir/after"
  if [[ -z "$want" || "$want" != "$got" ]]; then
    echo "level $level seed $seed: --level gives '$want', --level-file gives '$got'"
    return 1
  fi
  if ! cmp -s "$dir/before" "$dir/after"; then
    echo "level $level seed $seed: the custom battle changed the store:"; diff "$dir/before" "$dir/after"
    return 1
  fi
  echo "level $level seed $seed: $got"
}
export -f one; export bin tmp levels
for l in $(seq 1 11); do for s in 1 2 3; do echo "$l $s"; done; done | xargs -P 4 -n 2 bash -c 'one "$0" "$1"' > "$tmp/log" 2>&1
status=$?
cat "$tmp/log"
[[ $status -eq 0 && $(grep -c ': result: ' "$tmp/log") -eq 33 ]] || { echo "not every copy played its level's battle"; exit 1; }
