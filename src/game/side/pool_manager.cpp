/*
 * Keeps one queue of clones per template, keyed by a number derived from the template's handle
 * slot. CreatePool fills a queue once; Reuse then rotates it, moving the front copy to the back
 * and placing it, so with two copies the third call moves the first one again. A pool has to be
 * created before Reuse can serve its identity.
 */
#include "game/side/pool_manager.h"

#include <string>

#include "engine/scene/world.h"
#include "engine/core/log.h"

namespace tf {

TF_COMPONENT_TYPE(PoolManager) {}

int32_t PoolManager::identity(const SceneObject& object) {
  // Handle slots are dense and few (one per live object), far below the top of the range.
  return static_cast<int32_t>(object.handle().index & 0x7fffffffu) + 1;
}

void PoolManager::on_create() {
  if (Instance && Instance.get() != this) {
    log_warning("pool manager: ", describe(), " ignored; the scene already has ", Instance->describe());
    return;
  }
  Instance = this;
}

void PoolManager::on_destroy() {
  // A duplicate that on_create ignored must not clear the reference to the manager in use.
  if (Instance.get() == this) Instance = nullptr;
}

void PoolManager::CreatePool(SceneObject* template_object, int count) {
  if (!template_object) {
    log_warning("pool manager: no template to make a pool of");
    return;
  }
  int32_t id = identity(*template_object);
  if (pools_.count(id)) return;
  // A count of zero or less still leaves an empty queue, for which Reuse returns nullptr without
  // the no-pool warning.
  std::deque<Ref<SceneObject>>& queue = pools_[id];
  for (int i = 0; i < count; ++i) {
    SceneObject* copy = world().clone(*template_object);
    copy->set_active(false);
    queue.emplace_back(copy);
  }
}

SceneObject* PoolManager::Reuse(int32_t id, const Vec3& position, const Quat& rotation) {
  auto it = pools_.find(id);
  if (it == pools_.end()) {
    if (warned_unknown_.insert(id).second) log_warning("pool manager: no pool for identity ", id, "; nothing reused");
    return nullptr;
  }
  std::deque<Ref<SceneObject>>& queue = it->second;
  while (!queue.empty() && (!queue.front() || queue.front()->is_destroy_marked())) {
    queue.pop_front();
    log_warning("pool manager: a copy in the pool of identity ", id, " was destroyed; skipped");
  }
  if (queue.empty()) return nullptr;
  // Copied rather than bound by reference, because pop_front destroys the front element.
  Ref<SceneObject> ref = queue.front();
  queue.pop_front();
  queue.push_back(ref);
  SceneObject* copy = ref.get();
  copy->set_active(true);
  copy->transform().set_position_and_rotation(position, rotation);
  return copy;
}

size_t PoolManager::pool_size(int32_t id) const {
  auto it = pools_.find(id);
  return it == pools_.end() ? 0 : it->second.size();
}

}  // namespace tf
