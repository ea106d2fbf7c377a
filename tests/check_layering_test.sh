#!/usr/bin/env bash
# Runs check_layering.sh on small trees made here: a clean one must pass, and each kind of fault
# must fail and name the offending file.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check_layering.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# A tree that keeps every rule, one file per folder that matters.
clean_tree() {
  local t="$1"
  mkdir -p "$t"/src/engine/{core,time,scene,physics,render,ui,services,console,backends/null} "$t"/src/{game/core,scenes,app}
  printf '#pragma once\n#include <string>\n' >"$t/src/engine/core/log.h"
  printf '#include "engine/core/log.h"\n' >"$t/src/engine/time/routine.h"
  printf '#include "engine/time/routine.h"\n' >"$t/src/engine/scene/world.h"
  printf '#include "engine/scene/world.h"\n#include "engine/physics/raycast.h"\n' >"$t/src/engine/render/camera.h"
  printf '#include "engine/scene/world.h"\n' >"$t/src/engine/physics/raycast.h"
  printf '#include "engine/render/camera.h"\n' >"$t/src/engine/ui/widget.h"
  printf '#include "engine/ui/widget.h"\n' >"$t/src/engine/services/device.h"
  printf '#include "engine/services/device.h"\n' >"$t/src/engine/console/console.h"
  printf '#include "engine/render/camera.h"\n#include "engine/console/console.h"\n#include <SDL.h>\n' \
    >"$t/src/engine/backends/null/render_null.h"
  printf '#include "engine/backends/null/render_null.h"\n#include "engine/console/console.h"\n' >"$t/src/engine/setup.cpp"
  # Game words in comments and in names that only contain them are fine.
  printf '// Draws the tank body.\n/* house\n   soldier */\nint tanks = 0; int avatar_count = 1;\n' \
    >"$t/src/engine/render/mesh.cpp"
  printf '#include "engine/scene/world.h"\n#include <vector>\n' >"$t/src/game/core/tags.h"
  mkdir -p "$t"/src/game/{battle,weapons}
  printf '#include "game/core/tags.h"\n' >"$t/src/game/weapons/launcher.h"
  printf '#include "game/weapons/launcher.h"\n' >"$t/src/game/battle/manager.h"
  printf '#include "game/core/tags.h"\n#include <nlohmann/json.hpp>\n' >"$t/src/scenes/level.cpp"
  # Scenes use their own folder and the shared ones; the scene list, directly in scenes/, uses all.
  mkdir -p "$t"/src/scenes/{common,content,battle,main_menu}
  printf '#include "game/core/tags.h"\n#include "scenes/content/palette.h"\n' >"$t/src/scenes/common/backdrop.h"
  printf '#include "engine/scene/world.h"\n' >"$t/src/scenes/content/palette.h"
  printf '#include "scenes/common/backdrop.h"\n' >"$t/src/scenes/battle/battle_scene.h"
  printf '#include "scenes/battle/battle_scene.h"\n#include "scenes/content/palette.h"\n' \
    >"$t/src/scenes/battle/battle_scene.cpp"
  printf '#include "scenes/common/backdrop.h"\n#include "scenes/content/palette.h"\n' >"$t/src/scenes/main_menu/menu.h"
  printf '#include "scenes/battle/battle_scene.h"\n#include "scenes/main_menu/menu.h"\n' >"$t/src/scenes/scene_list.cpp"
  printf '#include "scenes/level.h"\n#include "engine/setup.h"\n#include <CLI/CLI.hpp>\n' >"$t/src/app/app.cpp"
}

# expect NAME WANT_EXIT WANT_TEXT SETUP...: makes a clean tree, applies SETUP, runs the check.
expect() {
  local name="$1" want="$2" text="$3"
  shift 3
  local t="$tmp/$name"
  clean_tree "$t"
  (cd "$t" && eval "$*")
  local out
  out=$("$check" "$t" 2>&1)
  local rc=$?
  if [[ $rc -ne $want ]] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit $rc (wanted $want), output:"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect clean_tree_passes 0 "layering ok" true
expect upward_include_between_engine_folders 1 "src/engine/scene/world.h:2:engine/render/camera.h (scene includes render" \
  'echo "#include \"engine/render/camera.h\"" >>src/engine/scene/world.h'
expect time_includes_scene 1 "time includes scene" \
  'echo "#include \"engine/scene/world.h\"" >>src/engine/time/routine.h'
expect services_includes_console 1 "services includes console" \
  'echo "#include \"engine/console/console.h\"" >>src/engine/services/device.h'
expect module_includes_a_backend 1 "src/engine/ui/widget.h:2:engine/backends/null/render_null.h (only setup picks backends)" \
  'echo "#include \"engine/backends/null/render_null.h\"" >>src/engine/ui/widget.h'
expect folders_of_one_level_in_a_loop 1 "in a loop" \
  'echo "#include \"engine/render/camera.h\"" >>src/engine/physics/raycast.h'
expect engine_folder_outside_the_order 1 "folder 'network'" \
  'mkdir -p src/engine/network && echo "#include \"engine/core/log.h\"" >src/engine/network/http.h'
expect game_includes_a_backend 1 "src/game/core/tags.h:3:engine/backends/null/render_null.h" \
  'echo "#include \"engine/backends/null/render_null.h\"" >>src/game/core/tags.h'
expect scenes_include_a_platform_header 1 "src/scenes/level.cpp:3:SDL.h" \
  'echo "#include <SDL.h>" >>src/scenes/level.cpp'
expect game_includes_a_library_allowed_elsewhere 1 "src/game/core/tags.h:3:nlohmann/json.hpp" \
  'echo "#include <nlohmann/json.hpp>" >>src/game/core/tags.h'
expect app_includes_a_physics_header 1 "src/app/app.cpp:4:btBulletDynamicsCommon.h" \
  'echo "#include <btBulletDynamicsCommon.h>" >>src/app/app.cpp'
expect engine_names_game_content_in_code 1 "src/engine/render/mesh.cpp:5: Mesh* Tank();" \
  'echo "Mesh* Tank();" >>src/engine/render/mesh.cpp'
expect engine_names_game_content_in_a_string 1 "mesh.cpp:5: auto t = find(\"camouflage\");" \
  'echo "auto t = find(\"camouflage\");" >>src/engine/render/mesh.cpp'
expect engine_word_after_a_block_comment_keeps_its_line 1 "mesh.cpp:6:  int SOLDIER = 2;" \
  'printf "/* a\n */ int SOLDIER = 2;\n" >>src/engine/render/mesh.cpp'
expect game_folders_in_a_loop 1 "game folders include each other in a loop" \
  'echo "#include \"game/battle/manager.h\"" >>src/game/weapons/launcher.h'
expect game_includes_a_scene 1 "src/game/core/tags.h:3:scenes/level.h (game includes scenes)" \
  'echo "#include \"scenes/level.h\"" >>src/game/core/tags.h'
expect engine_includes_game 1 "(engine includes game)" \
  'echo "#include \"game/core/tags.h\"" >>src/engine/ui/widget.h'
expect backend_includes_setup 1 "src/engine/backends/null/render_null.h:4:engine/setup.h" \
  'echo "#include \"engine/setup.h\"" >>src/engine/backends/null/render_null.h'
expect scene_includes_another_scene 1 "src/scenes/main_menu/menu.h:3:scenes/battle/battle_scene.h (main_menu includes the scene folder battle)" \
  'echo "#include \"scenes/battle/battle_scene.h\"" >>src/scenes/main_menu/menu.h'
expect a_new_scene_folder_is_a_scene 1 "src/scenes/editor/editor.cpp:1:scenes/main_menu/menu.h (editor includes the scene folder main_menu)" \
  'mkdir -p src/scenes/editor && echo "#include \"scenes/main_menu/menu.h\"" >src/scenes/editor/editor.cpp'
expect shared_scene_folder_includes_a_scene 1 "src/scenes/content/palette.h:2:scenes/battle/battle_scene.h (content includes the scene folder battle)" \
  'echo "#include \"scenes/battle/battle_scene.h\"" >>src/scenes/content/palette.h'

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all layering cases behave"
