#!/usr/bin/env bash
# Puts tankfront in the desktop's application menu for this user: a .desktop entry and the
# game's icon (made from its logo by the game itself) under the user's XDG data folder
# ($XDG_DATA_HOME, else ~/.local/share). Builds the Release binary first, as ./play does.
# Usage: tools/install-desktop.sh [--uninstall]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data="${XDG_DATA_HOME:-}"
# The XDG rule: a relative value is ignored.
[[ "$data" == /* ]] || data="${HOME:?HOME is not set}/.local/share"
entry="$data/applications/tankfront.desktop"
icon="$data/icons/hicolor/256x256/apps/tankfront.png"

if [[ "${1:-}" == "--uninstall" ]]; then
  rm -f "$entry" "$icon"
  echo "tankfront: removed $entry and $icon"
  exit 0
fi
[[ $# -eq 0 ]] || { echo "usage: tools/install-desktop.sh [--uninstall]" >&2; exit 2; }

bin="${TF_DESKTOP_BINARY:-}"
if [[ -z "$bin" ]]; then
  source "$here/tools/setup.sh"
  tf_setup_packages
  tf_build release
  bin="$here/build/release/tankfront"
fi
[[ -x "$bin" ]] || { echo "tankfront: no program at $bin" >&2; exit 1; }

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
"$bin" --write-icon "$icon.tmp"
mv -f "$icon.tmp" "$icon"
# Exec keys quote a path with blanks in double quotes, and escape what the format reserves.
quoted=$(printf '%s' "$bin" | sed -e 's/\\/\\\\\\\\/g' -e 's/"/\\\\"/g' -e 's/`/\\\\`/g' -e 's/\$/\\\\$/g')
cat >"$entry.tmp" <<DESKTOP
[Desktop Entry]
Type=Application
Version=1.0
Name=tankfront
GenericName=Tank battle game
Comment=A 3D tank battle across eleven fronts
Exec="$quoted"
Icon=tankfront
Terminal=false
Categories=Game;ActionGame;
Keywords=tank;battle;armour;
StartupNotify=true
DESKTOP
mv -f "$entry.tmp" "$entry"
# Desktops that keep caches of entries and icons are told, when their tools are there.
command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
echo "tankfront: installed $entry and $icon"
