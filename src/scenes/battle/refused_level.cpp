/*
 * Handles a level that failed to load: it stores and logs the message, then either quits or builds
 * a small screen in the given world. The screen has its own camera, a canvas with two lines of
 * text, and a button tied to a scene link for the main menu. The stored message can be read back
 * later in the same process.
 */
#include "scenes/battle/refused_level.h"

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/common/scene_link.h"

namespace tf {

namespace {

std::string& last_message() {
  // Lives for the whole process, so the message outlasts the world it was raised in; a later
  // refusal replaces it.
  static std::string message;
  return message;
}

Label* text_line(World& w, SceneObject* parent, const char* name, const std::string& text, float y, float size) {
  auto* l = w.create_object(name, parent)->add_component<Label>();
  l->place({0.5f, 0.5f}, {0, y}, {1200, size * 1.6f});
  l->text = text;
  l->font_size = size;
  return l;
}

}  // namespace

const std::string& refused_level_message() { return last_message(); }

void refuse_level(World& w, const std::string& message) {
  // Stored before the branch below, so it is there for both outcomes.
  last_message() = message;
  log_error("battle: ", message);
  Application& app = application(w);
  if (app.headless() || battle_options().autoplay) {
    // Nobody is there to read a panel: an empty battle would only run to a made-up timeout.
    app.quit(kRefusedLevelExitCode);
    return;
  }
  SceneObject* cam = w.create_object("Main Camera");
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add_component<Camera>();
  c->use_sky_color = false;
  c->clear_color = {0.1f, 0.07f, 0.06f, 1};
  SceneObject* canvas = w.create_object("Canvas");
  canvas->add_component<Canvas>()->stretch();
  text_line(w, canvas, "RefusedTitle", "This level cannot be played", -120, 44);
  text_line(w, canvas, "RefusedMessage", message, -30, 20);
  SceneObject* link = w.create_object("RefusedLevel");
  link->add_component<SceneLink>()->scene = scenes::kMainMenuIndex;
  auto* back = w.create_object("MainMenuButton", canvas)->add_component<Button>();
  back->place({0.5f, 0.5f}, {0, 90}, {360, 84});
  back->text = "Main menu";
  back->font_size = 34;
  // The method and component are given as strings, so renaming either on SceneLink must be
  // repeated here; the compiler won't notice a mismatch.
  back->bind(link, "Open", "SceneLink");
}

}  // namespace tf
