#!/usr/bin/env bash
# tools/install-desktop.sh writes a valid .desktop entry and a PNG icon under the XDG data folder
# (and nothing elsewhere), and --uninstall removes both.
set -u
bin="$1" tmp="$2" top="$3"
rm -rf "$tmp"; mkdir -p "$tmp/home" "$tmp/xdg"
fail() { echo "FAILED: $*"; exit 1; }
run() { env HOME="$tmp/home" XDG_DATA_HOME="$tmp/xdg" TF_DESKTOP_BINARY="$bin" "$top/tools/install-desktop.sh" "$@"; }
run >/dev/null || fail "the installer failed"
entry="$tmp/xdg/applications/tankfront.desktop" icon="$tmp/xdg/icons/hicolor/256x256/apps/tankfront.png"
[[ -f "$entry" ]] || fail "no entry"
grep -qx '\[Desktop Entry\]' "$entry" && grep -qx "Exec=\"$bin\"" "$entry" && grep -qx 'Icon=tankfront' "$entry" ||
  fail "the entry lacks its keys: $(cat "$entry")"
[[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "the icon is not a PNG"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry" || fail "the entry is not valid"; fi
[[ -z "$(find "$tmp/home" -mindepth 1)" ]] || fail "files outside the XDG data folder: $(find "$tmp/home")"
run --uninstall >/dev/null && [[ ! -e "$entry" && ! -e "$icon" ]] || fail "--uninstall left files"
echo "ok"
