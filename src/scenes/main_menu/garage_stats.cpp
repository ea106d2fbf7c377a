#include "scenes/main_menu/garage_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "game/weapons/chain_damage_tank.h"
#include "game/weapons/damage_base_tank.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/core/tank_models.h"

namespace tf {

namespace {

std::string display_name(const std::string& object_name) {
  if (object_name == "HeavyCannon") return "Heavy cannon";
  if (object_name == "MachineGun") return "Machine gun";
  if (object_name == "MissileRack") return "Missile rack";
  if (object_name == "ChainGun") return "Chain gun";
  return object_name;
}

// Damage of one shot of a projectile template: its damage dealer, or for a chain, its links.
int shot_damage(const SceneObject* projectile) {
  if (!projectile) return 0;
  // A chain multiplies its link count by the damage of one link, so 5 links of 20 make 100. The
  // link's own dealer comes first; the chain's Damage is used when there is no link or no dealer
  // on it.
  if (auto* chain = projectile->get_component_in_children<ChainDamageTank>(true)) {
    const SceneObject* link = chain->ChainObject.get();
    const DamageBaseTank* d = link ? link->get_component_in_children<DamageBaseTank>(true) : nullptr;
    return std::max(chain->NumberChain, 0) * (d ? d->Damage : chain->Damage);
  }
  const DamageBaseTank* d = projectile->get_component_in_children<DamageBaseTank>(true);
  return d ? d->Damage : 0;
}

// How far an explosive shot's blast reaches, in metres; 0 for a shot that damages only what it hits.
float splash_radius(const SceneObject* projectile) {
  const DamageTank* d = projectile ? projectile->get_component_in_children<DamageTank>(true) : nullptr;
  return d && d->Explosive ? d->DamageRadius : 0.f;
}

}  // namespace

float splash_hits(float radius) {
  // Enemies that fight together stand about this far apart; a blast catches the one it hits and,
  // on average, the share of a neighbour its circle covers.
  constexpr float kSpacing = 6;
  return 1 + std::min(radius * radius / (kSpacing * kSpacing), 2.f);
}

float TankStats::strength(float top_speed, int top_armour, int top_firepower) const {
  // A top value of zero gives 0 instead of a division by zero. Half the top armour, the top speed
  // and a quarter of the top firepower make 0.2 + 0.2 + 0.1 = 0.5.
  auto part = [](double v, double top) { return top > 0 ? v / top : 0.0; };
  return static_cast<float>(0.4 * part(armour, top_armour) + 0.2 * part(speed, top_speed) +
                            0.4 * part(firepower, top_firepower));
}

TankStats read_tank_stats(const SceneObject& tank, int index) {
  TankStats s;
  const TankModel& model = kTankModels[static_cast<size_t>(std::clamp(index, 0, 9))];
  s.name = model.name;
  s.speed = model.speed;
  s.armour = model.health;
  double total = 0;
  for (const WeaponLauncherTank* l : tank.get_components_in_children<WeaponLauncherTank>(true)) {
    WeaponStat w;
    w.name = display_name(l->object().name());
    w.damage = shot_damage(l->Missile.get()) * std::max(l->NumBullet, 1);
    w.splash = splash_radius(l->Missile.get());
    // A magazine at the fire rate, then its reload.
    double magazine = std::max(l->AmmoMax, 1);
    double seconds = magazine * std::max(l->FireRate, 0.01f) + std::max(l->ReloadTime, 0.f);
    w.per_second = static_cast<float>(magazine * w.damage * splash_hits(w.splash) / seconds);
    total += w.per_second;
    s.weapons.push_back(w);
  }
  s.firepower = static_cast<int>(std::lround(total));
  return s;
}

}  // namespace tf
