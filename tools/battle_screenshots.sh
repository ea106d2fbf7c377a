#!/usr/bin/env bash
# Screenshots of the battle under a virtual X server: one level per theme, the pause, win and
# fail panels. Writes build/screenshots/*.png. Needs a built build/debug/tankfront (./test).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$here/build/debug/tankfront"
out="$here/build/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shot() {  # shot NAME LEVEL SCRIPT-LINES...
  local name="$1" level="$2"; shift 2
  local script="$data/$name.con"
  { echo "frames 40"; printf '%s\n' "$@"; echo "screenshot $out/$name.png"; echo "quit"; } >"$script"
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --data-dir "$data/$name" --level "$level" --exec "$script" >/dev/null
  echo "$out/$name.png"
}
shot jungle 2
shot city 6
shot desert 10
shot pause 3 "press name:PauseButton" "frames 2"
shot win 1 'broadcast "name:Black Track" ApplyDamage 1000' "frames 2" "broadcast name:Reban ApplyDamage 1000" \
  "frames 2" "broadcast name:Airplane ApplyDamage 1000" "wait 2.2" "frames 2"
shot fail 4 'call "name:Player Scout" PlayerHealth.ShowFailPanel' "frames 2"
