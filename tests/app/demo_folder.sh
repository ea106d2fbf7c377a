#!/usr/bin/env bash
# A bot battle without --data-dir plays in a fresh folder of its own: the player's profile (its
# store file) stays byte for byte as it was, and a home with no profile gets none.
set -u
bin="$1" tmp="$2"
rm -rf "$tmp"; mkdir -p "$tmp/home" "$tmp/empty" "$tmp/tmpdir"
fail() { echo "FAILED: $*"; exit 1; }
profile="$tmp/home/.local/share/tankfront"
# A profile of the player's own: the menu's store with some cash in it.
printf 'pref set KillPrice int 1234\nquit\n' >"$tmp/set.con"
"$bin" --headless --scene 1 --data-dir "$profile" --exec "$tmp/set.con" >/dev/null 2>&1 || fail "cannot make the profile"
sum() { find "$1" -type f -name 'prefs*' -exec sha256sum {} + | sort; }
before=$(sum "$profile")
[[ -n "$before" ]] || fail "no store file in the profile"
play() { env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$1" TMPDIR="$tmp/tmpdir" "$bin" "${@:2}"; }
out=$(play "$tmp/home" 2>"$tmp/err.txt") || fail "the demo ended with $?: $(cat "$tmp/err.txt")"
grep -q '^result: ' <<<"$out" || fail "no result line: $out"
grep -q '^tankfront: demo battle in a fresh folder' "$tmp/err.txt" || fail "the demo does not say where it plays"
[[ "$(sum "$profile")" == "$before" ]] || fail "the profile's store changed"
# A display whose window cannot open makes the run the bot's battle too: it plays elsewhere as well.
# (Trying the display loads the X and D-Bus libraries, which keep allocations to process exit:
# leaks are checked by the headless runs above.)
out=$(env -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$tmp/home" TMPDIR="$tmp/tmpdir" DISPLAY=:65000 SDL_VIDEODRIVER=x11 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$bin" 2>"$tmp/err.txt") || fail "the run without its window ended with $?: $(cat "$tmp/err.txt")"
grep -q '^result: ' <<<"$out" && grep -q 'cannot open a window' "$tmp/err.txt" || fail "no bot battle after the window failed"
[[ "$(sum "$profile")" == "$before" ]] || fail "the battle after a failed window changed the profile"
# A battle cut short keeps its folder for its log, and says so.
play "$tmp/home" --autoplay --level 2 --max-seconds 5 >/dev/null 2>"$tmp/err.txt"
[[ "$(sum "$profile")" == "$before" ]] || fail "--autoplay without --data-dir changed the profile"
grep -q "^tankfront: the demo's folder is kept for its log: $tmp/tmpdir/tankfront-demo-" "$tmp/err.txt" ||
  fail "a timed-out demo does not keep its folder: $(cat "$tmp/err.txt")"
rm -rf "$tmp/tmpdir"/*
# A fresh home: a result, and nothing under it afterwards; the demo's folder is gone too.
play "$tmp/empty" 2>/dev/null | grep -q '^result: ' || fail "no result line in a fresh home"
[[ -z "$(find "$tmp/empty" -mindepth 1)" ]] || fail "the demo left files in the home: $(find "$tmp/empty")"
[[ -z "$(find "$tmp/tmpdir" -mindepth 1)" ]] || fail "the demo's folder is left behind"
echo "ok"
