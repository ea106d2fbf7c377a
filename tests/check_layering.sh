#!/usr/bin/env bash
# Keeps the source tree's layers one way. Usage: check_layering.sh TOP (the checkout's root).
#  1. Game, scene and app code reach the platform only through the engine's own headers: no
#     third-party header and no engine backend header.
#  2. Engine folders include only their own level or lower ones, without loops:
#       core -> time -> scene -> physics, render, audio, input, prefs -> ui -> services, platform -> console
#       -> setup
#     Backends may include anything in the engine but setup (which picks them: that would be a
#     loop); only setup (and the backends) include them.
#  3. The engine names no game content outside comments.
#  4. The top layers point one way (app -> scenes -> game -> engine), and the game's own folders
#     include each other without loops (battle may use weapons or the reverse, not both).
#  5. Scene folders do not include each other. scenes/common and scenes/content are shared by the
#     scenes and include no scene folder; every other folder under scenes/ is a scene's (battle,
#     main_menu, ...) and includes only its own folder and the shared ones among the scenes.
#     Files directly in scenes/ (the scene list, the game's statics) may include any.
# Prints every offending line and exits 1; prints "layering ok" otherwise.
set -uo pipefail
top="${1:?usage: check_layering.sh TOP}"
src="$top/src"
failed=0
report() {  # report TITLE LINES
  [[ -z "$2" ]] && return
  echo "$1"
  echo "$2"
  failed=1
}

# Every #include "..." or <...> of the given folders, as FILE:LINE:NAME.
includes() {
  local d
  for d in "$@"; do [[ -d "$d" ]] && grep -rnE --include='*.h' --include='*.cpp' --include='*.hpp' --include='*.inl' \
    '^\s*#\s*include\s*[<"][^>"]+[>"]' "$d"; done |
    sed -E 's/^([^:]+:[0-9]+):\s*#\s*include\s*[<"]([^>"]+)[>"].*/\1:\2/'
}

# ---- 1. game, scenes and app
# Angle brackets: the C++ standard library only (names without a folder or an extension), and the
# two libraries that are parts of their layer's job, each linked privately to that layer alone:
# the level files' JSON reader (scenes) and the command-line parser (app).
outside=$(includes "$src/game" "$src/scenes" "$src/app")
bad=$(echo "$outside" | awk -F: -v src="$src/" '
  NF < 3 { next }
  {
    file = $1; sub("^" src, "", file); name = $3
    if (name ~ /^engine\/backends\//) { print; next }
    if (name ~ /^(engine|game|scenes|app)\//) next
    if (name ~ /^[a-z_0-9]+$/) next
    if (file ~ /^scenes\// && name == "nlohmann/json.hpp") next
    if (file ~ /^app\// && name == "CLI/CLI.hpp") next
    print
  }')
report "game, scene or app code includes a backend or a third-party header:" "$bad"

# ---- 2. engine folders in order
# One awk pass: ranks, then "UNKNOWN", "UP" or "EDGE from to" rows.
engine_rows=$(includes "$src/engine" | awk -F: -v src="$src/" '
  BEGIN {
    n = split("core:0 time:1 scene:2 physics:3 render:3 audio:3 input:3 prefs:3 ui:4 services:5 platform:5 console:6 setup:7 backends:99", kv, " ")
    for (i = 1; i <= n; i++) { split(kv[i], p, ":"); rank[p[1]] = p[2] }
  }
  # The folder a path under src/ belongs to: engine/X/... -> X; engine/setup.* -> setup.
  function folder(path,   rest) {
    rest = path; sub(/^engine\//, "", rest)
    if (rest ~ /^setup\.(h|cpp)$/) return "setup"
    if (rest ~ /\//) { sub(/\/.*/, "", rest); return rest }
    return "(top)"
  }
  NF < 3 || $3 !~ /^engine\// { next }
  {
    row = $1 ":" $2 ":" $3
    path = $1; sub("^" src, "", path)
    from = folder(path); to = folder($3)
    if (from == to) next
    if (!(from in rank)) { print "UNKNOWN " row " (folder \x27" from "\x27)"; next }
    if (!(to in rank)) { print "UNKNOWN " row " (folder \x27" to "\x27)"; next }
    if (from == "backends") { if (to == "setup") print "SETUP " row; next }
    if (to == "backends") { if (from != "setup") print "UP " row " (only setup picks backends)"; next }
    if (rank[to] > rank[from]) { print "UP " row " (" from " includes " to ", a higher folder)"; next }
    print "EDGE " from " " to
  }')
unknown=$(echo "$engine_rows" | sed -n 's/^UNKNOWN //p')
upward=$(echo "$engine_rows" | sed -n 's/^UP //p')
backend_setup=$(echo "$engine_rows" | sed -n 's/^SETUP //p')
edges=$(echo "$engine_rows" | sed -n 's/^EDGE //p')
report "engine files outside the folders' order (give a new folder its place in check_layering.sh):" "$unknown"
report "engine folders include a higher folder:" "$upward"
report "backends include setup (setup picks the backends, so that is a loop):" "$backend_setup"
# Folders of one level may use each other, but not in a loop.
if [[ -n "$edges" ]]; then
  loop=$(echo "$edges" | sort -u | tsort 2>&1 >/dev/null)
  report "engine folders include each other in a loop:" "$loop"
fi

# ---- 3. no game content in the engine
# Comments are blanked (strings kept), so a comment may explain what the game does with a thing.
if [[ -d "$src/engine" ]]; then
  words=$(find "$src/engine" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inl' \) -print0 |
    sort -z | xargs -0 -r perl -0777 -ne '
      my $text = $_;
      $text =~ s{("(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)|//[^\n]*|/\*.*?\*/}{
        defined $1 ? $1 : ("\n" x (() = $& =~ /\n/g))
      }gse;
      my $n = 0;
      for my $line (split /\n/, $text, -1) {
        $n++;
        print "$ARGV:$n: $line\n" if $line =~ /\b(tank|soldier|house|avatar|camouflage)\b/i;
      }')
  report "engine code names game content (tank, soldier, house, avatar, camouflage):" "$words"
fi

# ---- 4. top layers one way, game folders without loops
up=$(includes "$src/engine" "$src/game" "$src/scenes" | awk -F: -v src="$src/" '
  BEGIN { rank["engine"] = 0; rank["game"] = 1; rank["scenes"] = 2; rank["app"] = 3 }
  NF < 3 { next }
  {
    path = $1; sub("^" src, "", path); from = path; sub(/\/.*/, "", from)
    to = $3; if (to !~ /\//) next; sub(/\/.*/, "", to)
    if ((to in rank) && (from in rank) && rank[to] > rank[from]) print $1 ":" $2 ":" $3 " (" from " includes " to ")"
  }')
report "a lower layer includes a higher one:" "$up"
game_edges=$(includes "$src/game" | awk -F: -v src="$src/" '
  NF < 3 || $3 !~ /^game\// { next }
  {
    path = $1; sub("^" src "game/", "", path); from = path; sub(/\/.*/, "", from)
    to = $3; sub(/^game\//, "", to); sub(/\/.*/, "", to)
    if (from != to && path ~ /\//) print from " " to
  }')
if [[ -n "$game_edges" ]]; then
  loop=$(echo "$game_edges" | sort -u | tsort 2>&1 >/dev/null)
  report "game folders include each other in a loop:" "$loop"
fi

# ---- 5. scene folders apart
scene_bad=$(includes "$src/scenes" | awk -F: -v src="$src/" '
  BEGIN { shared["common"] = 1; shared["content"] = 1 }
  NF < 3 || $3 !~ /^scenes\/[^\/]+\// { next }
  {
    path = $1; sub("^" src "scenes/", "", path)
    if (path !~ /\//) next  # the scene list and the statics, directly in scenes/
    from = path; sub(/\/.*/, "", from)
    to = $3; sub(/^scenes\//, "", to); sub(/\/.*/, "", to)
    if (to == from || (to in shared)) next
    print $1 ":" $2 ":" $3 " (" from " includes the scene folder " to ")"
  }')
report "scene folders include another scene's folder (only their own, scenes/common and scenes/content):" "$scene_bad"

((failed)) && exit 1
echo "layering ok"
