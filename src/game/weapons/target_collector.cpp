#include "game/weapons/target_collector.h"

#include "engine/scene/world.h"

namespace tf {

TargetCollector::TargetCollector(World& world, std::string_view tag) : world_(&world) { SetTarget(tag); }

void TargetCollector::SetTarget(std::string_view tag) {
  // The tag index serves the query; the scratch list keeps its capacity between refreshes.
  world_->find_all_with_tag(tag, scratch_);
  Targets.clear();
  Targets.reserve(scratch_.size());
  for (SceneObject* obj : scratch_) Targets.emplace_back(obj);
}

}  // namespace tf
