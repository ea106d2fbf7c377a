/*
 * Connects a component to its object and world. Delayed calls and routines are stored in the
 * world, keyed by this component, while handler names are looked up in its type record. Most
 * methods follow world_ or object_ unchecked, so both must be set before they are used.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

Transform& Component::transform() const { return object_->transform(); }

const Time& Component::time() const { return world_->time(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already stored, so a component on an inactive object or a template keeps the new
  // setting without any hook running now.
  if (!object_ || object_->is_template() || !object_->active_in_hierarchy()) return;
  if (on) world_->activate_component(this);
  else world_->deactivate_component(this);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && object_ && object_->active_in_hierarchy() && !destroy_marked_;
}

std::string Component::describe() const {
  return type().name() + " on '" + (object_ ? object_->path() : std::string("?")) + "'";
}

// A period of 0 stands for a single call.
void Component::call_later(std::string_view name, float delay) { call_repeating(name, delay, 0); }

void Component::call_repeating(std::string_view name, float delay, float period) {
  const HandlerInfo* h = type().handler(name);
  if (!h) {
    log_error(describe(), ": no handler '", name, "' to call later");
    return;
  }
  if (h->arg != ArgKind::None) {
    log_error(describe(), ": handler '", name, "' takes an argument and cannot be called later");
    return;
  }
  // Written as a negated test so that NaN, like a negative number, becomes 0.
  if (!(delay >= 0)) delay = 0;
  if (!(period >= 0)) period = 0;
  world_->delayed_.add(this, h, world_->time().time + delay, period, world_->time().frame_count);
}

void Component::cancel_calls(std::string_view name) { world_->delayed_.cancel(this, name); }
void Component::cancel_all_calls() { world_->delayed_.cancel_all(this); }
bool Component::is_call_pending(std::string_view name) const { return world_->delayed_.pending(this, name); }

RoutineId Component::start_routine(Routine routine) {
  // Only the object's state counts here: a disabled component on an active object may still start
  // a routine.
  if (!object_ || !object_->active_in_hierarchy() || destroy_marked_) {
    log_error(describe(), ": a routine cannot start while its object is inactive");
    return {};
  }
  return world_->routines_.start(this, std::move(routine));
}

void Component::stop_routine(RoutineId id) { world_->routines_.stop(id); }
void Component::stop_all_routines() { world_->routines_.stop_all(this); }

bool Component::call_handler(std::string_view name, const HandlerArg& arg) {
  const HandlerInfo* h = type().handler(name);
  if (!h) {
    log_error(describe(), ": no handler '", name, "'");
    return false;
  }
  bool ok = true;
  world_->guarded(this, h->name.c_str(), [&] {
    std::string err = h->call(*this, arg);
    if (!err.empty()) {
      // Set before the throw, which leaves the lambda at once and hands the handler's error text
      // to the world's guard.
      ok = false;
      throw std::runtime_error(err);
    }
  });
  return ok;
}

}  // namespace tf
