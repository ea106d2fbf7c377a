/*
 * Assembles a battle from bare named objects, without models, for the battle components to act on.
 * The parent objects come first, then the manager with its lists and references, then health for
 * the tanks, and last the enemies. The order matters: the health loop walks the tank list filled
 * earlier, and the win labels need the win panel as their parent.
 */
#include "scenes/test_battle/test_battle_scene.h"

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"

namespace tf {

namespace {

// With no parent given, the object stands at the top of the scene.
SceneObject* add(World& w, const std::string& name, bool active = true, SceneObject* parent = nullptr) {
  SceneObject* o = w.create_object(name, parent);
  o->set_active(active);
  return o;
}

// Appends to the list without clearing it and numbers the names from 0, so the 11 levels become
// "Level0" to "Level10".
void fill(World& w, Array<Ref<SceneObject>>& list, const std::string& prefix, int n, bool active,
          SceneObject* parent) {
  for (int i = 0; i < n; ++i) list.push_back(Ref<SceneObject>(add(w, prefix + std::to_string(i), active, parent)));
}

Label* label(World& w, const std::string& name, SceneObject* parent) {
  return add(w, name, true, parent)->add_component<Label>();
}

}  // namespace

void build_test_battle(World& w) {
  SceneObject* camera = add(w, "Main Camera");
  camera->set_tag(tags::MainCamera);
  SceneObject* ui = add(w, "Canvas");
  SceneObject* gameplay = add(w, "Gameplay", true, ui);
  SceneObject* env = add(w, "Environments");
  SceneObject* spawns = add(w, "Spawnpoints");
  SceneObject* tanks = add(w, "Players");
  SceneObject* bases = add(w, "Bases");

  SceneObject* host = add(w, "GameManager");
  auto* gm = host->add_component<GameManager>();
  gm->gamePlayEnvf = gameplay;
  gm->cameraPWL = add(w, "cameraPWL", false);
  // The list sizes follow the ranges the command line takes: 11 levels and 10 tanks.
  fill(w, gm->Levels, "Level", 11, false, env);
  fill(w, gm->Spawnpoint, "Spawn", 11, true, spawns);
  fill(w, gm->Players, "Tank", 10, false, tanks);
  fill(w, gm->PlayerImages, "Avatar", 10, false, ui);
  fill(w, gm->FlagImages, "Flag", 10, false, ui);
  gm->WinPanel = add(w, "WinPanel", false, ui);
  gm->LoosePanel = add(w, "LoosePanel", false, ui);
  gm->PausePanel = add(w, "PausePanel", false, ui);
  fill(w, gm->EnemyObj, "BoxSpot", 12, true, spawns);
  // A template, not an object standing in the scene like the spots above.
  SceneObject* box = w.create_template("HealthBox");
  box->set_tag(tags::Healthbox);
  gm->Healthbox.push_back(Ref<SceneObject>(box));
  fill(w, gm->BaseEnemy, "Base", 22, false, bases);
  gm->PlaySound = add(w, "PlaySound", false);
  gm->DieSound = add(w, "DieSound")->add_component<SoundSource>();
  gm->NormalClick = add(w, "NormalClick")->add_component<SoundSource>();
  fill(w, gm->Image1, "KillImage", 2, false, gameplay);
  gm->PlayerName = label(w, "PlayerName", gameplay);
  // Reads back WinPanel, so that must be set by now.
  gm->KillCount.push_back(Ref<Label>(label(w, "KillCount", gm->WinPanel.get())));
  gm->KillPrice.push_back(Ref<Label>(label(w, "KillPrice", gm->WinPanel.get())));
  gm->showlevelnumber = label(w, "LevelNumber", gameplay);

  // The player's tank carries the health; every garage slot gets one so any countingR works.
  for (long long i = 0; i < static_cast<long long>(gm->Players.size()); ++i) {
    // The tank is inactive from the fill above; its health is set up all the same.
    SceneObject* t = gm->Players[i].get();
    t->set_tag(tags::Player);
    auto* ph = t->add_component<PlayerHealth>();
    ph->PlayerSlider = add(w, "HealthBar" + std::to_string(i), true, gameplay)->add_component<Slider>();
    // The maximum is raised first, so a slider that clamps to its range still takes the full 500.
    ph->PlayerSlider->max_value = 500;
    ph->PlayerSlider->set_value(500);
    // The warning sound and explosion are children of the tank and go with it, while the health
    // bar, joystick and fire button belong to the gameplay interface.
    ph->HealthLowSound = add(w, "HealthLow" + std::to_string(i), false, t);
    ph->DestroyParticles.push_back(Ref<SceneObject>(add(w, "Explosion" + std::to_string(i), false, t)));
    // The list holds the tank itself.
    ph->obj1.push_back(Ref<SceneObject>(t));
    ph->JoyStatic = add(w, "Joystick" + std::to_string(i), false, gameplay);
    ph->FireBtn = add(w, "FireButton" + std::to_string(i), false, gameplay);
  }

  // Three enemies for each base pair, so every level's table can be reached.
  for (int i = 0; i < 6; ++i) {
    SceneObject* e = add(w, "Enemy" + std::to_string(i));
    e->set_tag(tags::Enemy);
    // Spreads the six in a row centred on x = 0, 4 apart: i = 0 gives -10, i = 5 gives 10.
    e->transform().set_position({static_cast<float>(i) * 4 - 10, 0, 30});
    auto* r = e->add_component<DamageManagerTank>();
    r->sd = add(w, "EnemyBar" + std::to_string(i), true, e)->add_component<Slider>();
    r->sd->max_value = 500;
    r->sd->set_value(500);
  }
}

}  // namespace tf
