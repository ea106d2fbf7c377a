/*
 * Runs a state machine over animation clips and applies the playing clip to the controller's
 * object and its descendants. Each advance() takes at most one transition, moves the clip time,
 * fires the events passed and then poses the tracks. Event handlers may call back into the
 * controller and switch state, so advance() compares the state name after each batch of events and
 * stops when it changed. Activation puts the controller on the render module's animators list, and
 * deactivation or destruction takes it off.
 */
#include "engine/render/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(AnimationController) {
  t.field("states", &AnimationController::states);
  t.field("transitions", &AnimationController::transitions);
  t.field("default_state", &AnimationController::default_state);
  t.field("parameters", &AnimationController::parameters_);
  t.field("state", &AnimationController::current_);
  t.handler("Play", &AnimationController::Play);
}

namespace {

// Values between keys blend linearly, or hold the earlier key (on/off switches).
Vec4 sample(const std::vector<AnimationKey>& keys, float t, bool stepped) {
  // A track without keys yields zeros, which puts a position at the origin, makes a scale zero and
  // switches an Active track's target off.
  if (keys.empty()) return Vec4(0);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t; the two returns above guarantee that it exists and has a
  // predecessor. With keys at 0, 1 and 3 and t = 1.5, b is the key at 3, a the key at 1 and f is
  // 0.25. Unsorted keys would break the search.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimationKey& k) { return v < k.time; });
  const AnimationKey& b = *it;
  const AnimationKey& a = *(it - 1);
  if (stepped) return a.value;
  float span = b.time - a.time;
  float f = span > 0 ? (t - a.time) / span : 1;
  return a.value + (b.value - a.value) * f;
}

bool compare(int a, ConditionOp op, int b) {
  switch (op) {
    case ConditionOp::Equal: return a == b;
    case ConditionOp::NotEqual: return a != b;
    case ConditionOp::Greater: return a > b;
    case ConditionOp::Less: return a < b;
    case ConditionOp::GreaterOrEqual: return a >= b;
    case ConditionOp::LessOrEqual: return a <= b;
  }
  return false;
}

}  // namespace

void AnimationController::add_state(std::string name, AnimationClipPtr clip, float speed) {
  states.push_back({std::move(name), std::move(clip), speed});
}

// Order matters: advance() takes the first transition in the list that applies and whose
// conditions hold.
void AnimationController::add_transition(std::string from, std::string to,
                                         std::vector<AnimationCondition> conditions, float exit_time) {
  transitions.push_back({std::move(from), std::move(to), std::move(conditions), exit_time});
}

int AnimationController::get_integer(const std::string& name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? 0 : it->second;
}

// With duplicate names the first state wins. The pointer leads into the states vector, so adding
// or removing states can invalidate it.
const AnimationState* AnimationController::find_state(const std::string& name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Playing the state that is already current restarts it from time 0. An unknown name leaves the
// current state and its time untouched.
bool AnimationController::play(const std::string& state) {
  const AnimationState* s = find_state(state);
  if (!s) {
    log_error("animation: no state '", state, "' on ", describe());
    return false;
  }
  enter(*s);
  return true;
}

void AnimationController::enter(const AnimationState& s) {
  current_ = s.name;
  state_time_ = 0;
  entered_ = true;
  // Pose the first key at once and fire events at time 0 on the next advance.
  if (s.clip) apply_clip(*s.clip, 0);
  fire_pending_zero_ = true;
}

bool AnimationController::conditions_hold(const AnimationTransition& t) const {
  for (const auto& c : t.conditions)
    if (!compare(get_integer(c.parameter), c.op, c.value)) return false;
  // A negative exit_time means no waiting. With exit_time 0.5 and a clip of length 2 the
  // transition opens at 1 second; the small tolerance absorbs float rounding. A state without a
  // clip counts as length 0, so it never has to wait.
  if (t.exit_time >= 0) {
    const AnimationState* s = find_state(current_);
    float length = s && s->clip ? s->clip->length : 0;
    if (state_time_ + 1e-6f < t.exit_time * length) return false;
  }
  return true;
}

void AnimationController::advance(float dt) {
  if (!entered_) {
    const std::string& first = !default_state.empty() ? default_state : (states.empty() ? "" : states[0].name);
    // With nothing to enter, entered_ stays false and the next advance looks again, so states may
    // be added later.
    if (first.empty()) return;
    if (!play(first)) return;
  }
  // Transitions are tested against the time reached by the previous advance, before dt is added. A
  // state entered just above is tested too, so it can be left within the same call.
  for (const auto& t : transitions) {
    bool any = t.from.empty() || t.from == "*";
    // A transition that names the current state as its source may lead back to that state and
    // restart it; a wildcard one may not, or it would restart the state on every frame its
    // conditions hold.
    if ((any && t.to != current_) || t.from == current_) {
      if (conditions_hold(t)) {
        if (!play(t.to)) return;
        break;
      }
    }
  }
  const AnimationState* s = find_state(current_);
  if (!s || !s->clip) return;
  AnimationClipPtr clip_ptr = s->clip;  // held: events may change the states
  const AnimationClip& clip = *clip_ptr;
  // The minimum keeps the loop below finite: with a length of 0, subtracting it would never bring
  // the time down.
  float length = std::max(clip.length, 1e-4f);
  float from = state_time_;
  float to = state_time_ + dt * s->speed;
  std::string state_before = current_;
  if (fire_pending_zero_) {
    fire_pending_zero_ = false;
    // Starting from -1 includes events at time 0, which the half-open range would otherwise skip.
    // Moving from up to the end of this range keeps the calls below from firing the same events
    // twice.
    fire_events(clip, -1, std::min(to, length));
    if (current_ != state_before) return;  // an event switched state
    from = std::min(to, length);
  }
  if (clip.loop) {
    // Each lap fires the rest of the clip, then the events at time 0 of the next lap. With length
    // 1, from 0.9 and to 2.2, the ranges are (0.9, 1], time 0, (0, 1], time 0 and finally (0,
    // 0.2].
    while (to > length) {
      fire_events(clip, from, length);
      if (current_ != state_before) return;
      from = 0;
      to -= length;
      fire_events(clip, -1, 0);
      if (current_ != state_before) return;
    }
    state_time_ = to;
  } else {
    // A clip that does not loop stays at its end, where from equals the new time and no event
    // fires again.
    state_time_ = std::min(to, length);
  }
  fire_events(clip, from, state_time_);
  // The new state has already posed its first key, and applying the old clip now would overwrite
  // that pose.
  if (current_ != state_before) return;
  apply_clip(clip, state_time_);
}

void AnimationController::fire_events(const AnimationClip& clip, float from, float to) {
  // Events in (from, to]; copies, since handlers may change the controller.
  std::vector<std::string> due;
  // Excluding from and including to makes an event on the border of two frames fire once. Handlers
  // run in the order of the clip's event list, not by time, and all those due run even if one of
  // them switches state.
  for (const auto& e : clip.events)
    if (e.time > from && e.time <= to) due.push_back(e.handler);
  for (const auto& h : due) call_event(h);
}

void AnimationController::call_event(const std::string& handler) {
  // Refs first: a handler may add or destroy components while we call.
  std::vector<Ref<Component>> receivers;
  for (auto& c : object().components())
    if (c->type().handler(handler)) receivers.emplace_back(c.get());
  bool called = false;
  for (auto& r : receivers)
    if (Component* c = r.get()) {
      c->call_handler(handler);
      called = true;
    }
  if (!called) log_error("animation event '", handler, "': no component on ", object().path(), " declares it");
}

void AnimationController::apply_clip(const AnimationClip& clip, float t) {
  for (const auto& track : clip.tracks) {
    SceneObject* target = track.path.empty() ? &object() : object().find_child(track.path);
    // A path that finds no object is skipped without a message; the other tracks still apply.
    if (!target) continue;
    Vec4 v = sample(track.keys, t, track.property == TrackProperty::Active);
    switch (track.property) {
      case TrackProperty::Position: target->transform().set_local_position(Vec3(v)); break;
      case TrackProperty::EulerAngles: target->transform().set_local_euler_angles(Vec3(v)); break;
      case TrackProperty::Scale: target->transform().set_local_scale(Vec3(v)); break;
      case TrackProperty::Active:
        // An Active track never switches the controller's own object. Elsewhere set_active is
        // called only on a real change, and exactly 0.5 counts as off.
        if (target != &object() && target->active_self() != (v.x > 0.5f)) target->set_active(v.x > 0.5f);
        break;
      case TrackProperty::Tint:
        for (MeshRenderer* r : target->get_components<MeshRenderer>()) r->tint = {v.x, v.y, v.z, v.w};
        break;
    }
  }
}

void AnimationController::on_activate() {
  if (auto* m = RenderModule::of(world())) {
    RenderModule::add_to(m->animators, this);
    registered_ = true;
  }
}

// registered_ makes a second call harmless, which the destructor relies on: after a normal
// deactivation it returns before touching the world.
void AnimationController::on_deactivate() {
  if (!registered_) return;
  registered_ = false;
  if (auto* m = RenderModule::of(world())) RenderModule::remove_from(m->animators, this);
}

AnimationController::~AnimationController() { on_deactivate(); }

}  // namespace tf
