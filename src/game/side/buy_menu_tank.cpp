/*
 * Runs the shop in two passes that share indexSelected: the gui pass draws the buttons and sets
 * the choice, and the frame pass turns the next press on a surface into a placed tower and clears
 * it. Both go through affordable(), so the price is checked again at placing, not just at
 * choosing. The gui pass also changes the world's shared label style, which is saved once and
 * restored on destruction.
 */
#include "game/side/buy_menu_tank.h"

#include <string>

#include "engine/input/input_module.h"
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/core/log.h"
#include "game/core/identifiers.h"

namespace tf {

TF_COMPONENT_TYPE(BuyMenuTank) {
  t.field("Towers", &BuyMenuTank::Towers);
  t.field("TowersPrice", &BuyMenuTank::TowersPrice);
  t.field("Money", &BuyMenuTank::Money);
  t.field("Score", &BuyMenuTank::Score);
  t.field("indexSelected", &BuyMenuTank::indexSelected);
}

namespace {

constexpr float kRayLength = 100;
constexpr float kStyleFontPx = 25;

// A white pixel, tinted to draw the highlight frame and the greying veil.
const Texture& white_pixel() {
  static const TexturePtr pixel = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
  return *pixel;
}

}  // namespace

// Buttons are 30 pixels high and start 35 apart, which leaves a gap of 5: button 2 starts at y =
// 90.
UiRect BuyMenuTank::button_rect(int i) { return {20, 20 + 35.f * static_cast<float>(i), 150, 30}; }

bool BuyMenuTank::listed(int i) const {
  return Towers.has(i) && Towers[i].get() != nullptr && TowersPrice.has(i);
}

bool BuyMenuTank::affordable(int i) const {
  return listed(i) && TowersPrice[i] >= 0 && Money >= TowersPrice[i];
}

void BuyMenuTank::warn_unlisted(int i) {
  if (!warned_.insert(i).second) return;
  if (!Towers[i].get())
    log_warning("tower shop: tower ", i, " has no template; it gets no button");
  else
    log_warning("tower shop: tower '", Towers[i]->name(), "' has no price; it gets no button");
}

void BuyMenuTank::on_frame() {
  InputModule* in = InputModule::of(world());
  if (!in) return;
  // Once per press, not every frame the key is held (a load is queued only once).
  if (in->key_down("escape")) world().load_scene(scenes::kTowerMenuName);
  if (indexSelected == -1) return;
  // A press that starts on a shop button belongs to the button, never to the ground below it.
  if (in->pointer_down() && !gui::hot_control(world())) {
    if (Camera* cam = Camera::main(world())) {
      RaycastHit hit;
      // A ray that meets nothing within kRayLength leaves the choice standing, so the player can
      // press again.
      if (raycast(world(), cam->screen_point_to_ray(in->pointer_position()), hit, kRayLength)) PlaceTower(hit.point);
    }
  }
  if (in->mouse_button_down(1)) indexSelected = -1;
}

void BuyMenuTank::PlaceTower(const Vec3& position) {
  if (indexSelected == -1) return;
  // A choice that cannot be paid for is kept: nothing is placed or charged, and a later press
  // works once the money suffices.
  if (!affordable(indexSelected)) return;
  const int price = TowersPrice[indexSelected];
  Money -= price;  // price >= 0 and Money >= price: never below zero, never wraps
  // affordable() includes listed(), so the template is known to exist here.
  SceneObject& tower = *Towers[indexSelected].required();
  world().clone(tower, position, tower.transform().rotation());
  indexSelected = -1;
}

void BuyMenuTank::draw_button(int i) {
  const UiRect r = button_rect(i);
  const int price = TowersPrice[i];
  const bool for_sale = price >= 0;
  // Drawn before the button, which then covers all but a 3-pixel border.
  if (i == indexSelected)
    gui::draw_texture(world(), {r.x - 3, r.y - 3, r.w + 6, r.h + 6}, white_pixel(), {1.f, 0.78f, 0.2f, 1});
  std::string text = Towers[i]->name() + (for_sale ? " -" + std::to_string(price) + " $" : " - not for sale");
  bool pressed = gui::button(world(), r, text);
  // The veil only greys the button; the affordable() test on the press is what keeps it from being
  // chosen.
  if (!affordable(i)) gui::draw_texture(world(), r, white_pixel(), {0.08f, 0.08f, 0.1f, 0.6f});
  if (pressed && affordable(i)) indexSelected = i;
}

void BuyMenuTank::on_gui() {
  World& w = world();
  const Screen& screen = w.screen();
  if (indexSelected != -1 && Towers.has(indexSelected) && Towers[indexSelected].get()) {
    if (InputModule* in = InputModule::of(w)) {
      Vec2 p = in->pointer_position();
      // Pointer y counts up from the bottom and gui y down from the top, hence the flip: on a
      // screen 1080 high, a pointer at y 1000 puts the label at 80.
      gui::label(w, {p.x, static_cast<float>(screen.height) - p.y, 200, 50}, Towers[indexSelected]->name());
    }
  }
  for (int i = 0; i < static_cast<int>(Towers.size()); ++i) {
    if (listed(i))
      draw_button(i);
    else
      warn_unlisted(i);
  }
  gui::LabelStyle& style = gui::label_style(w);
  // Saved on the first pass only; a later save would capture the shop's own settings and lose the
  // style to restore.
  if (!style_before_) style_before_ = style;
  style.alignment = TextAlign::UpperRight;
  style.font_px = kStyleFontPx;
  const float right = static_cast<float>(screen.width) - 300;
  gui::label(w, {right, 20, 250, 50}, std::to_string(Money) + " $");
  gui::label(w, {right, 50, 250, 50}, std::to_string(Score) + " Kills");
}

void BuyMenuTank::on_destroy() {
  // Empty when no gui pass ever ran, and then there is nothing to put back.
  if (style_before_) gui::label_style(world()) = *style_before_;
}

}  // namespace tf
