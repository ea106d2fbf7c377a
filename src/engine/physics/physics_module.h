#pragma once
// PhysicsModule: the physics world (Bullet inside). Once per engine physics step it pushes moved
// objects and changed body fields into the world, steps it by exactly 0.02 s (no sub-steps),
// writes dynamic bodies back to their objects, then delivers the contacts and trigger overlaps
// of that step, begin / stay / end, ordered by the colliders' creation order.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/raycast.h"
#include "engine/scene/module.h"

namespace tf {

class Collider;
class RigidBody;
struct PhysicsWorld;

// What `physics` prints.
struct PhysicsStats {
  size_t bodies = 0;
  size_t colliders = 0;
  size_t contacts = 0;  // touching collider pairs after the last step (triggers included)
  double step_ms = 0;   // the last Bullet step
  double total_ms = 0;  // the last step with syncing and event delivery
  uint64_t steps = 0;
};

class PhysicsModule : public EngineModule {
 public:
  static constexpr float kGravity = -9.81f;
  // Contacts closer than this count as touching.
  static constexpr float kTouchDistance = 0.01f;

  PhysicsModule();
  ~PhysicsModule() override;
  const char* name() const override { return "physics"; }
  void on_attach(World& world) override;
  void on_physics_step(World& world) override;
  void register_commands(CommandHost& console) override;
  void on_shutdown(World& world) override;

  // ---- layers: every pair of layers collides unless switched off
  void set_layers_collide(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;
  // ---- contacts between two given colliders are ignored (until either is deactivated)
  void ignore_collision(Collider* a, Collider* b, bool ignore = true);
  bool is_ignoring(const Collider* a, const Collider* b) const;

  // ---- queries (see raycast.h for the free functions game code calls)
  // Rays test a list of every collision object's broadphase box, four boxes at a time (eight where
  // the processor has the wider registers, lane for lane the same numbers), and take the colliders
  // whose box the ray enters before the best hit so far, nearest first. The list is a copy of the
  // broadphase's leaf boxes, made again at the first ray after the world changed
  // (DynamicsWorld::version counts objects added and removed, bounds updated and steps); each box's
  // entry is the number a walk of the broadphase trees gets for that leaf, so the same colliders are
  // tested. Each collider met is tested exactly: boxes, spheres and capsules (also as compound
  // children) analytically, triangle meshes and heightfields triangle by triangle over the part of
  // the ray inside their bounds (a height-grid ground cell by cell, see height_grid.h), hulls by the
  // library's cast over their own bounds only. Distances are from the ray's origin; ties go to the
  // lower collider id, then the lower triangle. A ray that starts inside a solid collider, or on
  // its surface, passes it.
  // The first hit within `max_distance`.
  bool raycast(const Ray& ray, RaycastHit& hit, float max_distance, uint32_t layer_mask, TriggerHits triggers);
  // The first hit of the whole ray, its part up to `expected_distance` walked first.
  bool raycast_expecting(const Ray& ray, float expected_distance, RaycastHit& hit, uint32_t layer_mask,
                         TriggerHits triggers);
  // Picks one of two walk orders of the same tests, for the paired figures; both give the same
  // first hit. Off: raycast_expecting walks the whole ray at once.
  void set_near_part_first(bool on) { near_part_first_ = on; }
  // Unmoved static colliders' bounds are filed without being recomputed each step (on by
  // default; off recomputes them all, as the library does, for comparison).
  void set_static_bounds_kept(bool on);
  // Rays test every collider's broadphase box in one pass (on by default; off walks the
  // broadphase trees, nearest node first, the node test checking a box's three axes at once: the
  // same hits, for comparison).
  void set_ray_box_list(bool on);
  // The box list is tested eight boxes at a time where the processor can (on by default; off:
  // four at a time, the same boxes, for comparison).
  void set_wide_box_list(bool on);
  // Every hit within `max_distance` into `out`, nearest first.
  void raycast_all(const Ray& ray, float max_distance, uint32_t layer_mask, TriggerHits triggers,
                   std::vector<RaycastHit>& out);
  // The colliders touching the sphere into `out`. A height-grid ground is left out of the
  // library's contact query and tested here: the cells under the sphere's bounds, the middle one
  // first, each triangle with the library's own bounds check and sphere-triangle test on the same
  // inputs (the contact threshold read from a manifold between the two), stopping at the first
  // that touches. The library's pass tests every triangle under the sphere for the same yes or no
  // (set_height_grid_walk(false) gives the ground back to it, for comparisons).
  void overlap_sphere(const Vec3& center, float radius, uint32_t layer_mask, TriggerHits triggers,
                      std::vector<Collider*>& out);

  PhysicsStats stats() const;
  World* world() const { return world_; }

  // ---- used by the components
  void add_collider(Collider* c);
  void remove_collider(Collider* c);
  void refresh_collider(Collider* c);
  void forget_collider(Collider* c);
  void add_body(RigidBody* b);
  void remove_body(RigidBody* b);
  // Applies changed body fields (mass, drag, gravity, frozen axes) at once.
  void apply_body_fields(RigidBody* b);
  // Puts waiting colliders and changed bodies into the world; queries and forces call it.
  void flush();
  // True when the two colliders may touch (layers and ignore pairs).
  bool colliders_may_touch(const Collider* a, const Collider* b) const;
  PhysicsWorld& internals() { return *w_; }

 private:
  void sync_before_step();
  void sync_body_parts(RigidBody* b, bool body_moved);
  bool sync_loose(Collider* c);
  void sync_after_step();
  void gather_contacts();
  void deliver_events();
  // Ends (and reports) every contact of a collider leaving the world.
  void end_contacts_of(Collider* c);
  std::unique_ptr<PhysicsWorld> w_;
  World* world_ = nullptr;
 private:
  bool near_part_first_ = true;
};

}  // namespace tf
