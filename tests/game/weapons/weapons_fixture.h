#pragma once
// A battle-like headless world for the weapons: physics, input, UI and audio on their null
// backends, the weapon-system object, the camera shaker, a main camera, and helpers that build
// targets which record the damage they receive.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "game/core/damage_pack.h"
#include "game/battle/game_manager.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker_tank.h"
#include "game/weapons/weapon_templates.h"
#include "weapon_scene.h"

namespace tf::testing {

// Records every "ApplyDamage" broadcast its object receives.
class DamageProbe : public Component {
  TF_COMPONENT(DamageProbe)
 public:
  int hits = 0;
  int total = 0;
  Ref<SceneObject> last_owner;
  void ApplyDamage(DamagePack pack) {
    ++hits;
    total += pack.Damage;
    last_owner = pack.Owner.get();
  }
};

class WeaponsWorld : public WeaponScene {
 protected:
  WeaponsWorld() : WeaponScene(modules::Physics | modules::Input | modules::Ui | modules::Audio) {}
  void SetUp() override {
    WeaponScene::SetUp();
    frame_seconds = 0.02;  // one physics step per frame
  }

  // The weapon-system object through the template library's builder, then one frame.
  void weapon_system() {
    SceneObject* obj = weapon_templates::build_weapon_system(*world);
    pool = obj->get_component<ObjectPoolManagerTank>();
    finder = obj->get_component<FinderPoolTank>();
    step();
  }

  // A main camera at `position` looking along +z, carrying the camera shaker.
  Camera* main_camera(const Vec3& position = {0, 2, -10}) {
    SceneObject* o = world->create_object("Main Camera");
    o->set_tag("MainCamera");
    o->transform().set_position(position);
    auto* cam = o->add_component<Camera>();
    weapon_templates::add_camera_shaker(*o);
    return cam;
  }

  // A static box target with a damage probe.
  SceneObject* target(const std::string& name, const Vec3& position, const std::string& tag = "Enemy",
                      const Vec3& size = Vec3(2)) {
    SceneObject* o = world->create_object(name);
    o->set_tag(tag);
    o->transform().set_position(position);
    o->add_component<BoxCollider>()->size = size;
    o->add_component<DamageProbe>();
    return o;
  }
  static DamageProbe* probe(SceneObject* o) { return o->get_component<DamageProbe>(); }

  // Names of the clips played since the last clear.
  std::vector<std::string> clips_played() const {
    std::vector<std::string> out;
    for (const auto& r : audio->played()) out.push_back(r.clip);
    return out;
  }
  int played(const std::string& clip) const {
    int n = 0;
    for (const auto& r : audio->played()) n += r.clip == clip;
    return n;
  }

};

}  // namespace tf::testing
