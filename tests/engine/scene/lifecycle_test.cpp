/*
 * Checks which hooks a component receives, in what order and in which frame, as objects are
 * created, activated, disabled, destroyed and carried across scene loads. Most tests change the
 * world, step it, and compare the journal of "label:hook" strings that Probe writes; take()
 * empties that journal, so each comparison covers just what happened since the last one. Routines,
 * delayed calls and broadcasts are checked along with the hooks. Later tests add small components
 * that act from inside their own hooks, to show that nested changes keep counts and order right.
 */
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "probe.h"

namespace tf::testing {

// Ties the strings used by call_later, broadcast and call_handler to Probe's methods. A handler
// left out here can't be reached by name, even though the method exists.
TF_COMPONENT_TYPE(Probe) {
  t.field("label", &Probe::label);
  t.field("counter", &Probe::counter);
  t.field("hits", &Probe::hits);
  t.field("target", &Probe::target);
  t.field("buddy", &Probe::buddy);
  t.field("items", &Probe::items);
  t.handler("Tick", &Probe::Tick);
  t.handler("Hit", &Probe::Hit);
  t.handler("UseTarget", &Probe::UseTarget);
  t.handler("UseItem", &Probe::UseItem);
}

class Lifecycle : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    // The journal is shared by the whole process, so notes left by an earlier test would otherwise
    // show up in this one.
    journal().clear();
  }
  std::vector<std::string> take() {
    // Has to be a copy: journal() returns a reference to the vector that the next line empties.
    auto j = journal();
    journal().clear();
    return j;
  }
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, HooksRunInFrameOrder) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  p->physics_notes = true;
  EXPECT_EQ(take(), (V{"p:create", "p:activate"}));
  p->call_later("Tick", 0);
  struct Once {
    static Routine run(Probe* p) {
      p->note("routine0");
      co_await next_frame();
      p->note("routine1");
    }
  };
  p->start_routine(Once::run(p));
  // A routine runs up to its first co_await inside start_routine, so routine0 is noted before any
  // frame.
  EXPECT_EQ(take(), (V{"p:routine0"}));
  // 1/60 s per frame: the first frame has no physics step yet (0.0167 < 0.02).
  step();
  // Within a frame the first-frame hook comes before on_frame, then due delayed calls, then
  // resumed routines, and gui last.
  EXPECT_EQ(take(), (V{"p:first", "p:frame", "p:Tick", "p:routine1", "p:gui"}));
  step();
  // Two frames add up to about 0.0333 s, enough for one physics step of 0.02 s, and it runs ahead
  // of on_frame.
  EXPECT_EQ(take(), (V{"p:physics", "p:frame", "p:gui"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForCreateUntilActivated) {
  SceneObject* o = world->create_object("A");
  o->set_active(false);
  o->add_component<Probe>();
  step();
  EXPECT_TRUE(take().empty());
  o->set_active(true);
  EXPECT_EQ(take(), (V{"p:create", "p:activate"}));
  o->set_active(false);
  o->set_active(true);
  // Create is not repeated: going inactive and back gives just the deactivate and activate pair.
  EXPECT_EQ(take(), (V{"p:deactivate", "p:activate"}));
  step();
  EXPECT_EQ(take(), (V{"p:first", "p:frame", "p:gui"}));
}

TEST_F(Lifecycle, DisabledComponentGetsCreateButNoFrames) {
  SceneObject* o = world->create_object("A");
  // Outside a batch, add_component runs create and activate at once. The batch holds them back, so
  // the component is already disabled when create arrives.
  world->begin_batch();
  auto* p = o->add_component<Probe>();
  p->set_enabled(false);
  world->end_batch();
  step(3);
  EXPECT_EQ(take(), (V{"p:create"}));
  p->set_enabled(true);
  step();
  EXPECT_EQ(take(), (V{"p:activate", "p:first", "p:frame", "p:gui"}));
}

TEST_F(Lifecycle, BatchDefersCreateUntilHierarchyIsComplete) {
  world->begin_batch();
  SceneObject* a = world->create_object("A");
  auto* pa = a->add_component<Probe>();
  pa->label = "a";
  SceneObject* b = world->create_object("B", a);
  auto* pb = b->add_component<Probe>();
  pb->label = "b";
  EXPECT_TRUE(journal().empty());
  world->end_batch();
  // Hooks run component by component, parent first: a gets both of its hooks before b gets create.
  EXPECT_EQ(take(), (V{"a:create", "a:activate", "b:create", "b:activate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
  SceneObject* a = world->create_object("A");
  SceneObject* child = world->create_object("Child", a);
  child->add_component<Probe>()->label = "c";
  Ref<SceneObject> ra(a), rc(child);
  step();
  take();
  world->destroy(a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  // Destroying the parent takes the child along. In its last frame the child still gets frame and
  // gui, and deactivate comes before destroy.
  EXPECT_EQ(take(), (V{"c:frame", "c:gui", "c:deactivate", "c:destroy"}));
}

TEST_F(Lifecycle, DelayedDestroyRunsOnScaledTime) {
  SceneObject* a = world->create_object("A");
  Ref<SceneObject> ra(a);
  // Scaled time reaches 0.4 s, stands still for the second at scale zero, then reaches 0.6 s and
  // passes the 0.5 s delay.
  world->destroy(a, 0.5f);
  step_seconds(0.4);
  EXPECT_TRUE(ra);
  world->set_time_scale(0);
  step_seconds(1.0);
  EXPECT_TRUE(ra);
  world->set_time_scale(1);
  step_seconds(0.2);
  EXPECT_FALSE(ra);
}

TEST_F(Lifecycle, DeactivationStopsRoutinesButDisablingDoesNot) {
  SceneObject* o = world->create_object("A");
  auto* p = o->add_component<Probe>();
  struct Loop {
    static Routine run(Probe* p) {
      for (;;) {
        ++p->counter;
        co_await next_frame();
      }
    }
  };
  p->start_routine(Loop::run(p));
  step(2);
  // One count comes from start_routine itself, which runs to the first co_await, and one from each
  // of the two frames.
  EXPECT_EQ(p->counter, 3);
  p->set_enabled(false);
  step(2);
  EXPECT_EQ(p->counter, 5);
  o->set_active(false);
  step(2);
  EXPECT_EQ(p->counter, 5);
  // Deactivation removes the routine rather than pausing it, so the world holds none afterwards.
  EXPECT_EQ(world->routines().count(), 0u);
}

TEST_F(Lifecycle, KeptAliveObjectsSurviveSceneLoads) {
  world->scenes().add(0, "First", [](World& w) { w.create_object("FirstThing")->add_component<Probe>()->label = "f"; });
  world->scenes().add(1, "Second", [](World& w) { w.create_object("SecondThing"); });
  world->load_scene_now(0);
  SceneObject* keeper = world->create_object("Keeper");
  world->keep_alive(keeper);
  Ref<SceneObject> rk(keeper);
  step();
  take();
  EXPECT_TRUE(world->load_scene("Second"));
  // load_scene only accepts the request here; code later in the same frame still sees the old
  // scene.
  EXPECT_EQ(world->active_scene_name(), "First");  // takes effect at the end of the frame
  step();
  EXPECT_EQ(world->active_scene_name(), "Second");
  EXPECT_TRUE(rk);
  EXPECT_EQ(world->find("FirstThing"), nullptr);
  EXPECT_NE(world->find("SecondThing"), nullptr);
  auto j = take();
  // Neither Keeper nor SecondThing has a probe, so the last note must come from the old scene's
  // probe being destroyed.
  EXPECT_EQ(j.back(), "f:destroy");
  auto op = world->load_scene_async(0);
  // The async load also completes with the next step, and the operation object reports it through
  // done.
  EXPECT_FALSE(op->done);
  step();
  EXPECT_TRUE(op->done);
  EXPECT_EQ(world->active_scene_name(), "First");
  EXPECT_FALSE(world->load_scene("Nowhere"));
}

TEST_F(Lifecycle, BroadcastCallsEveryComponentThatDeclaresTheHandler) {
  SceneObject* o = world->create_object("A");
  auto* p1 = o->add_component<Probe>();
  auto* p2 = o->add_component<Probe>();
  // The return value is the number of components that had the handler, not the sum of anything
  // they did.
  EXPECT_EQ(o->broadcast("Hit", 5), 2);
  EXPECT_EQ(p1->hits, 5);
  EXPECT_EQ(p2->hits, 5);
  EXPECT_EQ(o->broadcast("Nobody"), 0);  // no receiver required
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  o->broadcast("Hit", std::string("7"));  // text converts for the console
  // The text "7" arrives as the number 7, so hits goes from 5 to 12.
  EXPECT_EQ(p1->hits, 12);
}

}  // namespace tf::testing

namespace tf::testing {

// Records, when created, how many of its object's children are active in the hierarchy.
class ChildCounter : public Component {
  TF_COMPONENT(ChildCounter)
 public:
  // Minus one means on_create never ran, which differs from having run and found no active child.
  int seen = -1;
  void on_create() override {
    seen = 0;
    for (SceneObject* ch : object().children()) seen += ch->active_in_hierarchy();
  }
};
TF_COMPONENT_TYPE(ChildCounter) {}

TEST_F(Lifecycle, ActivationUpdatesTheWholeHierarchyBeforeHooksRun) {
  SceneObject* root = world->create_object("Root");
  root->set_active(false);
  auto* counter = root->add_component<ChildCounter>();
  world->create_object("A", root);
  world->create_object("B", root);
  root->set_active(true);
  // Had the root's hook run before A and B were marked active, the count would be below 2.
  EXPECT_EQ(counter->seen, 2);
}

}  // namespace tf::testing

namespace tf::testing {

// Activates `next` when it is activated itself, so activations nest.
class Relay : public Component {
  TF_COMPONENT(Relay)
 public:
  Ref<SceneObject> next;
  int activations = 0;
  void on_activate() override {
    ++activations;
    // The last relay in a chain has an empty next, so get() yields null and the chain ends there.
    if (SceneObject* n = next.get()) n->set_active(true);
  }
};
TF_COMPONENT_TYPE(Relay) { t.field("next", &Relay::next); }

TEST_F(Lifecycle, NestedActivationsEachRunTheirHooks) {
  // A chain of hierarchies, each activating the next from its own activation.
  std::vector<Relay*> relays;
  SceneObject* previous = nullptr;
  for (int i = 0; i < 6; ++i) {
    SceneObject* o = world->create_object("R" + std::to_string(i));
    for (int k = 0; k < 3; ++k) world->create_object("Child", o)->add_component<Relay>();
    o->set_active(false);
    // Added after the object went inactive, so this relay has no activation yet. The children's
    // relays were activated while being built, which is why they are not collected for the check.
    auto* r = o->add_component<Relay>();
    if (previous) previous->get_component<Relay>()->next = o;
    relays.push_back(r);
    previous = o;
  }
  // This single call activates R0, whose hook activates R1, and so on to R5, each inside the one
  // before.
  relays.front()->object().set_active(true);
  for (auto* r : relays) EXPECT_EQ(r->activations, 1);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// Only on_frame of its own: the world learns it has no gui or physics hook and stops calling
// those, while the components around it keep their order through every change.
class FrameOnly : public Component {
  TF_COMPONENT(FrameOnly)
 public:
  std::string label = "f";
  Probe* wake = nullptr;      // activated from this component's frame
  Probe* put_out = nullptr;   // deactivated from it
  void on_frame() override {
    journal().push_back(label + ":frame");
    if (wake) wake->set_enabled(true);
    if (put_out) put_out->set_enabled(false);
    // Cleared after use, so the switch happens in one frame and later frames leave both probes
    // alone.
    wake = put_out = nullptr;
  }
};
TF_COMPONENT_TYPE(FrameOnly) {}

TEST_F(Lifecycle, PerFrameHooksKeepActivationOrderWhileSkippingComponentsWithoutThem) {
  SceneObject* o = world->create_object("A");
  auto probe = [&](const char* label) {
    auto* p = o->add_component<Probe>();
    p->label = label;
    return p;
  };
  Probe* a = probe("a");
  auto* f = o->add_component<FrameOnly>();
  Probe* b = probe("b");
  Probe* c = probe("c");
  // Disabled before any step, so c has had create and activate but still has its first-frame hook
  // to come.
  c->set_enabled(false);
  step(2);
  take();
  // c woken by f's frame joins from the next frame; b put out by it misses its own frame and gui.
  f->wake = c;
  f->put_out = b;
  step();
  EXPECT_EQ(take(), (V{"a:frame", "f:frame", "c:activate", "b:deactivate", "a:gui"}));
  // Back again, b comes after c; f, re-enabled, after both.
  b->set_enabled(true);
  f->set_enabled(false);
  // Re-enabling puts a component at the end of the order, which gives a, c, b, f.
  f->set_enabled(true);
  take();
  step();
  // First-frame hooks run before the on_frame hooks of the whole frame, so c:first leads although
  // a comes earlier. b had its own in an earlier frame and doesn't get it again.
  EXPECT_EQ(take(), (V{"c:first", "a:frame", "c:frame", "b:frame", "f:frame", "a:gui", "c:gui", "b:gui"}));
  // A component added later, and one destroyed, in a long run.
  probe("d");
  world->destroy(a);
  step();
  take();
  step(3);
  // f keeps its place between b and d in the frame pass and is missing from the gui pass, without
  // shifting the others.
  EXPECT_EQ(take(), (V{"c:frame", "b:frame", "f:frame", "d:frame", "c:gui", "b:gui", "d:gui",
                       "c:frame", "b:frame", "f:frame", "d:frame", "c:gui", "b:gui", "d:gui",
                       "c:frame", "b:frame", "f:frame", "d:frame", "c:gui", "b:gui", "d:gui"}));
}

}  // namespace tf::testing
