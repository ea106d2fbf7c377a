#pragma once
// Button: calls its bound handlers when clicked (pointer down and up inside it, or the console's
// press), if interactable; shows a pressed look while held and plays its click sound.
#include "engine/audio/sound_source.h"
#include "engine/render/texture.h"
#include "engine/ui/widget.h"

namespace tf {

class Button : public Widget {
  TF_COMPONENT(Button)
 public:
  bool interactable = true;
  std::string text;
  float font_size = 26;
  Color text_color{1, 1, 1, 1};
  TexturePtr texture;
  Color normal_color{0.22f, 0.32f, 0.22f, 0.95f};
  Color pressed_color{0.14f, 0.2f, 0.14f, 1};
  Color disabled_color{0.3f, 0.3f, 0.3f, 0.6f};
  std::string click_sound = "click";  // clip name; empty: silent
  // When set, the click plays through this source instead (so disabling it silences clicks).
  Ref<SoundSource> click_source;
  std::vector<UiBinding> on_click;
  // Called when a touch goes down on it and when that touch lets go (inside or not), for
  // hold-to-act controls such as a fire button.
  std::vector<UiBinding> on_down;
  std::vector<UiBinding> on_up;

  // Binds a handler; chainable. An empty component broadcasts to the target's components.
  Button& bind(SceneObject* target, std::string handler, std::string component = {});
  Button& bind(SceneObject* target, std::string handler, std::string component, std::string argument);

  // Clicks it: plays the sound and calls the handlers. False when it is not active, enabled and
  // interactable.
  bool click();
  bool pressed() const { return pressed_ && inside_; }

  void draw(const UiPainter& p) override;
  bool handles_pointer() const override { return true; }
  void pointer_down(Vec2 p) override;
  void pointer_drag(Vec2 p) override;
  void pointer_up(Vec2 p, bool inside) override;
  void on_deactivate() override;

  void Click() { click(); }

 private:
  void call(const std::vector<UiBinding>& list);
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace tf
