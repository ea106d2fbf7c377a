/*
 * Keeps a bar widget over a tracked object as the camera moves. Activation registers this
 * component as the widget's placer, and layout then calls back with the widget to be sized and
 * positioned. A bar that must not show gets zero size.
 */
#include "scenes/battle/health_bar_follow.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/slider.h"
#include "engine/ui/widget.h"
#include "scenes/battle/battle_feedback.h"

namespace tf {

TF_COMPONENT_TYPE(HealthBarFollow) {
  t.field("target", &HealthBarFollow::target);
  t.field("height", &HealthBarFollow::height);
}

void HealthBarFollow::on_activate() {
  if (Widget* bar = get_component<Widget>()) bar->set_placer(this);
}

void HealthBarFollow::place(Widget& widget) {
  Widget* bar = &widget;
  SceneObject* tgt = target.get();
  Camera* cam = Camera::main(world());
  UiModule* ui = UiModule::of(world());
  if (!cam || !ui) return;
  if (!tgt || !tgt->active_in_hierarchy()) {
    bar->size = {0, 0};
    return;
  }
  Vec3 p = cam->world_to_screen_point(tgt->transform().position() + Vec3(0, height, 0));
  float far = 90;
  if (p.z <= 0.5f || p.z > far) {
    bar->size = {0, 0};
    return;
  }
  Vec2 c = ui->screen_to_canvas({p.x, p.y});
  bar->anchor_min = bar->anchor_max = {0, 0};
  bar->position = c;
  // Depth 40 gives the full 70 by 8; at 20 the ratio of 2 is held to 1.6 (112 by 12.8), and from
  // 80 on it stays at 0.5.
  float s = std::clamp(40.f / p.z, 0.5f, 1.6f);
  bar->size = {70 * s, 8 * s};
  bool changed = false;
  const bool safe = safe_.get(world(), &changed) != 0;
  // Colours are rewritten just when the watch reports a change, not at every placement.
  if (auto* slider = dynamic_cast<Slider*>(bar); slider && changed) {
    slider->fill_color = safe ? kSafeEnemy : Color{0.85f, 0.2f, 0.15f, 1};
    slider->ticks = safe ? 10 : 0;
    slider->outline_color = safe ? Color{1, 1, 1, 0.9f} : Color{0, 0, 0, 0};
  }
}

}  // namespace tf
