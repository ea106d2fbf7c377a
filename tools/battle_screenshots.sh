#!/usr/bin/env bash
# Screenshots of the battle under a virtual X server: one level per theme, the pause, win and
# fail panels. Writes build/screenshots/*.png. Needs a built build/debug/tankfront (./test).
# The panels' shots skip the intro (it holds the battle for its first 20-odd seconds) and drive
# the garage's first tank, so the battle flow manager is running when they call it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$here/build/debug/tankfront"
out="$here/build/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
shot() {  # shot NAME LEVEL OPTIONS SCRIPT-LINES...
  local name="$1" level="$2" options="$3"; shift 3
  local script="$data/$name.con"
  { echo "frames 40"; printf '%s\n' "$@"; echo "screenshot $out/$name.png"; echo "quit"; } >"$script"
  # shellcheck disable=SC2086  # the options are words
  xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --data-dir "$data/$name" --level "$level" $options \
    --exec "$script" >/dev/null
  echo "$out/$name.png"
}
panels="--skip-intro --tank 1 --seed 7"
shot jungle 2 ""
shot city 6 ""
shot desert 10 ""
shot pause 3 "$panels" "press name:PauseButton" "frames 2"
shot win 1 "$panels" 'broadcast "name:Black Track" ApplyDamage 1000' "frames 2" \
  "broadcast name:Reban ApplyDamage 1000" "frames 2" "broadcast name:Airplane ApplyDamage 1000" "wait 2.2" "frames 2"
shot fail 4 "$panels" 'call "name:Player Scout" PlayerHealth.ShowFailPanel' "frames 2"
