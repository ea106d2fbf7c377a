/*
 * Serves target lists on demand: a request marks its collector active, and the next on_frame
 * refreshes the marked ones and clears the mark. A tag that nobody asks for again keeps its old
 * list and costs no search.
 */
#include "game/weapons/finder_pool_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/weapon_system.h"

namespace tf {

TF_COMPONENT_TYPE(FinderPoolTank) {
  t.field("TargetTypeCount", &FinderPoolTank::TargetTypeCount);
  t.handler("ClearTarget", &FinderPoolTank::ClearTarget);
}

TargetCollector* FinderPoolTank::FindTargetTag(std::string_view tag) {
  // Looks the view up directly; a std::string is built only when a new tag is stored.
  auto it = TargetList.find(tag);
  if (it == TargetList.end()) {
    TargetList.try_emplace(std::string(tag), world(), tag);
    return nullptr;
  }
  it->second.IsActive = true;
  return &it->second;
}

void FinderPoolTank::on_destroy() {
  // Same as an emptied reference for every reader, and no handle outlives the world.
  if (WeaponSystem::Finder.get() == this) WeaponSystem::Finder = nullptr;
}

void FinderPoolTank::ClearTarget() { TargetList.clear(); }

void FinderPoolTank::on_frame() {
  int count = 0;
  for (auto& [tag, collector] : TargetList) {
    if (!collector.IsActive) continue;
    collector.SetTarget(tag);
    collector.IsActive = false;
    ++count;
  }
  if (count > TargetTypeCount) TargetTypeCount = count;
}

}  // namespace tf
