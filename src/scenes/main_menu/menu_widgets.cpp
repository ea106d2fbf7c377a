/*
 * Keeps the menu's labels, badges and markers true to the stored preferences and to the state of
 * other scene objects. The components mostly work by polling: on_frame reads the current value,
 * compares it with what is on show and writes only on a difference, so nobody has to notify them
 * of a change. They share the preference store rather than calling each other; QualityChoice, for
 * example, writes the quality that QualityPresetText reads back on a later frame. The blocks at
 * the top register the types with the fields and handlers that are reached by name.
 */
#include "scenes/main_menu/menu_widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/prefs/prefs.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/stored_level.h"
#include "game/menus/tank_selection.h"
#include "game/settings/settings.h"
#include "scenes/common/level_data.h"
#include "scenes/common/menu_style.h"
#include "scenes/main_menu/menu_parts.h"

namespace tf {

TF_COMPONENT_TYPE(ShowWhileAny) {
  t.field("panels", &ShowWhileAny::panels);
  t.field("holder", &ShowWhileAny::holder);
}
TF_COMPONENT_TYPE(LevelTile) {
  t.field("level", &LevelTile::level);
  t.field("lock", &LevelTile::lock);
}
TF_COMPONENT_TYPE(StartLevelLabel) {}
TF_COMPONENT_TYPE(ProgressText) { t.field("group", &ProgressText::group); }
TF_COMPONENT_TYPE(FrontNote) { t.field("group", &FrontNote::group); }
TF_COMPONENT_TYPE(CashLabel) {}
TF_COMPONENT_TYPE(PanelCloser) {
  t.field("target", &PanelCloser::target);
  t.handler("Close", &PanelCloser::Close);
}
TF_COMPONENT_TYPE(SceneByName) {
  t.field("scene", &SceneByName::scene);
  t.handler("Open", &SceneByName::Open);
}
TF_COMPONENT_TYPE(LoadingInfo) {}
TF_COMPONENT_TYPE(FrameRateLabel) {}
TF_COMPONENT_TYPE(QualityChoice) {
  t.handler("Lite", &QualityChoice::Lite);
  t.handler("Balanced", &QualityChoice::Balanced);
  t.handler("Full", &QualityChoice::Full);
}
TF_COMPONENT_TYPE(QualityPresetText) {}
TF_COMPONENT_TYPE(Turntable) { t.field("speed", &Turntable::speed); }
TF_COMPONENT_TYPE(PulseAlpha) {}
TF_COMPONENT_TYPE(LabelMirror) { t.field("source", &LabelMirror::source); }

void LabelMirror::on_frame() {
  auto* label = get_component<Label>();
  Label* from = source.get();
  if (!label || !from) return;
  // The fallback is chosen anew each frame, so clearing the source brings `when_empty` back.
  const std::string& text = from->text.empty() ? when_empty : from->text;
  if (label->text != text) label->text = text;
}

TF_COMPONENT_TYPE(OwnedBadge) { t.field("face", &OwnedBadge::face); }

void OwnedBadge::on_frame() {
  SceneObject* f = face.get();
  if (!f) return;
  // countingR is read every frame, so the badge follows when another tank is put on display as
  // well as when one is bought.
  bool owned = TankSelection::owned(prefs(world()), TankSelection::countingR);
  if (f->active_self() != owned) f->set_active(owned);
}

void ShowWhileAny::on_frame() {
  SceneObject* h = holder.get();
  if (!h) return;
  // Stays false for an empty list or when every reference is null, so the holder is then hidden.
  bool any = false;
  for (long long i = 0; i < static_cast<long long>(panels.size()); ++i)
    if (SceneObject* p = panels[i].get(); p && p->active_self()) any = true;
  if (h->active_self() != any) h->set_active(any);
}

void LevelTile::on_frame() {
  auto* button = get_component<MenuButton>();
  if (!button) return;
  // Lock and button must be opposites, so equal flags mean the lock is stale: with both true the
  // tile has just opened and the lock is switched off.
  if (SceneObject* l = lock.get(); l && l->active_self() == button->interactable) l->set_active(!button->interactable);
  // The number goes the other way and matches the button, so here it is unequal flags that call
  // for a change.
  if (SceneObject* n = number.get(); n && n->active_self() != button->interactable) n->set_active(button->interactable);
  SceneObject* marker = chosen_marker.get();
  // Without a marker nothing counts as pending, and the stored level is then not even read for the
  // frame.
  bool pending = marker && marker->active_self();
  button->selected = pending && stored_level(prefs(world())) == level;
}

void StartLevelLabel::on_frame() {
  auto* button = get_component<MenuButton>();
  int level = stored_level(prefs(world()));
  // A missing button returns before shown_ is updated, so the text is still written once there is
  // one.
  if (!button || level == shown_) return;
  shown_ = level;
  // Levels are stored from 0 and shown from 1: a stored 4 that nearest_level keeps reads "Level
  // 5". shown_ holds the raw stored value, not the adjusted one.
  button->subtitle = "Level " + std::to_string(progress::nearest_level(level).value + 1);
}

void ProgressText::on_frame() {
  auto* button = get_component<MenuButton>();
  int unlocked = prefs(world()).get_int(keys::UnlockLevels);
  if (!button || unlocked == shown_) return;
  shown_ = unlocked;
  // A negative group means the Continue button, which names one level and its front instead of
  // counting.
  if (group < 0) {
    int next = progress::nearest_level(unlocked).value;
    button->subtitle = "Level " + std::to_string(next + 1) + "  \xC2\xB7  " + level_group_of(next).name;
    return;
  }
  const LevelGroup& g = kLevelGroups[std::clamp(group, 0, 2)];
  int open = 0;
  // Level k is open once `unlocked` reaches k, and level 0 is open whatever is stored. With 3
  // unlocked, a group that starts at 0 and runs past 3 counts levels 0 to 3, which makes 4 open.
  for (int k = g.first; k <= g.last; ++k) open += k == 0 || unlocked >= k;
  button->subtitle = "Levels " + std::to_string(g.first + 1) + "-" + std::to_string(g.last + 1) + "   \xC2\xB7   " +
                     std::to_string(open) + " of " + std::to_string(g.last - g.first + 1) + " open";
}

void CashLabel::on_frame() {
  auto* label = get_component<Label>();
  long long cash = prefs(world()).get_int(keys::KillPrice);
  if (!label || cash == shown_) return;
  shown_ = cash;
  // The same figure the garage's counter shows, so the two never read differently.
  label->text = std::to_string(cash);
}

std::string FrontNote::text(int group, int unlocked) {
  // An out-of-range group falls back to the nearest front, so 5 is read as 2.
  const LevelGroup& g = kLevelGroups[std::clamp(group, 0, 2)];
  const int count = g.last - g.first + 1;
  int open = 0;
  for (int k = g.first; k <= g.last; ++k) open += k == 0 || unlocked >= k;
  // g.first counts from 0, so printed as it is it names the level before this front: a front
  // starting at index 4 begins with level 5 and asks for a win on level 4. The front that holds
  // index 0 never gets here, as that level always counts as open.
  if (open == 0) return "Win level " + std::to_string(g.first) + " to open this front";
  if (open == count) return "All " + std::to_string(count) + " levels open";
  return std::to_string(open) + " of " + std::to_string(count) + " levels open; each win opens the next";
}

void FrontNote::on_frame() {
  auto* label = get_component<Label>();
  int unlocked = prefs(world()).get_int(keys::UnlockLevels);
  // Only the stored count is watched, so `group` has to be set before the first frame that writes
  // the note.
  if (!label || unlocked == shown_) return;
  shown_ = unlocked;
  label->text = text(group, unlocked);
}

void PanelCloser::Close() {
  SceneObject* t = target.get();
  (t ? t : &object())->set_active(false);
}

void SceneByName::Open() { world().load_scene(std::string_view(scene)); }

void LoadingInfo::on_activate() {
  // Each activation restarts the bar, so a panel shown a second time does not open with it already
  // full.
  shown_for_ = 0;
  int level = battle_level(prefs(world())).value;
  // The theme from the level's own layout file; the number alone when it cannot be read.
  std::string error, theme;
  // Layout files are numbered from 1 and battle levels from 0, hence the added 1.
  if (auto layout = load_level_layout(level + 1, error)) theme = theme_name(layout->theme);
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127, so
  // each goes through unsigned char first.
  for (char& c : theme) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (Label* l = title.get()) l->text = "LEVEL " + std::to_string(level + 1) + (theme.empty() ? "" : "  \xC2\xB7  " + theme);
}

void LoadingInfo::on_frame() {
  shown_for_ += time().unscaled_delta_time;
  // With the default 1.4 seconds the bar is half full after 0.7 and then stays at 1. The lower
  // bound of 0.1 keeps a zero or negative `seconds` from dividing badly.
  if (Image* b = bar.get()) b->fill_amount = std::min(1.f, shown_for_ / std::max(0.1f, seconds));
}

void FrameRateLabel::on_frame() {
  ++frames_;
  elapsed_ += time().unscaled_delta_time;
  // Past this point elapsed_ is at least 0.5 and frames_ at least 1, so neither division below can
  // meet a zero. 30 frames in 0.5 s read as 60 fps and 16.7 ms.
  if (elapsed_ < 0.5f) return;
  auto* label = get_component<Label>();
  if (label) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f fps   %.1f ms", frames_ / elapsed_, 1000.f * elapsed_ / frames_);
    label->text = buf;
  }
  // The window restarts even without a label, so a label added later does not show an average over
  // a long past.
  frames_ = 0;
  elapsed_ = 0;
}

namespace {
constexpr const char* kPresetNames[] = {"LOW", "MEDIUM", "HIGH"};
// The clamp keeps the result usable as an index into the three-entry name tables, whatever number
// the store holds.
int stored_quality(World& w) { return std::clamp(settings::get(w, settings::Setting::Quality), 0, 2); }
}  // namespace

// The preset is a setting: stored, so it holds at the next start, and applied at once.
void QualityChoice::pick(int q) {
  // Stored first, because apply_engine_settings is given only the world and not q. Without a
  // render module the choice is still kept.
  settings::set(world(), settings::Setting::Quality, q);
  settings::apply_engine_settings(world());
  if (RenderModule* r = RenderModule::of(world())) r->set_quality(static_cast<Quality>(q));
}

void QualityPresetText::on_frame() {
  auto* button = get_component<MenuButton>();
  const int q = stored_quality(world());
  if (!button || q == shown_) return;
  shown_ = q;
  button->text = kPresetNames[q];
}
void QualityChoice::Lite() { pick(0); }
void QualityChoice::Balanced() { pick(1); }
void QualityChoice::Full() { pick(2); }

void QualityChoice::on_frame() {
  const int q = stored_quality(world());
  // A button's position in the list is its preset number, so the order must stay low, medium, high
  // to match pick().
  for (long long i = 0; i < static_cast<long long>(buttons.size()); ++i)
    if (MenuButton* b = buttons[i].get()) b->selected = i == q;
  static const char* const kNames[] = {"Low: fastest, for older machines", "Medium: the default",
                                       "High: sharpest shadows and effects"};
  if (Label* l = current.get()) l->text = kNames[q];
}

void Turntable::on_frame() {
  // Scaled by the frame's time, so the speed does not depend on the frame rate: 12 degrees per
  // second make a full turn in 30 seconds.
  transform().rotate({0, speed * time().delta_time, 0});
}

void PulseAlpha::on_frame() {
  auto* image = get_component<Image>();
  if (!image) return;
  // Alpha swings between 0.30 and 1.00, about once every 2.9 seconds (2 pi / 2.2); different
  // phases keep several images from pulsing in step.
  image->color.a = 0.65f + 0.35f * std::sin(static_cast<float>(time().time) * 2.2f + phase);
}

}  // namespace tf
