// Hiding a weapon or returning a pooled object hides every kind of renderer on it, not only
// meshes.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/renderers.h"
#include "game/weapons/weapon_controller_tank.h"
#include "weapons_fixture.h"

namespace tf::testing {
namespace {

using HideRenderers = WeaponsWorld;

// Adds one renderer of each kind to the object and returns those that is_renderer recognises among
// all its components. The pointers are borrowed: the object owns the components, so the list is
// valid only while the object lives.
std::vector<Component*> every_renderer(SceneObject& o) {
  std::vector<Component*> out;
  o.add_component<MeshRenderer>();
  o.add_component<LineRenderer>();
  o.add_component<TrailRenderer>();
  o.add_component<ParticleSystem>();
  for (auto& c : o.components())
    if (is_renderer(*c)) out.push_back(c.get());
  return out;
}

TEST_F(HideRenderers, HidingAWeaponHidesEveryRendererOnItAndItsChildren) {
  SceneObject* weapon = world->create_object("Gun");
  SceneObject* part = world->create_object("Part", weapon);
  auto on_weapon = every_renderer(*weapon);
  auto on_part = every_renderer(*part);
  // One of each kind. If is_renderer missed a kind, the lists would be shorter and the loops below
  // would pass without ever checking it.
  ASSERT_EQ(on_weapon.size(), 4u);
  auto* controller = world->create_object("Tank")->add_component<WeaponControllerTank>();
  controller->HideWeapon(weapon, false);
  // The part was never passed to HideWeapon, so its list shows that the call reaches children too.
  for (auto* list : {&on_weapon, &on_part})
    for (Component* c : *list) EXPECT_FALSE(c->enabled()) << c->type().name();
  controller->HideWeapon(weapon, true);
  for (auto* list : {&on_weapon, &on_part})
    for (Component* c : *list) EXPECT_TRUE(c->enabled()) << c->type().name();
}

TEST_F(HideRenderers, APooledObjectPutBackHidesEveryRendererOfItsOwn) {
  SceneObject* shot = world->create_object("Shot");
  auto own = every_renderer(*shot);
  auto* pooled = shot->add_component<ObjectPoolTank>();
  step();
  // Release and respawn are called directly on the component, with no pool involved, so the
  // renderers must follow these two methods alone.
  pooled->Destroying();
  for (Component* c : own) EXPECT_FALSE(c->enabled()) << c->type().name();
  pooled->OnSpawn(Vec3(0), Vec3(1), Quat(1, 0, 0, 0), nullptr, -1);
  for (Component* c : own) EXPECT_TRUE(c->enabled()) << c->type().name();
}

}  // namespace
}  // namespace tf::testing
