#include "game/weapons/finder_pool_tank.h"

#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(FinderPoolTank) {
  t.field("TargetTypeCount", &FinderPoolTank::TargetTypeCount);
  t.handler("ClearTarget", &FinderPoolTank::ClearTarget);
}

TargetCollector* FinderPoolTank::FindTargetTag(std::string_view tag) {
  auto it = TargetList.find(tag);
  if (it == TargetList.end()) {
    TargetList.try_emplace(std::string(tag), world(), tag);
    return nullptr;
  }
  it->second.IsActive = true;
  return &it->second;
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
