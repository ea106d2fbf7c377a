#pragma once
// PanelEvents: calls handlers by name when its object (a panel) shows and when it hides, so a
// scene can hang its ads or analytics on a panel whatever opens it: a button, a key, the game's
// own code. The first showing counts from the panel's first frame, not from the scene's build.
// also_on_click(): every button of the scene bound to a handler also calls another.
#include <string_view>
#include <vector>

#include "engine/ui/widget.h"

namespace tf {

class PanelEvents : public Component {
  TF_COMPONENT(PanelEvents)
 public:
  // Called, in order, each time the object shows and each time it hides after having shown.
  std::vector<UiBinding> onShown;
  std::vector<UiBinding> onHidden;

  void on_activate() override;
  void on_first_frame() override;
  void on_deactivate() override;

 private:
  bool shown_ = false;
};

// The PanelEvents of the first object named `panel` (inactive ones too), added when it has none;
// null when no object has that name.
PanelEvents* panel_events_on(World& world, std::string_view panel);

// Appends `extra` to the clicks of every button of the world (inactive ones too) that is bound to
// `component`.`handler`, after that binding, so it runs once that handler has. Returns how many
// buttons it reached.
int also_on_click(World& world, std::string_view component, std::string_view handler, const UiBinding& extra);

}  // namespace tf
