#!/usr/bin/env bash
# Game and scene code reach the platform only through the engine's own headers.
top="$1"
bad=$(grep -rnE '#\s*include\s*[<"](SDL|GL/|AL/|imgui|bullet|btBullet|Bullet|LinearMath|BulletCollision|BulletDynamics|sqlite3|stb_|CLI/)' \
  "$top/src/game" "$top/src/scenes" 2>/dev/null)
if [[ -n "$bad" ]]; then echo "third-party headers included outside the engine:"; echo "$bad"; exit 1; fi
echo "layering ok"
