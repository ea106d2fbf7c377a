#include "scenes/battle/battle_hud.h"

#include "game/content/game_textures.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/battle/game_manager.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

namespace {

// Shows GameManager::counterDM in a label.
class KillCounter : public Component {
  TF_COMPONENT(KillCounter)
 public:
  void on_frame() override {
    if (shown_ == GameManager::counterDM) return;
    shown_ = GameManager::counterDM;
    if (auto* l = get_component<Label>()) l->text = "Kills " + std::to_string(shown_);
  }

 private:
  int shown_ = -1;
};

template <typename W>
W* widget(World& w, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  SceneObject* o = w.create_object(name, parent);
  W* c = o->add_component<W>();
  c->place(anchor, offset, size);
  return c;
}

Label* text(World& w, SceneObject* parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 offset,
            Vec2 size, float font, TextAlign align = TextAlign::MiddleCenter) {
  Label* l = widget<Label>(w, parent, name, anchor, offset, size);
  l->text = s;
  l->font_size = font;
  l->alignment = align;
  return l;
}

Button* button(World& w, SceneObject* parent, const std::string& name, const std::string& label, Vec2 anchor,
               Vec2 offset, Vec2 size, SceneObject* target, const std::string& handler) {
  Button* b = widget<Button>(w, parent, name, anchor, offset, size);
  b->text = label;
  if (target) b->bind(target, handler, "GameManager");
  return b;
}

SceneObject* panel(World& w, SceneObject* parent, const std::string& name, const std::string& title, Color tint) {
  SceneObject* o = w.create_object(name, parent);
  auto* p = o->add_component<Panel>();
  p->color = {0.02f, 0.03f, 0.05f, 0.55f};
  Image* card = widget<Image>(w, o, name + "Card", {0.5f, 0.5f}, {0, 0}, {560, 420});
  card->color = tint;
  text(w, card->object().parent(), name + "Title", title, {0.5f, 0.5f}, {0, -150}, {520, 70}, 52);
  o->set_active(false);
  return o;
}

// Shows the player's current weapon and its ammunition.
class WeaponReadout : public Component {
  TF_COMPONENT(WeaponReadout)
 public:
  void on_frame() override {
    auto* label = get_component<Label>();
    GameManager* gm = GameManager::instace.get();
    if (!label || !gm || !gm->Players.has(gm->tank())) return;
    SceneObject* tank = gm->Players[gm->tank()].get();
    auto* controller = tank ? tank->get_component<WeaponControllerTank>() : nullptr;
    WeaponLauncherTank* w = controller ? controller->GetCurrentWeapon() : nullptr;
    if (!w) {
      label->text = "";
      return;
    }
    // The text changes only when the weapon, its ammunition or its reload does.
    int key[4] = {static_cast<int>(w->handle().index), w->Ammo, w->AmmoMax, w->Reloading ? 1 : 0};
    if (std::equal(key, key + 4, shown_)) return;
    std::copy(key, key + 4, shown_);
    // Written in place: the label's text keeps its memory from one change to the next.
    std::string& text = label->text;
    text.assign(w->object().name());
    text += "  ";
    if (w->Reloading) {
      text += "reloading";
    } else if (w->InfinityAmmo) {
      text += "inf";
    } else {
      text += std::to_string(w->Ammo);
      text += '/';
      text += std::to_string(w->AmmoMax);
    }
  }

 private:
  int shown_[4] = {-1, -1, -1, -1};
};

}  // namespace

TF_COMPONENT_TYPE(KillCounter) {}
TF_COMPONENT_TYPE(WeaponReadout) {}

void attach_kill_counter(Label* label) {
  if (label) label->object().add_component<KillCounter>();
}

BattleHud build_battle_hud(World& w, SceneObject* gm) {
  BattleHud h;
  h.canvas = w.create_object("Canvas");
  h.canvas->add_component<Canvas>()->stretch();
  h.enemy_bars = w.create_object("EnemyBars", h.canvas);
  h.enemy_bars->add_component<Widget>()->stretch();
  h.enemy_bars->get_component<Widget>()->raycast_target = false;

  h.gameplay = w.create_object("Gameplay", h.canvas);
  auto* gw = h.gameplay->add_component<Widget>();
  gw->stretch();
  gw->raycast_target = false;

  // Bottom-left: the joystick (placed by its own defaults).
  h.joystick = w.create_object("Joystick", h.gameplay);
  h.joystick->add_component<Joystick>();

  // Bottom-right: fire and weapon switch.
  Button* fire = button(w, h.gameplay, "FireButton", "FIRE", {1, 1}, {-130, -120}, {150, 150}, nullptr, "");
  fire->normal_color = {0.65f, 0.15f, 0.1f, 0.85f};
  fire->pressed_color = {0.85f, 0.25f, 0.15f, 1};
  fire->font_size = 32;
  h.fire_button = &fire->object();
  Button* sw = button(w, h.gameplay, "SwitchButton", "SWITCH", {1, 1}, {-290, -80}, {120, 70}, nullptr, "");
  sw->font_size = 22;
  h.switch_button = &sw->object();
  Label* readout = text(w, h.gameplay, "WeaponReadout", "", {1, 1}, {-215, -215}, {320, 34}, 24, TextAlign::MiddleRight);
  readout->object().add_component<WeaponReadout>();

  // Top-left: commander, avatar, flag, health.
  Image* frame = widget<Image>(w, h.gameplay, "ProfileFrame", {0, 0}, {190, 62}, {360, 104});
  frame->color = {0.05f, 0.07f, 0.1f, 0.55f};
  for (int i = 0; i < 10; ++i) {
    Image* a = widget<Image>(w, h.gameplay, "Avatar" + std::to_string(i), {0, 0}, {52, 62}, {80, 80});
    a->texture = avatar_texture(i);
    a->object().set_active(false);
    h.avatars.push_back(Ref<SceneObject>(&a->object()));
    Image* f = widget<Image>(w, h.gameplay, "Flag" + std::to_string(i), {0, 0}, {330, 40}, {54, 36});
    f->texture = flag_texture(i);
    f->object().set_active(false);
    h.flags.push_back(Ref<SceneObject>(&f->object()));
  }
  h.player_name = text(w, h.gameplay, "PlayerName", "", {0, 0}, {200, 40}, {200, 34}, 24, TextAlign::MiddleLeft);
  h.health_bar = widget<Slider>(w, h.gameplay, "HealthBar", {0, 0}, {222, 80}, {250, 22});
  h.health_bar->interactable = false;
  h.health_bar->fill_color = {0.3f, 0.8f, 0.3f, 1};

  // Top centre: level and kills; top right: pause.
  h.level = text(w, h.gameplay, "LevelNumber", "Level : 1", {0.5f, 0}, {0, 30}, {300, 40}, 30);
  h.kills = text(w, h.gameplay, "KillCounter", "Kills 0", {0.5f, 0}, {0, 68}, {300, 34}, 26);
  attach_kill_counter(h.kills);
  Button* pause = button(w, h.gameplay, "PauseButton", "II", {1, 0}, {-50, 50}, {70, 70}, gm, "PauseFn");
  pause->font_size = 30;
  h.pause_button = &pause->object();

  // Top right, below pause: the mini-map (its render target is set by the follow cameras).
  h.minimap = widget<Image>(w, h.gameplay, "MiniMap", {1, 0}, {-130, 190}, {200, 200});
  h.minimap->color = {1, 1, 1, 0.9f};

  // The kill flash: a marker in the middle of the screen for 2.1 s after each kill.
  for (int i = 0; i < 2; ++i) {
    Image* k = widget<Image>(w, h.gameplay, "KillImage" + std::to_string(i), {0.5f, 0.3f},
                             {i == 0 ? -70.f : 70.f, 0}, {90, 90});
    k->texture = lock_on_texture();
    k->color = {1, 0.3f, 0.2f, 0.9f};
    h.kill_images.push_back(Ref<SceneObject>(&k->object()));
  }
  text(w, h.kill_images[0].get(), "KillText", "ENEMY DOWN", {0.5f, 1.4f}, {70, 0}, {300, 40}, 30);

  // Panels.
  h.pause_panel = panel(w, h.canvas, "PausePanel", "Paused", {0.12f, 0.16f, 0.2f, 0.92f});
  button(w, h.pause_panel, "ResumeButton", "Resume", {0.5f, 0.5f}, {0, -40}, {300, 70}, gm, "resumeFn");
  button(w, h.pause_panel, "RestartButton", "Restart", {0.5f, 0.5f}, {0, 45}, {300, 70}, gm, "RestartFn");
  button(w, h.pause_panel, "HomeButton", "Main menu", {0.5f, 0.5f}, {0, 130}, {300, 70}, gm, "HomesFn");

  h.win_panel = panel(w, h.canvas, "WinPanel", "Victory!", {0.1f, 0.22f, 0.12f, 0.92f});
  text(w, h.win_panel, "KillsCaption", "Kills", {0.5f, 0.5f}, {-90, -70}, {160, 40}, 28);
  h.win_kills = text(w, h.win_panel, "KillCount", "0", {0.5f, 0.5f}, {90, -70}, {160, 40}, 34);
  text(w, h.win_panel, "CashCaption", "Cash", {0.5f, 0.5f}, {-90, -20}, {160, 40}, 28);
  h.win_cash = text(w, h.win_panel, "KillPrice", "0", {0.5f, 0.5f}, {90, -20}, {200, 40}, 34);
  button(w, h.win_panel, "NextButton", "Next level", {0.5f, 0.5f}, {0, 60}, {300, 64}, gm, "NextLevel");
  button(w, h.win_panel, "WinRestartButton", "Restart", {0.5f, 0.5f}, {-110, 140}, {200, 60}, gm, "RestartFn");
  button(w, h.win_panel, "WinHomeButton", "Main menu", {0.5f, 0.5f}, {110, 140}, {200, 60}, gm, "HomesFn");

  h.fail_panel = panel(w, h.canvas, "LoosePanel", "Tank destroyed", {0.26f, 0.08f, 0.07f, 0.92f});
  button(w, h.fail_panel, "FailRestartButton", "Try again", {0.5f, 0.5f}, {0, 10}, {300, 70}, gm, "RestartFn");
  button(w, h.fail_panel, "FailHomeButton", "Main menu", {0.5f, 0.5f}, {0, 100}, {300, 70}, gm, "HomesFn");
  return h;
}

}  // namespace tf
