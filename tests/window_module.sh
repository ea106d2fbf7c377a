#!/usr/bin/env bash
# The game's program must not need the window's libraries (SDL2, GL, GLEW, the GUI library):
# those come with the window module, opened only when a window is wanted; a headless run never
# loads them; a windowed run opens the module, every symbol it needs found in the program.
# Usage: window_module.sh PROGRAM MODULE TMPDIR
set -uo pipefail
bin="$1" module="$2" tmp="$3"
mkdir -p "$tmp"
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }
window_libs='^lib(SDL2|GL|GLEW|GLU|GLX|OpenGL|X11|imgui)[.-]'
bad=$(needed "$bin" | grep -E "$window_libs")
if [[ -n "$bad" ]]; then
  echo "FAILED: $bin needs window libraries: $bad"
  exit 1
fi
# The module does need them (else the check above would prove nothing).
if ! needed "$module" | grep -q '^libSDL2'; then
  echo "FAILED: $module does not need SDL2; is it the window module?"
  exit 1
fi
# One copy of the engine: no function or object the program defines is defined again in the
# module (inline and template code, emitted weak in both, is one copy at run time anyway).
strong() { nm -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u; }
twice=$(comm -12 <(strong "$bin") <(strong "$module") | grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$')
if [[ -n "$twice" ]]; then
  echo "FAILED: the module carries its own copy of these: $(head -n 5 <<<"$twice")"
  exit 1
fi
# A headless run loads none of them.
maps=$(ALSOFT_DRIVERS=null LD_DEBUG=files "$bin" --headless --autoplay --level 1 --seed 1 --max-seconds 0.05 --data-dir "$tmp" 2>&1 >/dev/null | grep -oE 'file=[^ ]+' | sort -u)
loaded=$(echo "$maps" | sed 's/^file=//' | xargs -r -n1 basename | grep -E "$window_libs|tankfront_window")
if [[ -n "$loaded" ]]; then
  echo "FAILED: a headless start loads: $loaded"
  exit 1
fi
# Asked for a window on a display that is not there: the module loads into the game's own program
# (opened with every symbol resolved) and only then does the window fail.
out=$(DISPLAY=:65000 SDL_VIDEODRIVER=x11 ALSOFT_DRIVERS=null "$bin" --autoplay --level 1 --seed 1 --max-seconds 0.05 \
  --data-dir "$tmp" 2>&1)
if ! grep -q "cannot open a window (" <<<"$out" || grep -q "window module" <<<"$out"; then
  echo "$out"
  echo "FAILED: the program did not open its window module"
  exit 1
fi
echo "ok: $(needed "$bin" | wc -l) libraries needed by the program, none of the window's"
