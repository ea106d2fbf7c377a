#pragma once
// A battle corner with real physics: the player's tank (a kinematic body tagged "Player"), walls,
// missile templates, and helpers that build missile posts, sight rays and soldiers around them.
#include <map>
#include <memory>
#include <string>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/enemies/ray_cast_enemy1.h"
#include "game/enemies/soldiers.h"
#include "game/menus/tank_selection.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/mover_bullet_tank.h"

namespace tf::testing {

// A missile as the posts' templates carry one: flies along its forward axis, goes away on its
// first collision or after `life` seconds, and counts its launches by object name.
class TestMissile : public Component {
  TF_COMPONENT(TestMissile)
 public:
  float speed = 40;
  float life = 4;
  static inline std::map<std::string, int> launched;
  void on_create() override {
    ++launched[object().name()];
    world().destroy(&object(), life);
  }
  void on_physics_step() override {
    if (auto* body = get_component<RigidBody>()) body->set_velocity(transform().forward() * speed);
  }
  void on_collision_begin(const Collision&) override { world().destroy(&object()); }
};

// Counts launches by object name on a template that flies with the game's own missile parts.
class LaunchCounter : public Component {
  TF_COMPONENT(LaunchCounter)
 public:
  void on_create() override { ++TestMissile::launched[object().name()]; }
};

// Sets the time scale to 0 when called by name.
class Pauser : public Component {
  TF_COMPONENT(Pauser)
 public:
  void Pause() { world().set_time_scale(0); }
};

class EnemyScene : public EngineWorld {
 protected:
  EnemyScene() : EngineWorld(modules::Physics) {}
  void SetUp() override {
    EngineWorld::SetUp();
    frame_seconds = 0.02;  // one physics step per frame
    TestMissile::launched.clear();
  }
  void TearDown() override {
    EngineWorld::TearDown();
    TestMissile::launched.clear();
  }

  // The player's tank: a kinematic body with a solid box, tagged "Player".
  SceneObject* make_tank(const Vec3& at, const std::string& name = "PlayerTank") {
    SceneObject* t = world->create_object(name);
    t->set_tag(tags::Player);
    t->transform().set_position(at);
    t->add_component<RigidBody>()->is_kinematic = true;
    t->add_component<BoxCollider>()->size = {3, 2, 4};
    return t;
  }

  SceneObject* make_wall(const Vec3& at, const Vec3& size = {6, 6, 0.5f}) {
    SceneObject* w = world->create_object("Wall");
    w->transform().set_position(at);
    w->add_component<BoxCollider>()->size = size;
    return w;
  }

  // A missile template: tagged "newBullet", on the layer rays ignore (so a post's look passes its
  // own missiles), a body without gravity and a small sphere.
  SceneObject* missile_template(const std::string& name = "Missile", float speed = 40, float life = 4) {
    SceneObject* m = world->create_template(name);
    m->set_tag(tags::newBullet);
    m->set_layer(kIgnoreRaycastLayer);
    m->add_component<RigidBody>()->use_gravity = false;
    m->add_component<SphereCollider>()->radius = 0.3f;
    auto* mover = m->add_component<TestMissile>();
    mover->speed = speed;
    mover->life = life;
    return m;
  }

  // The enemy missile as the battle builds it: the bullet mover and the contact handler that
  // ends it on the player's tank.
  SceneObject* game_missile_template(const std::string& name, float speed = 40) {
    SceneObject* m = world->create_template(name);
    m->set_tag(tags::newBullet);
    m->set_layer(kIgnoreRaycastLayer);
    m->add_component<RigidBody>()->use_gravity = false;
    m->add_component<SphereCollider>()->radius = 0.3f;
    auto* mover = m->add_component<MoverBulletTank>();
    mover->Speed = mover->SpeedMax = speed;
    mover->Lifetime = 4;
    m->add_component<DamageTankF>();
    m->add_component<LaunchCounter>();
    return m;
  }

  // Ten target entries, all the given tank.
  static void aim_all(Array<Ref<SceneObject>>& target, SceneObject* tank) {
    target.clear();
    for (int i = 0; i < 10; ++i) target.push_back(Ref<SceneObject>(tank));
  }

  // A post of class P on a new object (or on `host`), launching from a point 1.5 in front.
  template <typename P>
  P* make_post(const Vec3& at, SceneObject* tank, SceneObject* missile, bool enabled = true,
               SceneObject* host = nullptr) {
    world->begin_batch();
    if (!host) {
      host = world->create_object(P::static_type().name());
      host->transform().set_position(at);
    }
    SceneObject* launch = world->create_object("Launch", host);
    launch->transform().set_local_position({0, 0, 1.5f});
    P* post = host->add_component<P>();
    post->set_enabled(enabled);
    aim_all(post->target, tank);
    post->rocketposition = launch;
    post->MissileFire = missile;
    world->end_batch();
    return post;
  }

  // A sight ray on a child of a new parent named `parent_name`, switching the post on `post_host`.
  RayCastEnemy* make_sight(const std::string& parent_name, const Vec3& at, SceneObject* tank, SceneObject* post_host) {
    world->begin_batch();
    SceneObject* parent = world->create_object(parent_name);
    parent->transform().set_position(at);
    SceneObject* eye = world->create_object("Sight", parent);
    auto* ray = eye->add_component<RayCastEnemy>();
    aim_all(ray->target, tank);
    ray->Lev1Enemy = post_host;
    world->end_batch();
    return ray;
  }

  static int launched(const std::string& name = "Missile") {
    auto it = TestMissile::launched.find(name);
    return it == TestMissile::launched.end() ? 0 : it->second;
  }
};

}  // namespace tf::testing
