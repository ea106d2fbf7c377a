// The dynamics world's overrides (see DynamicsWorld in physics_internal.h): unmoved static
// colliders' bounds filed without a full update, predictive contacts only when a body asks for
// them, and the count of changes that rays read.
#include <cstring>

#include "engine/physics/physics_internal.h"

namespace tf {

namespace {

// The broadphase's stage lists, as the broadphase itself keeps them.
void stage_remove(btDbvtProxy* item, btDbvtProxy*& list) {
  if (item->links[0]) item->links[0]->links[1] = item->links[1];
  else list = item->links[1];
  if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

void stage_append(btDbvtProxy* item, btDbvtProxy*& list) {
  item->links[0] = nullptr;
  item->links[1] = list;
  if (list) list->links[0] = item;
  list = item;
}

void remember_bounds(Actor::Bounds& b, const btCollisionObject* o) {
  auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  std::memcpy(b.pose, &o->getWorldTransform(), sizeof b.pose);
  const btVector3& scale = o->getCollisionShape()->getLocalScaling();
  for (int i = 0; i < 3; ++i) {
    b.lo[i] = proxy->m_aabbMin[i];
    b.hi[i] = proxy->m_aabbMax[i];
    b.scale[i] = scale[i];
  }
  b.shape = o->getCollisionShape();
  b.proxy = proxy;
  b.known = true;
}

// The bounds a full update would compute are the ones the broadphase already holds.
bool bounds_unchanged(const Actor::Bounds& b, const btCollisionObject* o) {
  auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
  if (!b.known || b.proxy != proxy || b.shape != o->getCollisionShape()) return false;
  if (std::memcmp(b.pose, &o->getWorldTransform(), sizeof b.pose) != 0) return false;
  const btVector3& scale = o->getCollisionShape()->getLocalScaling();
  for (int i = 0; i < 3; ++i)
    if (b.lo[i] != proxy->m_aabbMin[i] || b.hi[i] != proxy->m_aabbMax[i] || b.scale[i] != scale[i]) return false;
  return true;
}

}  // namespace

int DynamicsWorld::stepSimulation(btScalar step, int max_steps, btScalar fixed_step) {
  ++version;
  const int steps = btDiscreteDynamicsWorld::stepSimulation(step, max_steps, fixed_step);
  ++version;
  return steps;
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  ++version;
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
  ++version;
  btDiscreteDynamicsWorld::removeCollisionObject(o);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  ++version;
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// The library's pass predicts every awake body's motion to make swept contacts for the bodies
// that ask for them, and resets every body's hit fraction. No body of ours asks (none sets a
// swept-motion threshold), so unless one does, only the reset is left.
void DynamicsWorld::createPredictiveContacts(btScalar step) {
  bool swept = false;
  if (getDispatchInfo().m_useContinuous)
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !swept; ++i)
      swept = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
  if (swept) {
    btDiscreteDynamicsWorld::createPredictiveContacts(step);
    return;
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
}

void DynamicsWorld::updateAabbs() {
  auto* bp = static_cast<btDbvtBroadphase*>(getBroadphase());
  static_assert(sizeof(Actor::Bounds::pose) == sizeof(btTransform));
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    auto* a = static_cast<Actor*>(o->getUserPointer());
    const bool is_static = a && keep_static_bounds && o->getBroadphaseHandle() &&
                           (o->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT);
    if (!is_static) {
      updateSingleAabb(o);
      continue;
    }
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    // A proxy in the fixed set would move back to the moving set: the full update does that.
    if (proxy->stage != btDbvtBroadphase::STAGECOUNT && bounds_unchanged(a->bounds, o)) {
      // What the broadphase does for bounds its leaf already contains.
      ++bp->m_updates_call;
      stage_remove(proxy, bp->m_stageRoots[proxy->stage]);
      proxy->stage = bp->m_stageCurrent;
      stage_append(proxy, bp->m_stageRoots[bp->m_stageCurrent]);
      continue;
    }
    updateSingleAabb(o);
    remember_bounds(a->bounds, o);
  }
}

}  // namespace tf
