/*
 * Runs lists of bound handlers as a panel is shown or hidden, and lets code attach such handlers
 * to panels and buttons already in a world. shown_ holds back both lists until the first frame,
 * which reports the first showing itself.
 */
#include "game/presentation/panel_events.h"

#include "engine/scene/world.h"
#include "engine/ui/button.h"

namespace tf {

TF_COMPONENT_TYPE(PanelEvents) {
  t.field("onShown", &PanelEvents::onShown);
  t.field("onHidden", &PanelEvents::onHidden);
}

void PanelEvents::on_activate() {
  if (!shown_) return;  // before the first frame: on_first_frame says it
  invoke_bindings(world(), onShown, HandlerArg(), *this);
}

void PanelEvents::on_first_frame() {
  shown_ = true;
  invoke_bindings(world(), onShown, HandlerArg(), *this);
}

void PanelEvents::on_deactivate() {
  // A panel being destroyed does not count as hidden, so onHidden stays silent then.
  if (shown_ && !object().is_destroy_marked()) invoke_bindings(world(), onHidden, HandlerArg(), *this);
}

PanelEvents* panel_events_on(World& world, std::string_view panel) {
  SceneObject* found = nullptr;
  world.for_each_object([&](SceneObject& o) {
    if (!found && o.name() == panel) found = &o;
  });
  if (!found) return nullptr;
  auto* events = found->get_component<PanelEvents>();
  return events ? events : found->add_component<PanelEvents>();
}

int also_on_click(World& world, std::string_view component, std::string_view handler, const UiBinding& extra) {
  int reached = 0;
  for (Button* b : world.find_components<Button>(true)) {
    for (size_t i = 0; i < b->on_click.size(); ++i) {
      const UiBinding& bound = b->on_click[i];
      if (bound.component != component || bound.handler != handler) continue;
      // The insert may move the vector's storage and leave `bound` dangling, so the loop must end
      // here. Stopping also gives a button bound twice just one extra call.
      b->on_click.insert(b->on_click.begin() + static_cast<long>(i) + 1, extra);
      ++reached;
      break;
    }
  }
  return reached;
}

}  // namespace tf
