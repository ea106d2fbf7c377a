/*
 * Adds the rewarded-video button only if a component type with the expected handler is registered.
 * The type is looked up by name, so the menu also builds without the ad header; the component then
 * lives on the button's own object.
 */
#include "scenes/main_menu/video_button.h"

#include "engine/scene/world.h"
#include "scenes/common/menu_icons.h"
#include "scenes/main_menu/menu_ui.h"

#if __has_include("game/ads/extra_codeffff.h")
#include "game/ads/extra_codeffff.h"
#define TF_MENU_HAS_VIDEO_COMPONENT 1
#endif

namespace tf {

namespace {
constexpr const char* kComponent = "ExtraCodeffff";
constexpr const char* kHandler = "watchvideobtnff";

const ComponentType* video_component_type() {
#ifdef TF_MENU_HAS_VIDEO_COMPONENT
  (void)ExtraCodeffff::static_type();  // declares the type before it is looked up by name
#endif
  const ComponentType* type = ComponentType::find(kComponent);
  return type && type->handler(kHandler) ? type : nullptr;
}
}  // namespace

MenuButton* add_video_button(const MenuUi& ui, SceneObject* parent, const char* name, Vec2 anchor, Vec2 offset, Vec2 size) {
  const ComponentType* type = video_component_type();
  if (!type) return nullptr;
  // Created before the button, so a failure here leaves no dead button in the panel.
  std::unique_ptr<Component> component = type->create();
  if (!component) return nullptr;
  MenuButton* b = ui.button(parent, name, "+100 CASH", anchor, offset, size, "", ButtonLook::Normal, click::Open);
  b->subtitle = "Watch a short video";
  b->icon = menu_icon("video");
  b->font_size = 30;
  b->object().add_component(std::move(component));
  // The button was made with an empty handler, so this binding is put in front of the click sound.
  b->on_click.insert(b->on_click.begin(), UiBinding{&b->object(), kComponent, kHandler, "", false});
  return b;
}

}  // namespace tf
