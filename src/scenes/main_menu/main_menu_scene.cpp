#include "scenes/main_menu/main_menu_scene.h"

#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/ads/menu_ads_start.h"

namespace tf {

TF_COMPONENT_TYPE(SceneLink) {
  t.field("scene", &SceneLink::scene);
  t.field("delay", &SceneLink::delay);
  t.handler("Open", &SceneLink::Open);
  t.handler("Quit", &SceneLink::Quit);
}

void SceneLink::Open() {
  world().set_time_scale(1);
  world().load_scene(scene);
}

void SceneLink::Quit() { application(world()).quit(0); }

void SceneLink::on_first_frame() {
  if (delay > 0) call_later("Open", delay);
}

namespace {

SceneObject* canvas_with_backdrop(World& w, Color backdrop) {
  SceneObject* cam = w.create_object("Main Camera");
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add_component<Camera>();
  c->use_sky_color = false;
  c->clear_color = backdrop;
  SceneObject* canvas = w.create_object("Canvas");
  canvas->add_component<Canvas>()->stretch();
  return canvas;
}

Label* title(World& w, SceneObject* parent, const std::string& name, const std::string& text, float y, float size) {
  SceneObject* o = w.create_object(name, parent);
  auto* l = o->add_component<Label>();
  l->place({0.5f, 0.5f}, {0, y}, {900, size * 1.6f});
  l->text = text;
  l->font_size = size;
  return l;
}

}  // namespace

void build_main_menu_scene(World& w) {
  SceneObject* canvas = canvas_with_backdrop(w, {0.08f, 0.11f, 0.08f, 1});
  title(w, canvas, "Title", "TANKFRONT", -190, 80);
  int level = progress::nearest_level(prefs(w).get_int(keys::CurrentLevels)).value;
  title(w, canvas, "LevelInfo", "Level " + std::to_string(level + 1) + "    Cash " +
                                    std::to_string(prefs(w).get_int(keys::KillPrice)), -90, 30);
  SceneObject* menu = w.create_object("Menu");
  menu->add_component<MenuAdsStart>();
  auto* start = menu->add_component<SceneLink>();
  start->scene = scenes::kBattleIndex;
  SceneObject* b = w.create_object("StartButton", canvas);
  auto* btn = b->add_component<Button>();
  btn->place({0.5f, 0.5f}, {0, 20}, {360, 84});
  btn->text = "Start battle";
  btn->font_size = 34;
  btn->bind(menu, "Open", "SceneLink");
  SceneObject* q = w.create_object("QuitButton", canvas);
  auto* quit = q->add_component<Button>();
  quit->place({0.5f, 0.5f}, {0, 130}, {260, 64});
  quit->text = "Quit";
  quit->bind(menu, "Quit", "SceneLink");
}

}  // namespace tf
