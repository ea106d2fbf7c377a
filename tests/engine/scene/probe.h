/*
 * Hooks and handlers append "label:what" to one process-wide list, so a test can compare the order
 * of events across several probes as plain strings. The list grows until a test clears it.
 */
#pragma once
// A component that records every hook it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace tf::testing {

inline std::vector<std::string>& journal() {
  // A static local of an inline function is one object for the whole program, so each source
  // including this header shares the same journal.
  static std::vector<std::string> j;
  return j;
}

class Probe : public Component {
  TF_COMPONENT(Probe)
 public:
  std::string label = "p";
  int counter = 0;
  int hits = 0;
  bool physics_notes = false;  // physics steps are noisy; journal them only when asked
  Ref<SceneObject> target;
  Ref<Probe> buddy;
  Array<Ref<SceneObject>> items;
  void note(const std::string& what) { journal().push_back(label + ":" + what); }
  void on_create() override { note("create"); }
  void on_activate() override { note("activate"); }
  void on_deactivate() override { note("deactivate"); }
  void on_first_frame() override { note("first"); }
  void on_frame() override { note("frame"); }
  void on_physics_step() override {
    if (physics_notes) note("physics");
  }
  void on_gui() override { note("gui"); }
  void on_destroy() override { note("destroy"); }
  void Tick() { ++counter; note("Tick"); }
  void Hit(int n) { hits += n; note("Hit" + std::to_string(n)); }
  // Followed without a check on purpose of the fault tests: an empty target aborts the handler
  // before anything is noted.
  void UseTarget() { note("target=" + target->name()); }
  void UseItem(int i) { note("item=" + items[i]->name()); }
};

}  // namespace tf::testing
