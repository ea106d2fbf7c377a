#include "scenes/battle/battle_hud.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/platform/ad_services.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "game/battle/game_manager.h"
#include "game/content/game_textures.h"
#include "game/core/identifiers.h"
#include "game/editor/play_test.h"
#include "game/core/progress_math.h"
#include "game/core/tank_models.h"
#include "game/player/desktop_controls.h"
#include "game/player/fire_loading_code_f.h"
#include "game/player/reload_fire_lock.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "scenes/battle/battle_feedback.h"
#include "scenes/common/ad_visibility.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/setting_watch.h"
#include "scenes/common/settings_screen.h"
#include "scenes/common/styled_ui.h"

namespace tf {

namespace {

// A panel card's places: its middle, and the middle of its top edge.
constexpr Vec2 kMiddle{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 0};
// How far the commander card and the joystick grow with the interface scale.
constexpr float kCardScale = 1.35f, kJoystickScale = 1.6f;

// "k / n", n the win count of the stored level's row of the kill table; "k" without a row.
std::string kills_of(int kills, int stored_level) {
  std::string s = std::to_string(kills);
  if (const GameManager::KillRow* row = GameManager::kill_row(stored_level)) s += " / " + std::to_string(row->win_count);
  return s;
}

// "m:ss".
std::string clock_text(double seconds) {
  int s = static_cast<int>(seconds);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

// What most likely destroyed the tank, by what the nearest enemy at the last hit was.
std::string cause_text(const BattleFeedback* fb) {
  WreckKind kind;
  if (!fb || !fb->last_hit_by(kind)) return "Destroyed in battle";
  switch (kind) {
    case WreckKind::Tank: return "Destroyed by an enemy tank";
    case WreckKind::Post: return "Destroyed by a missile post";
    case WreckKind::Base: return "Destroyed by the enemy base";
    case WreckKind::Soldier: return "Destroyed by enemy infantry";
    case WreckKind::Aircraft: return "Destroyed by an aircraft";
  }
  return "Destroyed in battle";
}

// Fills a panel's figures as it comes up: the level, the kills, the battle's time, the tank and
// what destroyed it (each label only where the panel has one).
class PanelReadout : public Component {
  TF_COMPONENT(PanelReadout)
 public:
  int stored_level = 0;  // as the battle's build read it
  std::string level_prefix;  // before the level's number
  Ref<Label> level, kills, time, tank, cause;
  void on_activate() override {
    GameManager* gm = GameManager::instace.get();
    BattleFeedback* fb = BattleFeedback::instance.get();
    if (Label* l = level.get()) l->text = level_prefix + std::to_string((gm ? gm->level() : 0) + 1);
    if (Label* l = kills.get()) l->text = kills_of(GameManager::counterDM, stored_level);
    if (Label* l = time.get()) l->text = clock_text(fb ? fb->battle_seconds() : 0);
    if (Label* l = tank.get()) {
      std::string name = kTankModels[static_cast<size_t>(gm ? gm->tank() : 0)].name;
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      l->text = name;
    }
    if (Label* l = cause.get()) l->text = cause_text(fb);
  }
};

// The kills by kind of a battle, most first: "3 tanks  ·  1 post  ·  2 soldiers".
std::string kills_by_kind(const BattleFigures& f) {
  static constexpr const char* kPlural[kKillKindCount] = {"tanks", "posts", "soldiers", "bases", "aircraft"};
  std::string out;
  for (int k = 0; k < kKillKindCount; ++k) {
    if (f.kills[static_cast<size_t>(k)] == 0) continue;
    const int n = f.kills[static_cast<size_t>(k)];
    if (!out.empty()) out += "   \xC2\xB7   ";
    out += std::to_string(n) + " " + (n == 1 ? kill_kind_name(static_cast<KillKind>(k)) : kPlural[k]);
  }
  return out.empty() ? "No kills" : out;
}

// The battle's statistics on the win and fail panels, read as the panel opens; on the win panel
// also the stars it earned and whether it set a new best.
class StatsReadout : public Component {
  TF_COMPONENT(StatsReadout)
 public:
  Ref<Label> accuracy, hits, dealt, taken, kinds, best;
  Array<Ref<Image>> stars;
  void on_activate() override {
    BattleStats* stats = BattleStats::instance.get();
    if (!stats) return;
    stats->settle();
    const BattleFigures& f = stats->figures();
    set(accuracy, std::to_string(f.accuracy_percent()) + "%");
    set(hits, std::to_string(f.hits) + " / " + std::to_string(f.shots));
    set(dealt, std::to_string(f.damage_dealt));
    set(taken, std::to_string(f.damage_taken));
    std::string line = kills_by_kind(f);
    if (f.health_boxes > 0) line += "   +" + std::to_string(f.health_boxes) + (f.health_boxes == 1 ? " health box" : " health boxes");
    set(kinds, line);
    const BattleOutcome& o = stats->outcome();
    for (long long i = 0; i < static_cast<long long>(stars.size()); ++i)
      stars[i]->color = i < o.stars ? menu_style::kGold : Color{0.22f, 0.24f, 0.28f, 1};
    set(best, o.new_best_time || o.more_stars || o.new_best_accuracy ? "New best" : "");
  }

 private:
  static void set(Ref<Label>& label, std::string text) {
    if (Label* l = label.get()) l->text = std::move(text);
  }
};

// Shows GameManager::counterDM in a label, with the level's win count when its row has one.
class KillCounter : public Component {
  TF_COMPONENT(KillCounter)
 public:
  int stored_level = 0;  // as the battle's build read it
  void on_frame() override {
    if (shown_ == GameManager::counterDM) return;
    shown_ = GameManager::counterDM;
    if (auto* l = get_component<Label>()) l->text = "Kills " + kills_of(shown_, stored_level);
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
    text.assign(weapon_display_name(w->object().name()));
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


// The reload ring round the FIRE button: the part of the reload done, as dots round a circle.
class ReloadRingView : public Widget {
  TF_COMPONENT(ReloadRingView)
 public:
  Ref<ReloadFireLock> lock;
  void draw(const UiPainter& p) override {
    ReloadFireLock* l = lock.get();
    WeaponLauncherTank* w = l ? l->weapon() : nullptr;
    float done = w && w->Reloading ? std::clamp(1 - w->ReloadingProcess, 0.f, 1.f) : 1.f;
    const bool safe = safe_watch_.get(world()) != 0;
    UiRect r = rect();
    Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    float radius = std::min(r.w, r.h) * 0.5f;
    p.circle(c, radius - 6, {0.05f, 0.05f, 0.06f, 0.75f}, true);
    constexpr int kDots = 20;
    for (int i = 0; i < kDots; ++i) {
      float t = static_cast<float>(i) / kDots;
      float a = t * 6.2831853f - 1.5707963f;
      Vec2 at = c + Vec2(std::cos(a), std::sin(a)) * radius;
      Color col = t < done ? Color{1, 0.78f, 0.25f, 1} : Color{0.35f, 0.35f, 0.38f, 0.8f};
      // Colour-blind-safe: the part still to load is hollow rings, not a paler hue.
      const bool hollow = safe && t >= done;
      p.circle(at, 6.5f, hollow ? Color{0.85f, 0.85f, 0.88f, 0.9f} : col, !hollow);
    }
  }

 private:
  SettingWatch safe_watch_{settings::Setting::ColourBlindMarkers};
};

// The win panel's second line: the cash earned counting up, then kills and time.
class WinSummary : public Component {
  TF_COMPONENT(WinSummary)
 public:
  // Seconds the count takes (real time: the battle freezes behind the panel).
  float count_seconds = 1.4f;
  void on_activate() override {
    GameManager* gm = GameManager::instace.get();
    kills_ = GameManager::counterDM;
    // What the win sequence pays: nothing for a level past the last.
    earned_ = !gm || gm->level() > 10 ? 0 : kills_ * 1000;
    BattleFeedback* fb = BattleFeedback::instance.get();
    seconds_ = fb ? fb->battle_seconds() : 0;
    elapsed_ = 0;
    shown_ = -1;
    pending_shown_ = false;
  }
  void on_frame() override {
    auto* l = get_component<Label>();
    if (!l) return;
    elapsed_ += time().unscaled_delta_time;
    float f = count_seconds > 0 ? std::min(1.f, elapsed_ / count_seconds) : 1.f;
    int cash = static_cast<int>(std::lround(earned_ * (1 - (1 - f) * (1 - f))));
    // A credit the store could not take yet is kept pending and stored as soon as it can be:
    // until then the panel says it is being saved.
    const bool pending = prefs(world()).pending(keys::KillPrice);
    if (cash == shown_ && pending == pending_shown_) return;
    shown_ = cash;
    pending_shown_ = pending;
    format_win_summary(l->text, cash, kills_, seconds_);
    if (size_t at = l->text.find(" cash earned"); pending && at != std::string::npos)
      l->text.replace(at, 12, " cash (saving...)");
  }
  int earned() const { return earned_; }

 private:
  int kills_ = 0, earned_ = 0, shown_ = -1;
  bool pending_shown_ = false;
  double seconds_ = 0;
  float elapsed_ = 0;
};

// Behind the panels: the picture of the battlefield from the last frame the gameplay objects
// were shown, dimmed. While the gameplay group shows, each frame's picture is copied; once it
// is hidden the copy stays as it was.
class PanelBackdrop : public Component {
  TF_COMPONENT(PanelBackdrop)
 public:
  Ref<SceneObject> gameplay;
  Array<Ref<SceneObject>> panels;
  void on_first_frame() override {
    RenderModule* render = RenderModule::of(world());
    // The headless game shows no panels to anyone: no copies, no checks each frame.
    if (!battle_is_watched(world())) {
      set_enabled(false);
      return;
    }
    if (!render) return;
    Ref<SceneObject> g = gameplay;
    render->frame_copy.when = [g] { return g && g->active_in_hierarchy(); };
  }
  void on_frame() override {
    if (!image_) image_ = get_component<Image>();
    Image* image = image_.get();
    if (!image) return;
    bool up = false;
    for (const Ref<SceneObject>& p : panels) up = up || (p && p->active_self());
    if (!up && !image->enabled()) return;
    RenderModule* render = RenderModule::of(world());
    if (up && render && render->frame_copy.texture()) {
      image->texture = render->frame_copy.texture();
      image->color = {0.5f, 0.5f, 0.55f, 1};
    } else {
      image->texture = nullptr;
      image->color = {0.05f, 0.07f, 0.1f, 1};
    }
    image->set_enabled(up);
  }
  void on_destroy() override {
    if (RenderModule* render = RenderModule::of(world())) render->frame_copy.reset();
  }

 private:
  Ref<Image> image_;
};

// Builds the settings screen over the paused battle when first asked for, then opens it over the
// pause panel (its own object); the backdrop stays behind it as behind the panels.
class SettingsOpener : public Component {
  TF_COMPONENT(SettingsOpener)
 public:
  Ref<SceneObject> canvas;
  Ref<PanelBackdrop> backdrop;
  void Open() {
    if (!screen_) {
      if (!canvas) return;
      screen_ = build_settings_screen(world(), canvas.get(), &object(), {{}, "click"});
      if (PanelBackdrop* b = backdrop.get()) b->panels.push_back(Ref<SceneObject>(&screen_->object()));
      hang_late_ad_rows(world(), battle_late_ad_rows());
    }
    if (SettingsScreen* s = screen_.get()) s->Open();
  }

 private:
  Ref<SettingsScreen> screen_;
};

// Keeps a group of widgets clear of the ads the battle shows over them: the banner the intro
// puts in the top-left corner for the whole battle, and the medium rectangle the pause, win and
// fail panels bring up in the bottom-left one. Just before each layout the group moves down (or
// right) by as little as puts every rectangle of it clear of those ads at the screen's present
// size, and no further than keeps it on the screen; or (a panel's card) its middle goes to the
// middle of the space the ads leave. Laying out is all it costs: a run that draws nothing never
// calls it.
class AdClearance : public Component, public WidgetPlacer {
  TF_COMPONENT(AdClearance)
 public:
  enum Axis : int { Down = 0, Right = 1, Centre = 2 };
  int axis = Down;
  bool clear_rectangle = false;  // also the medium rectangle (groups shown with the panels)
  // Gap kept between the group and an ad, canvas units.
  float margin = 10;

  // Adds a widget to the group, at the place it was given.
  void add(Widget* w) {
    if (!w) return;
    members_.push_back({Ref<Widget>(w), w->position});
    w->set_placer(this);
    size_seen_ = {-1, -1};
  }
  void place(Widget& w) override {
    UiModule* ui = UiModule::of(world());
    if (!ui) return;
    const Screen& scr = world().screen();
    const int shown = shown_ads();
    if (scr.width != size_seen_.x || scr.height != size_seen_.y || shown != shown_seen_) {
      size_seen_ = {scr.width, scr.height};
      shown_seen_ = shown;
      shift_ = work_out_shift(*ui, scr);
    }
    // Plus the slide its object's position gives it (an intro controller slides pieces in).
    const Vec3 slide = w.transform().local_position();
    // The shift is in canvas units; the position is in the widget's own, which its scale sizes.
    const float k = w.layout_scale() > 0 ? w.layout_scale() : 1;
    for (const Member& m : members_)
      if (m.widget.get() == &w) w.position = m.position + (shift_ + Vec2(slide.x, slide.y)) / k;
  }

 private:
  struct Member {
    Ref<Widget> widget;
    Vec2 position;
  };
  // Which of the two ads show now (bit 0 the banner, bit 1 the medium rectangle): a card is
  // centred in the space the ads that show leave, so it moves when one comes or goes.
  int shown_ads() {
    if (axis != Centre) return 0;
    AdServices* ads = ad_services(world());
    if (!ads) return 0;
    int bits = 0;
    for (const VisibleAd& v : ads->visible()) {
      if (v.kind != VisibleAd::Kind::Banner) continue;
      if (v.format == AdFormat::Banner) bits |= 1;
      if (v.format == AdFormat::MediumRectangle) bits |= 2;
    }
    return bits;
  }
  Vec2 work_out_shift(UiModule& ui, const Screen& scr) const {
    const Vec2 canvas = ui.canvas_size();
    const UiRect whole{0, 0, canvas.x, canvas.y};
    // The group's outline where it was placed (its parents fill the canvas).
    bool any = false;
    Vec2 lo{0}, hi{0};
    for (const Member& m : members_) {
      Widget* w = m.widget.get();
      if (!w) continue;
      Vec2 keep = w->position;
      w->position = m.position;
      UiRect r = w->layout_in(whole, w->layout_scale());
      w->position = keep;
      lo = any ? glm::min(lo, Vec2(r.x, r.y)) : Vec2(r.x, r.y);
      hi = any ? glm::max(hi, Vec2(r.x + r.w, r.y + r.h)) : Vec2(r.x + r.w, r.y + r.h);
      any = true;
    }
    if (!any) return Vec2(0);
    const float k = ui.canvas_scale();
    VisibleAd ads[2];
    ads[0].format = AdFormat::Banner;
    ads[0].position = AdScreenPosition::TopLeft;
    ads[1].format = AdFormat::MediumRectangle;
    ads[1].position = AdScreenPosition::BottomLeft;
    UiRect around[2];
    for (int i = 0; i < 2; ++i) {
      UiRect px = ad_screen_rect(scr, ads[i]);
      around[i] = {px.x / k - margin, px.y / k - margin, px.w / k + 2 * margin, px.h / k + 2 * margin};
    }
    if (axis == Centre) {
      // An ad that does not show leaves its corner free (an empty rectangle at the origin).
      for (int i = 0; i < 2; ++i)
        if (!(shown_seen_ & (1 << i))) around[i] = {0, 0, 0, 0};
      return centre_shift(lo, hi, canvas, around[0], around[1]);
    }
    Vec2 shift{0};
    for (int i = 0; i < (clear_rectangle ? 2 : 1); ++i) {
      const UiRect& ad = around[i];
      Vec2 a = lo + shift, b = hi + shift;
      if (!meets(a, b, ad)) continue;
      if (axis == Down) shift.y += ad.y + ad.h - a.y;
      else shift.x += ad.x + ad.w - a.x;
    }
    // Never off the screen: a group pushed past the far edge comes back to it.
    if (axis == Down) shift.y = std::max(0.f, std::min(shift.y, canvas.y - margin - hi.y));
    else shift.x = std::max(0.f, std::min(shift.x, canvas.x - margin - hi.x));
    return shift;
  }
  static bool meets(Vec2 a, Vec2 b, const UiRect& ad) {
    return a.x < ad.x + ad.w && b.x > ad.x && a.y < ad.y + ad.h && b.y > ad.y;
  }
  // The space the ads leave is the column right of the rectangle (below the banner, should the
  // group reach up to it there), or else the band between the two ads where the group fits only
  // there; the group's middle goes to that space's middle, and it stays on the screen.
  Vec2 centre_shift(Vec2 lo, Vec2 hi, Vec2 canvas, const UiRect& banner, const UiRect& rect) const {
    const Vec2 size = hi - lo;
    const float banner_foot = banner.y + banner.h;
    // As far from the screen's right edge as from the rectangle (which `rect` holds widened).
    UiRect space = rect.w > 0 ? UiRect{rect.x + rect.w, 0, canvas.x - margin - rect.x - rect.w, canvas.y}
                              : UiRect{0, 0, canvas.x, canvas.y};
    Vec2 at = space.center() - size * 0.5f;
    if (meets(at, at + size, banner)) space = {space.x, banner_foot, space.w, canvas.y - banner_foot};
    const UiRect band{0, banner_foot, canvas.x, rect.y - banner_foot};
    bool fits = size.x <= space.w && size.y <= space.h;
    if (!fits && size.x <= band.w && size.y <= band.h) space = band;
    Vec2 shift = space.center() - (lo + hi) * 0.5f;
    for (int a = 0; a < 2; ++a) {
      float least = margin - lo[a], most = canvas[a] - margin - hi[a];
      shift[a] = least > most ? (least + most) * 0.5f : std::clamp(shift[a], least, most);
    }
    return shift;
  }
  std::vector<Member> members_;
  glm::ivec2 size_seen_{-1, -1};
  int shown_seen_ = -1;
  Vec2 shift_{0};
};

// Places the mini-map in the right-hand column between the pause button above it and the
// highest of the controls below it on that side (the weapon readout over fire, or the joystick
// when left-handed): its full size while there is room, smaller when a large interface scale
// leaves less, and beside the pause button when even that would be cramped. At the usual scale
// it sits where it always has, under pause.
class MiniMapPlace : public Component, public WidgetPlacer {
  TF_COMPONENT(MiniMapPlace)
 public:
  Ref<Widget> pause;
  Array<Ref<Widget>> below;
  static constexpr float kFull = 200, kLeast = 120, kGap = 5, kEdge = 30;
  void place(Widget& w) override {
    Widget* p = pause.get();
    UiModule* ui = UiModule::of(world());
    if (!p || !ui) return;
    const float half = ui->canvas_size().x * 0.5f;
    UiRect foot{0, ui->canvas_size().y, 0, 0};
    for (const Ref<Widget>& r : below)
      if (Widget* b = r.get(); b && b->object().active_in_hierarchy() && b->rect().center().x > half)
        foot.y = std::min(foot.y, b->rect().y);
    const UiRect top = p->rect();
    const float room = foot.y - kGap - (top.y + top.h + kGap);
    w.anchor_min = w.anchor_max = {1, 0};
    w.pivot = {1, 0};
    // Plus the slide its object's position gives it (the intro slides it in).
    const Vec3 slide = w.transform().local_position();
    if (room >= kLeast) {
      const float size = std::min(kFull, room);
      w.size = {size, size};
      w.position = Vec2(-kEdge, top.y + top.h + kGap) + Vec2(slide.x, slide.y);
    } else {
      // Beside pause, as tall as reaches down to the readout.
      const float size = std::clamp(foot.y - kGap - top.y, 40.f, kFull);
      w.size = {size, size};
      w.position = Vec2(top.x - ui->canvas_size().x - 3 * kGap, top.y) + Vec2(slide.x, slide.y);
    }
  }
};

// The left-handed layout: the drive and fire controls change sides (the joystick bottom-right,
// fire, switch and the weapon readout bottom-left), each laid out as its mirror image.
class LeftHandedLayout : public Component {
  TF_COMPONENT(LeftHandedLayout)
 public:
  Array<Ref<Widget>> pieces;
  void on_frame() override {
    bool changed = false;
    const bool left = watch_.get(world(), &changed) != 0;
    if (changed) apply(left);
  }
  void apply(bool left) {
    for (const Ref<Widget>& r : pieces) {
      Widget* w = r.get();
      if (!w) continue;
      w->mirrored = left;
      // Text set against the screen's edge follows it to the other side.
      if (auto* l = dynamic_cast<Label*>(w); l && static_cast<int>(l->alignment) % 3 != 1) {
        const int row = static_cast<int>(l->alignment) / 3;
        l->alignment = static_cast<TextAlign>(row * 3 + (left ? 0 : 2));
      }
    }
  }

 private:
  SettingWatch watch_{settings::Setting::LeftHanded};
};

}  // namespace

TF_COMPONENT_TYPE(LeftHandedLayout) { t.field("pieces", &LeftHandedLayout::pieces); }
TF_COMPONENT_TYPE(MiniMapPlace) {}
TF_COMPONENT_TYPE(AdClearance) {
  t.field("axis", &AdClearance::axis);
  t.field("clear_rectangle", &AdClearance::clear_rectangle);
  t.field("margin", &AdClearance::margin);
}
TF_COMPONENT_TYPE(KillCounter) {}
TF_COMPONENT_TYPE(PanelReadout) {
  t.field("stored_level", &PanelReadout::stored_level);
  t.field("level_prefix", &PanelReadout::level_prefix);
  t.field("level", &PanelReadout::level);
  t.field("kills", &PanelReadout::kills);
  t.field("time", &PanelReadout::time);
  t.field("tank", &PanelReadout::tank);
  t.field("cause", &PanelReadout::cause);
}
TF_COMPONENT_TYPE(WeaponReadout) {}
TF_COMPONENT_TYPE(StatsReadout) {
  t.field("accuracy", &StatsReadout::accuracy);
  t.field("hits", &StatsReadout::hits);
  t.field("dealt", &StatsReadout::dealt);
  t.field("taken", &StatsReadout::taken);
  t.field("kinds", &StatsReadout::kinds);
  t.field("best", &StatsReadout::best);
  t.field("stars", &StatsReadout::stars);
}
TF_COMPONENT_TYPE(ReloadRingView) {
  t.inherit<Widget>();
  t.field("lock", &ReloadRingView::lock);
}
TF_COMPONENT_TYPE(WinSummary) { t.field("count_seconds", &WinSummary::count_seconds); }
TF_COMPONENT_TYPE(SettingsOpener) {
  t.field("canvas", &SettingsOpener::canvas);
  t.handler("Open", &SettingsOpener::Open);
}
TF_COMPONENT_TYPE(PanelBackdrop) {
  t.field("gameplay", &PanelBackdrop::gameplay);
  t.field("panels", &PanelBackdrop::panels);
}

std::string weapon_display_name(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
    if (upper && i > 0 && !std::isupper(static_cast<unsigned char>(name[i - 1]))) out += ' ';
    out += i > 0 && upper ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
  }
  return out;
}

void format_win_summary(std::string& out, int cash, int kills, double seconds) {
  int s = static_cast<int>(seconds);
  char buf[96];
  std::snprintf(buf, sizeof buf, "+%d cash earned   %d %s   %d:%02d", cash, kills, kills == 1 ? "kill" : "kills", s / 60, s % 60);
  out.assign(buf);
}

KillKind kill_kind(WreckKind wreck) {
  // In WreckKind's order: tank, post, base, soldier, aircraft.
  static constexpr KillKind kKinds[] = {KillKind::Tank, KillKind::Post, KillKind::Base, KillKind::Soldier,
                                        KillKind::Aircraft};
  return kKinds[static_cast<size_t>(wreck)];
}

void attach_kill_counter(Label* label, int stored_level) {
  if (label) label->object().add_component<KillCounter>()->stored_level = stored_level;
}

namespace {

// What the steps of the interface's build share: the world, the manager the panels' buttons call,
// and the interface as it is filled in.
struct HudBuild {
  World& w;
  SceneObject* gm;
  int stored_level;  // as the battle's build read it
  BattleHud& h;
  AdClearance* top_clear = nullptr;  // the top centre's group
  MenuButton* settings_button = nullptr;  // the pause panel's
};

// The canvas, the layer of the bars over enemies, and the gameplay group over it.
void add_canvas_layers(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  h.canvas = w.create_object("Canvas");
  h.canvas->add_component<Canvas>()->stretch();
  h.enemy_bars = w.create_object("EnemyBars", h.canvas);
  h.enemy_bars->add_component<Widget>()->stretch();
  h.enemy_bars->get_component<Widget>()->raycast_target = false;

  h.gameplay = w.create_object("Gameplay", h.canvas);
  auto* gw = h.gameplay->add_component<Widget>();
  gw->stretch();
  gw->raycast_target = false;
}

// Bottom-left: the joystick (placed by its own defaults). Bottom-right: fire and weapon switch;
// the fire button's lock shows the reload ring over it.
void add_drive_and_fire_controls(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  h.joystick = w.create_object("Joystick", h.gameplay);
  // Its middle a fixed way in from the bottom-left corner, so that it stays whole at any scale.
  auto* stick = h.joystick->add_component<Joystick>();
  stick->place({0, 1}, {192, -180}, {220, 220});
  stick->max_ui_scale = kJoystickScale;

  Button* fire = button(w, h.gameplay, "FireButton", "FIRE", {1, 1}, {-130, -120}, {150, 150}, nullptr, "");
  fire->normal_color = {0.65f, 0.15f, 0.1f, 0.85f};
  fire->pressed_color = {0.85f, 0.25f, 0.15f, 1};
  fire->font_size = 32;
  h.fire_button = &fire->object();
  h.fire_lock = w.create_object("FireLock", h.gameplay);
  auto* ring = widget<ReloadRingView>(w, h.fire_lock, "ReloadRing", {1, 1}, {-130, -120}, {172, 172});
  ring->raycast_target = false;
  h.reload_ring = &ring->object();
  h.reload_ring->set_active(false);
  Label* loading = text(w, h.fire_lock, "ReloadLabel", "RELOADING", {1, 1}, {-130, -120}, {160, 40}, 24);
  loading->color = {1, 0.85f, 0.4f, 1};
  h.reload_label = &loading->object();
  h.reload_label->set_active(false);
  auto* lock = h.fire_lock->add_component<FireLoadingCodeF>();
  lock->showLoadingImg = h.fire_button;
  lock->showLoadingImgfff = h.reload_ring;
  lock->showLoadingImgfffNew = h.reload_label;
  h.fire_lock->add_component<FiringResumeWorkF>();
  ring->lock = h.fire_lock->add_component<ReloadFireLock>();
  Button* sw = button(w, h.gameplay, "SwitchButton", "SWITCH", {1, 1}, {-290, -80}, {120, 70}, nullptr, "");
  sw->font_size = 22;
  h.switch_button = &sw->object();
  Label* readout = text(w, h.gameplay, "WeaponReadout", "", {1, 1}, {-215, -215}, {320, 34}, 24, TextAlign::MiddleRight);
  readout->object().add_component<WeaponReadout>();
  auto* hands = h.canvas->add_component<LeftHandedLayout>();
  for (Widget* piece : std::initializer_list<Widget*>{h.joystick->get_component<Widget>(), fire, ring, loading, sw, readout})
    hands->pieces.push_back(Ref<Widget>(piece));
}

// Top-left: commander, avatar, flag, health; the card goes below the banner the battle keeps in
// the top-left corner.
void add_commander_card(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  Image* frame = widget<Image>(w, h.gameplay, "ProfileFrame", {0, 0}, {190, 62}, {360, 104});
  frame->color = {0.05f, 0.07f, 0.1f, 0.55f};
  for (int i = 0; i < 10; ++i) {
    Image* a = widget<Image>(w, h.gameplay, "Avatar" + std::to_string(i), {0, 0}, {52, 62}, {80, 80});
    a->texture = avatar_texture(w, i);
    a->object().set_active(false);
    h.avatars.push_back(Ref<SceneObject>(&a->object()));
    Image* f = widget<Image>(w, h.gameplay, "Flag" + std::to_string(i), {0, 0}, {330, 40}, {54, 36});
    f->texture = flag_texture(w, i);
    f->object().set_active(false);
    h.flags.push_back(Ref<SceneObject>(&f->object()));
  }
  h.player_name = text(w, h.gameplay, "PlayerName", "", {0, 0}, {200, 40}, {200, 34}, 24, TextAlign::MiddleLeft);
  h.health_bar = widget<Slider>(w, h.gameplay, "HealthBar", {0, 0}, {222, 80}, {250, 22});
  h.health_bar->interactable = false;
  h.health_bar->fill_color = {0.3f, 0.8f, 0.3f, 0};
  h.health_bar->background_color = {0, 0, 0, 0};
  h.health_bar->handle_color = {0, 0, 0, 0};
  auto* card_clear = h.gameplay->add_component<AdClearance>();
  card_clear->add(frame);
  for (auto* list : {&h.avatars, &h.flags})
    for (const Ref<SceneObject>& o : *list) card_clear->add(o->get_component<Widget>());
  card_clear->add(h.player_name);
  card_clear->add(h.health_bar);
  // The card is a wide strip: at a large interface scale it grows less, leaving the joystick room.
  frame->max_ui_scale = h.player_name->max_ui_scale = h.health_bar->max_ui_scale = kCardScale;
  for (auto* list : {&h.avatars, &h.flags})
    for (const Ref<SceneObject>& o : *list) o->get_component<Widget>()->max_ui_scale = kCardScale;
}

// Top centre: level, kills and the objective; top right: pause. The kill flash joins the top
// group later (it moves down with it on narrow screens).
void add_level_and_pause(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  // The level played (the stored one held in 0..10), as the manager writes it at the hand-over.
  const int played = progress::nearest_level(b.stored_level).value;
  h.level = text(w, h.gameplay, "LevelNumber", "Level : " + std::to_string(played + 1), {0.5f, 0}, {0, 30}, {300, 40}, 30);
  h.kills = text(w, h.gameplay, "KillCounter", "Kills 0", {0.5f, 0}, {0, 68}, {300, 34}, 26);
  attach_kill_counter(h.kills, b.stored_level);
  h.objective = h.kills;
  // On narrower screens the banner reaches the middle: the two lines step down below it.
  b.top_clear = h.gameplay->add_component<AdClearance>();
  b.top_clear->add(h.level);
  b.top_clear->add(h.kills);
  Button* pause = button(w, h.gameplay, "PauseButton", "II", {1, 0}, {-50, 50}, {70, 70}, b.gm, "PauseFn");
  pause->font_size = 30;
  h.pause_button = &pause->object();
}

// Top right, below pause: the mini-map in its frame (the render target is set by the cameras),
// with the player's arrow and the enemies' dots over it.
void add_minimap_and_cues(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  h.minimap = widget<Image>(w, h.gameplay, "MiniMap", {1, 0}, {-130, 190}, {200, 200});
  h.minimap->color = {1, 1, 1, 1};
  auto* place = h.minimap->object().add_component<MiniMapPlace>();
  place->pause = h.pause_button->get_component<Widget>();
  for (const char* piece : {"WeaponReadout", "Joystick", "FireLock/ReloadRing"})
    place->below.push_back(Ref<Widget>(h.gameplay->find_child(piece)->get_component<Widget>()));
  h.minimap->set_placer(place);
  // Over the HUD so far: the damage cue, the enemy markers and arrows, the hit marker and the
  // mini-map's arrow and dots.
  h.markers = w.create_object("BattleCues", h.gameplay);
  auto* cues = h.markers->add_component<BattleCuesView>();
  cues->stretch();
  cues->raycast_target = false;
  cues->minimap = h.minimap;
  cues->health = h.health_bar;
  h.minimap_overlay = h.markers;
}

// The kill flash: a banner for 2.1 s after each kill, under the kill count, where the sky is and
// nothing else of the interface: the crosshair and the arrows keep off it.
void add_kill_flash(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  Image* banner = widget<Image>(w, h.gameplay, "KillImage0", {0.5f, 0}, {0, 126}, {300, 58});
  banner->color = {0.55f, 0.08f, 0.05f, 0.85f};
  h.kill_images.push_back(Ref<SceneObject>(&banner->object()));
  text(w, &banner->object(), "KillText", "ENEMY DOWN", {0.5f, 0.5f}, {0, 0}, {290, 50}, 34);
  Image* underline = widget<Image>(w, h.gameplay, "KillImage1", {0.5f, 0}, {0, 160}, {300, 4});
  underline->color = {1, 0.75f, 0.3f, 0.9f};
  h.kill_images.push_back(Ref<SceneObject>(&underline->object()));
  b.top_clear->add(banner);
  b.top_clear->add(underline);
}

// What the edge arrows keep clear of: the commander card, the top lines, pause, the mini-map,
// the kill banner and the controls.
void keep_cues_clear(HudBuild& b) {
  BattleHud& h = b.h;
  auto* cues = h.markers->get_component<BattleCuesView>();
  SceneObject* pieces[] = {h.gameplay->find_child("ProfileFrame"), &h.level->object(), &h.kills->object(),
                           h.pause_button, &h.minimap->object(), h.kill_images[0].get(), h.joystick,
                           h.fire_button, h.switch_button, h.gameplay->find_child("WeaponReadout")};
  for (SceneObject* o : pieces)
    if (Widget* wd = o ? o->get_component<Widget>() : nullptr) cues->keep_clear.push_back(Ref<Widget>(wd));
}

// The controls overlay: shown on the first battle, and on F1 / H; a little below the middle,
// clear of the commander card.
void add_controls_help(HudBuild& b) {
  World& w = b.w;
  BattleHud& h = b.h;
  h.help_overlay = w.create_object("ControlsHelp", h.canvas);
  // Laid out round the canvas's middle; whole on the screen at a large interface scale.
  auto* layer = h.help_overlay->add_component<Widget>();
  layer->stretch();
  layer->raycast_target = false;
  layer->fit_size = {700, 440};
  Image* help = widget<Image>(w, h.help_overlay, "ControlsHelpCard", {0.5f, 0.5f}, {0, 25}, {640, 380});
  help->color = {0.03f, 0.05f, 0.08f, 0.88f};
  help->raycast_target = false;
  text(w, h.help_overlay, "ControlsHelpTitle", "Controls", {0.5f, 0.5f}, {0, -125}, {600, 50}, 40)->raycast_target = false;
  static const char* kHelpLines[] = {
      "Drive: W A S D or arrow keys  (touch: joystick, bottom left)",
      "Turn the turret: move the mouse  (touch: drag on the right half)",
      "Fire: left mouse button or Space  (touch: FIRE)",
      "Switch weapon: Q / E, mouse wheel or Tab  (touch: SWITCH)",
      "Pause: Escape or P      Gamepad: sticks, triggers, shoulders, Start",
      "Destroy the enemies to win. Press any key to start.",
  };
  for (int i = 0; i < 6; ++i)
    text(w, h.help_overlay, "ControlsHelpLine" + std::to_string(i), kHelpLines[i], {0.5f, 0.5f}, {0, -60 + 44.f * i},
         {600, 36}, i == 5 ? 22 : 21);
  h.help_overlay->set_active(false);
}

// The radio chatter's captions, at the top under the intro's bar; outside the gameplay group, as
// the chatter plays while the intro holds the rest of the interface back.
void add_captions(HudBuild& b) {
  auto* captions = widget<RadioCaptions>(b.w, b.h.canvas, "RadioCaptions", {0.5f, 0}, {0, 124}, {980, 52});
  captions->max_ui_scale = 1.5f;
  captions->fit_size = {1000, 0};
  b.h.captions = captions;
}

// Behind the panels: the battlefield as it was when they came up.
void add_panel_backdrop(HudBuild& b) {
  BattleHud& h = b.h;
  h.backdrop = b.w.create_object("PanelBackdrop", h.canvas);
  auto* back = h.backdrop->add_component<Image>();
  back->stretch();
  back->raycast_target = false;
  back->set_enabled(false);
}

// A panel over the dimmed battlefield: its root takes every touch, and its card (the menu's,
// with a title strip) is what the ads are kept clear of.
struct PanelParts {
  SceneObject* root;
  MenuCard* card;
};
PanelParts panel(const StyledUi& ui, SceneObject* parent, const std::string& name, const std::string& title,
                 Vec2 card_size) {
  SceneObject* o = ui.w.create_object(name, parent);
  o->add_component<Panel>()->color = {0.02f, 0.03f, 0.05f, 0.35f};
  MenuCard* card = ui.card(o, name + "Card", title, kMiddle, {0, 0}, card_size);
  o->set_active(false);
  return {o, card};
}

// A button of a panel's card, with its icon and the battle's click.
MenuButton* panel_button(const StyledUi& ui, MenuCard* card, const std::string& name, const std::string& text,
                         const char* icon, float x, float y, float width, const std::string& handler,
                         ButtonLook look) {
  const float height = look == ButtonLook::Primary ? 70.f : 62.f;
  MenuButton* b = ui.button(&card->object(), name, text, kTop, {x, y}, {width, height}, handler, look);
  b->icon = menu_icon(icon);
  if (look == ButtonLook::Primary) b->icon_tint = b->text_color;
  b->click_sound = "click";
  b->font_size = look == ButtonLook::Primary ? 30.f : 26.f;
  return b;
}

// A figure under its caption, centred at `x` of the card, the caption's middle at `y`.
Label* figure(const StyledUi& ui, MenuCard* card, const std::string& name, const std::string& caption, float x,
              float y, float width) {
  SceneObject* c = &card->object();
  ui.text(c, name + "Caption", caption, kTop, {x, y}, {width, 26}, 20, TextAlign::MiddleCenter, menu_style::kMuted);
  return ui.text(c, name, "", kTop, {x, y + 36}, {width, 44}, 34);
}

void add_pause_panel(HudBuild& b, const StyledUi& ui) {
  PanelParts p = panel(ui, b.h.canvas, "PausePanel", "PAUSED", {540, 446});
  b.h.pause_panel = p.root;
  auto* readout = p.root->add_component<PanelReadout>();
  readout->stored_level = b.stored_level;
  readout->level = figure(ui, p.card, "PauseLevel", "LEVEL", -160, 100, 150);
  readout->kills = figure(ui, p.card, "PauseKills", "KILLS", 0, 100, 150);
  readout->time = figure(ui, p.card, "PauseTime", "TIME", 160, 100, 150);
  panel_button(ui, p.card, "ResumeButton", "RESUME", "play", 0, 215, 450, "resumeFn", ButtonLook::Primary);
  panel_button(ui, p.card, "RestartButton", "RESTART", "restart", -115, 300, 220, "RestartFn", ButtonLook::Normal);
  const bool test = PlayTest::running;  // the editor's play-test goes back to the editor
  panel_button(ui, p.card, test ? "BackToEditorButton" : "HomeButton", test ? "BACK TO EDITOR" : "MAIN MENU",
               test ? "grid" : "home", 115, 300, 220, test ? "BackToEditor" : "HomesFn", ButtonLook::Steel)
      ->font_size = test ? 21.f : 26.f;
  b.settings_button = panel_button(ui, p.card, "SettingsButton", "SETTINGS", "gear", 0, 376, 450, "", ButtonLook::Steel);
}

// The settings screen over the paused battle: opened from the pause panel, back to it; built the
// first time it is asked for (most battles never open it, and the bot's never do).
void add_settings_screen(HudBuild& b) {
  BattleHud& h = b.h;
  auto* opener = h.pause_panel->add_component<SettingsOpener>();
  opener->canvas = h.canvas;
  b.settings_button->bind(h.pause_panel, "Open", "SettingsOpener");
}

// The battle's statistics on a panel's card from `y` down: four figures, then the kills by kind.
StatsReadout* stats_readout(SceneObject* panel) {
  auto* stats = panel->get_component<StatsReadout>();
  return stats ? stats : panel->add_component<StatsReadout>();
}

StatsReadout* add_stats_rows(const StyledUi& ui, const PanelParts& p, float y) {
  StatsReadout* stats = stats_readout(p.root);
  constexpr float step = 150;
  stats->accuracy = figure(ui, p.card, p.root->name() + "Accuracy", "ACCURACY", -1.5f * step, y, step);
  stats->hits = figure(ui, p.card, p.root->name() + "Hits", "HITS / SHOTS", -0.5f * step, y, step);
  stats->dealt = figure(ui, p.card, p.root->name() + "Dealt", "DAMAGE DEALT", 0.5f * step, y, step);
  stats->taken = figure(ui, p.card, p.root->name() + "Taken", "DAMAGE TAKEN", 1.5f * step, y, step);
  stats->kinds = ui.text(&p.card->object(), p.root->name() + "Kinds", "", kTop, {0, y + 82}, {4 * step, 28}, 21,
                         TextAlign::MiddleCenter, menu_style::kMuted);
  return stats;
}

// The stars the win earned, under the title, and the "New best" beside them.
void add_win_stars(HudBuild& b, const StyledUi& ui, SceneObject* card) {
  StatsReadout* stats = stats_readout(b.h.win_panel);
  for (int i = 0; i < 3; ++i)
    stats->stars.push_back(Ref<Image>(ui.image(card, "WinStar" + std::to_string(i + 1), menu_icon("star"), kTop,
                                               {-60.f + 60.f * i, 92}, {50, 50}, menu_style::kGold)));
  stats->best = ui.text(card, "NewBest", "", kTop, {200, 92}, {200, 34}, 28, TextAlign::MiddleCenter, menu_style::kGold);
}

// The win panel: the tank and the cash (the stored total, as the manager writes it, and what this
// battle earned counting up beside the kills and the time), then the ways on.
void add_win_panel(HudBuild& b, const StyledUi& ui) {
  PanelParts p = panel(ui, b.h.canvas, "WinPanel", "VICTORY", {620, 530});
  b.h.win_panel = p.root;
  SceneObject* c = &p.card->object();
  auto* readout = p.root->add_component<PanelReadout>();
  readout->stored_level = b.stored_level;
  readout->level_prefix = "LEVEL ";
  readout->level = ui.text(c, "WinLevel", "", kTop, {286, 31}, {200, 30}, 22, TextAlign::MiddleRight, menu_style::kMuted);
  add_win_stars(b, ui, c);
  ui.image(c, "WinTankIcon", menu_icon("tank"), kTop, {-190, 170}, {100, 100}, menu_style::kGold);
  readout->tank = ui.text(c, "WinTank", "", kTop, {-190, 232}, {200, 32}, 26);
  ui.text(c, "CashCaption", "CASH", kTop, {-70, 138}, {200, 26}, 20, TextAlign::MiddleLeft, menu_style::kMuted);
  ui.image(c, "CashCoin", icon_texture("coin"), kTop, {-52, 176}, {36, 36});
  b.h.win_cash = ui.text(c, "KillPrice", "0", kTop, {-24, 176}, {300, 44}, 40, TextAlign::MiddleLeft, menu_style::kGold);
  b.h.win_summary = ui.text(c, "WinSummary", "", kTop, {-70, 220}, {350, 30}, 22, TextAlign::MiddleLeft,
                            menu_style::kGold);
  b.h.win_summary->object().add_component<WinSummary>();
  // The manager writes the kill count here; the summary line says it, so it shows once.
  b.h.win_kills = ui.text(c, "KillCount", "0", kTop, {-70, 220}, {120, 30}, 22);
  b.h.win_kills->object().set_active(false);
  add_stats_rows(ui, p, 262);
  ui.image(c, "WinRule", nullptr, kTop, {0, 378}, {572, 2}, menu_style::kEdge);
  panel_button(ui, p.card, "NextButton", "NEXT LEVEL", "next", 0, 414, 450, "NextLevel", ButtonLook::Primary);
  panel_button(ui, p.card, "WinRestartButton", "RESTART", "restart", -115, 490, 220, "RestartFn", ButtonLook::Normal);
  panel_button(ui, p.card, "WinHomeButton", "MAIN MENU", "home", 115, 490, 220, "HomesFn", ButtonLook::Steel);
}

void add_fail_panel(HudBuild& b, const StyledUi& ui) {
  PanelParts p = panel(ui, b.h.canvas, "LoosePanel", "TANK DESTROYED", {620, 484});
  p.card->strip = {0.30f, 0.09f, 0.07f, 0.97f};
  p.card->accent = menu_style::kDanger;
  b.h.fail_panel = p.root;
  auto* readout = p.root->add_component<PanelReadout>();
  readout->stored_level = b.stored_level;
  readout->cause = ui.text(&p.card->object(), "FailCause", "", kTop, {0, 100}, {480, 32}, 24, TextAlign::MiddleCenter,
                           menu_style::kMuted);
  readout->kills = figure(ui, p.card, "FailKills", "KILLS", -100, 148, 160);
  readout->time = figure(ui, p.card, "FailTime", "TIME", 100, 148, 160);
  add_stats_rows(ui, p, 226);
  panel_button(ui, p.card, "FailRestartButton", "TRY AGAIN", "restart", 0, 356, 450, "RestartFn", ButtonLook::Primary);
  panel_button(ui, p.card, "FailHomeButton", "MAIN MENU", "home", 0, 432, 240, "HomesFn", ButtonLook::Steel);
}

// The pause, win and fail panels, their buttons bound to the manager's handlers.
void add_panels(HudBuild& b) {
  const StyledUi ui{b.w, b.gm, "GameManager"};
  add_pause_panel(b, ui);
  add_win_panel(b, ui);
  add_fail_panel(b, ui);
  add_settings_screen(b);
}

// The panels bring up the medium rectangle in the bottom-left corner: their cards go to the
// middle of the space the ads leave. The backdrop learns which panels it stands behind.
void clear_panels_and_backdrop(HudBuild& b) {
  BattleHud& h = b.h;
  for (SceneObject* p : {h.pause_panel, h.win_panel, h.fail_panel}) {
    auto* clear = p->add_component<AdClearance>();
    clear->axis = AdClearance::Centre;
    clear->clear_rectangle = true;
    clear->add(p->find_child(p->name() + "Card")->get_component<Widget>());
  }

  auto* backdrop = h.backdrop->add_component<PanelBackdrop>();
  backdrop->gameplay = h.gameplay;
  for (SceneObject* p : {h.pause_panel, h.win_panel, h.fail_panel}) backdrop->panels.push_back(Ref<SceneObject>(p));
  h.pause_panel->get_component<SettingsOpener>()->backdrop = backdrop;
}

}  // namespace

BattleHud build_battle_hud(World& w, SceneObject* gm, int stored_level) {
  BattleHud h;
  HudBuild b{w, gm, stored_level, h};
  add_canvas_layers(b);
  add_drive_and_fire_controls(b);
  add_commander_card(b);
  add_level_and_pause(b);
  add_minimap_and_cues(b);
  add_kill_flash(b);
  keep_cues_clear(b);
  add_controls_help(b);
  add_captions(b);
  add_panel_backdrop(b);
  add_panels(b);
  clear_panels_and_backdrop(b);
  return h;
}

}  // namespace tf
