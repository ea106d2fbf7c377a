// The sight rays' query (the near part first, the whole ray only when that finds nothing) against
// the plain whole ray, on the busiest level as it plays: the same first hit, every time.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "common/live_battle.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/prefs/prefs.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {

class SightQuery : public LiveBattle {};

TEST_F(SightQuery, NearPartFirstFindsTheWholeRaysFirstHit) {
  Random rnd(11);
  int rays = 0, found_near = 0, misses = 0;
  for (int round = 0; round < 4; ++round) {
    step(90);  // the battle moves on: tanks drive, shots fly, enemies turn
    std::vector<Collider*> colliders = world->find_components<Collider>();
    ASSERT_GT(colliders.size(), 50u);
    for (int n = 0; n < 1000; ++n) {
      // From a point above the ground (or an enemy's place) toward a collider's object, a
      // random point, or a point past the map's edge.
      Collider* from_c = colliders[size_t(rnd.range(0, int(colliders.size()) - 1))];
      Vec3 origin = n % 3 == 0 ? from_c->object().transform().position() + Vec3(0, 1.5f, 0)
                               : Vec3(rnd.range(-100.f, 100.f), rnd.range(0.5f, 12.f), rnd.range(-100.f, 100.f));
      Vec3 aim;
      if (n % 5 == 4) aim = Vec3(rnd.range(-400.f, 400.f), rnd.range(-5.f, 30.f), rnd.range(-400.f, 400.f));
      else aim = colliders[size_t(rnd.range(0, int(colliders.size()) - 1))]->object().transform().position();
      // Some rays stop short of the collider they point at, so the whole ray's far part is needed.
      if (n % 7 == 6) aim = origin + (aim - origin) * 0.5f;
      Vec3 to = aim - origin;
      float d = glm::length(to);
      if (d < 1e-3f) continue;
      Ray ray{origin, to / d};
      RaycastHit plain, near_first, near_only;
      bool hp = raycast(*world, ray, plain);
      bool hn = raycast_expecting(*world, ray, d, near_first);
      ++rays;
      found_near += raycast(*world, ray, near_only, d * 1.01f + 1.f);
      misses += !hp;
      ASSERT_EQ(hn, hp) << "ray " << n << " of round " << round;
      if (!hp) continue;
      ASSERT_EQ(near_first.collider, plain.collider) << near_first.object->path() << " vs " << plain.object->path();
      EXPECT_EQ(near_first.distance, plain.distance);
      EXPECT_EQ(near_first.normal, plain.normal);
    }
  }
  // Both paths ran: most rays end near, some go on to the far part, some hit nothing.
  EXPECT_GT(found_near, rays / 2);
  EXPECT_LT(found_near, rays - misses);
  EXPECT_GT(misses, 0);
}

}  // namespace tf::testing
