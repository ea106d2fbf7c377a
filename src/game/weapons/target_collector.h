#pragma once
// TargetCollector: the list of active scene objects that carried one tag at its last refresh.
// Owned by FinderPoolTank's map; entries may have been destroyed since (they then test empty and
// every user skips them).
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace tf {

class SceneObject;
class World;

class TargetCollector {
 public:
  // Lists every active object that carries `tag` at once.
  TargetCollector(World& world, std::string_view tag);
  // Replaces Targets with every active object that now carries `tag`, in scene order.
  void SetTarget(std::string_view tag);

  // The tagged objects at the last refresh, in the order the tag query returned them.
  Array<Ref<SceneObject>> Targets;
  // True when handed out since the last refresh; false at creation.
  bool IsActive = false;

 private:
  World* world_;
  std::vector<SceneObject*> scratch_;
};

}  // namespace tf
