/*
 * Builds the main menu's buttons and panel headers on top of the shared styled builders. Each
 * button gets its handler from the shared builder and its click sound as a further binding on the
 * same menu object; header() goes through button(), so its back button follows the same path.
 */
#include "scenes/main_menu/menu_ui.h"

#include "scenes/common/menu_icons.h"

namespace tf {

MenuButton* MenuUi::button(SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
                           Vec2 offset, Vec2 size, const std::string& handler, ButtonLook look,
                           const char* sound) const {
  MenuButton* b = styled().button(parent, name, label, anchor, offset, size, handler, look);
  // A null `sound` adds no binding, which leaves the button without a click sound.
  if (sound) b->bind(menu, sound, "MainMenu");
  return b;
}

Label* MenuUi::header(SceneObject* panel, const std::string& title, const std::string& back_handler,
                    const std::string& subtitle) const {
  // The row sits below the banner that the top-left corner of the menu keeps for ads.
  MenuButton* back = button(panel, "BackButton", "BACK", {0, 0}, {110, 134}, {170, 62}, back_handler,
                            ButtonLook::Steel, click::Back);
  back->icon = menu_icon("back");
  text(panel, "Title", title, {0, 0}, {226, 124}, {800, 56}, 44, TextAlign::MiddleLeft);
  if (subtitle.empty()) return nullptr;
  return text(panel, "Subtitle", subtitle, {0, 0}, {228, 164}, {800, 30}, 22, TextAlign::MiddleLeft, menu_style::kMuted);
}

}  // namespace tf
