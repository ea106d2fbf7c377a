#!/usr/bin/env bash
# Runs check_statics.sh on small trees made here: registered statics (also a class template's,
# registered where its classes are made) pass; a static without its line fails and is named.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_statics.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tree() {  # tree DIR: a clean tree
  mkdir -p "$1"/src/game/{battle,enemies} "$1"/src/scenes
  printf 'class Manager {\n  static inline int kills = 0;\n  static inline bool& paused = flag;\n  static constexpr int kMax = 3;\n  static inline const char* name() { return ""; }\n};\nTF_CLASS_STATIC(Scene, Manager::kills, 0);\n' \
    >"$1/src/game/battle/manager.h"
  printf 'template <typename C>\nclass Post {\n  static inline bool firing = false;\n};\n' >"$1/src/game/enemies/post.h"
  printf '#include "game/enemies/post.h"\nclass Post1 : public Post<Post1> {};\nTF_CLASS_STATIC(Scene, Post1::firing, false);\n' \
    >"$1/src/game/enemies/post1.h"
}
failures=0
tree "$tmp/clean"
out=$("$check" "$tmp/clean") || { echo "FAIL clean tree: $out"; failures=1; }
tree "$tmp/fault"
printf 'struct Hud {\n  static inline int shown = 0;\n};\n' >"$tmp/fault/src/scenes/hud.h"
out=$("$check" "$tmp/fault") && { echo "FAIL: an unregistered static passed"; failures=1; }
grep -q 'hud.h:2: shown' <<<"$out" || { echo "FAIL: the fault is not named: $out"; failures=1; }
((failures)) || echo "check_statics catches an unregistered static"
exit $failures
