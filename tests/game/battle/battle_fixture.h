#pragma once
// A battle scene in miniature: a GameManager with every array the start-up and the kill table
// index, labels, sounds, panels, and a few enemies with damage receivers.
#include "common/engine_world.h"
#include "engine/audio/sound_source.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"

namespace tf::testing {

class BattleFixture : public EngineWorld {
 protected:
  explicit BattleFixture(unsigned wanted = 0) : EngineWorld(wanted) {}

  SceneObject* make(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
    SceneObject* o = world->create_object(name, parent);
    o->set_active(active);
    return o;
  }
  void fill(Array<Ref<SceneObject>>& list, const std::string& prefix, int n, bool active) {
    for (int i = 0; i < n; ++i) list.push_back(Ref<SceneObject>(make(prefix + std::to_string(i), active)));
  }
  Label* label(const std::string& name) { return make(name)->add_component<Label>(); }

  // Builds the manager for `level` and runs its start-up (one frame).
  GameManager* start_battle(int level) {
    prefs(*world).set_int(keys::CurrentLevels, level);
    world->begin_batch();
    SceneObject* host = make("GameManager");
    gm = host->add_component<GameManager>();
    gm->gamePlayEnvf = make("Gameplay");
    gm->cameraPWL = make("cameraPWL", false);
    fill(gm->Levels, "Level", 11, true);
    fill(gm->Spawnpoint, "Spawn", 11, true);
    for (int i = 0; i < 11; ++i) gm->Spawnpoint[i]->transform().set_position({float(i) * 10, 0, 5});
    fill(gm->Players, "Tank", 10, false);
    fill(gm->PlayerImages, "Avatar", 10, false);
    fill(gm->FlagImages, "Flag", 10, false);
    gm->WinPanel = make("WinPanel", false);
    gm->LoosePanel = make("LoosePanel", false);
    gm->PausePanel = make("PausePanel", false);
    fill(gm->EnemyObj, "BoxSpot", GameManager::kHealthBoxSpotCount, true);
    SceneObject* box = world->create_template("HealthBox");
    box->set_tag(tags::Healthbox);
    gm->Healthbox.push_back(Ref<SceneObject>(box));
    fill(gm->BaseEnemy, "Base", GameManager::kBaseSlotCount, false);
    gm->PlaySound = make("PlaySound", false);
    gm->DieSound = make("DieSound")->add_component<SoundSource>();
    gm->NormalClick = make("Click")->add_component<SoundSource>();
    fill(gm->Image1, "KillImage", 2, true);
    gm->PlayerName = label("PlayerName");
    gm->KillCount.push_back(Ref<Label>(label("KillCount")));
    gm->KillPrice.push_back(Ref<Label>(label("KillPrice")));
    gm->showlevelnumber = label("LevelNumber");
    world->end_batch();
    step();
    return gm;
  }

  // Raises the kill signal as a dying receiver would, then lets the manager see it.
  void kill() {
    DamageManagerTank::Dm = true;
    step();
  }

  GameManager* gm = nullptr;
};

}  // namespace tf::testing
