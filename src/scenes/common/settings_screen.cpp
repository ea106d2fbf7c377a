/*
 * Builds and runs the settings screen. build_settings_screen makes the card, its tabs and one page
 * per tab, fills the pages with rows from the settings' tables, and ties the buttons to handlers
 * by name. After that the store is the one source of truth: a control writes to it, and the row's
 * on_frame reads it back and repaints what differs. The screen shows one page at a time and holds
 * the key capture, which a key row starts and which ends in a binding, a question about swapping,
 * or a cancel.
 */
#include "scenes/common/settings_screen.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/sound_source.h"
#include "engine/input/input_module.h"
#include "engine/platform/ad_services.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/styled_ui.h"

namespace tf {

using settings::Action;
using settings::Page;
using settings::Setting;

TF_COMPONENT_TYPE(SettingsScreen) {
  t.field("pages", &SettingsScreen::pages);
  t.field("tabs", &SettingsScreen::tabs);
  t.field("return_to", &SettingsScreen::return_to);
  t.field("page", &SettingsScreen::page);
  t.field("show_gamepad", &SettingsScreen::show_gamepad);
  // The buttons find these handlers by the strings given here, so a renamed one must also change
  // in the call_on calls and bindings of the build.
  t.handler("Open", &SettingsScreen::Open);
  t.handler("Back", &SettingsScreen::Back);
  t.handler("ShowPage", &SettingsScreen::ShowPage);
  t.handler("ResetPage", &SettingsScreen::ResetPage);
  t.handler("Swap", &SettingsScreen::Swap);
  t.handler("CancelCapture", &SettingsScreen::CancelCapture);
}
TF_COMPONENT_TYPE(SettingRow) {
  t.field("setting", &SettingRow::setting);
  t.field("switch_key", &SettingRow::switch_key);
  t.field("muted_by", &SettingRow::muted_by);
  t.handler("SetValue", &SettingRow::SetValue);
  t.handler("Step", &SettingRow::Step);
  t.handler("Toggle", &SettingRow::Toggle);
  t.handler("Choose", &SettingRow::Choose);
}
TF_COMPONENT_TYPE(KeyBindingRow) {
  t.field("action", &KeyBindingRow::action);
  t.handler("CaptureFirst", &KeyBindingRow::CaptureFirst);
  t.handler("CaptureSecond", &KeyBindingRow::CaptureSecond);
}

namespace {

constexpr int kPageCount = static_cast<int>(Page::Count);
// Indexed by Page, so the order must follow the enum. A page added there without a name here
// leaves a null pointer, which add_tabs would append to a string.
constexpr const char* kPageNames[kPageCount] = {"SOUND", "CONTROLS", "KEYS", "GAMEPAD", "GRAPHICS", "ACCESSIBILITY"};

// The card and its rows, in the card's units (origin: the middle of its top edge).
constexpr Vec2 kCardSize{1060, 660};
constexpr Vec2 kTop{0.5f, 0};
// Bands 46 high at a pitch of 52 leave 6 units between rows; the third row of a page without
// headings lies at 154 + 2 * 52 = 258.
constexpr float kFirstRow = 154, kRowPitch = 52, kRowHeight = 46;
constexpr float kLabelX = -480, kRight = 480;

// A value shown as one of a few words rather than a slider.
struct Choice {
  Setting setting;
  const char* label;  // the row's label (the setting's own reads as a switch)
  // How many places of `values` and `names` are in use. The rest are zero and null, so loops must
  // stop at this count.
  int count;
  int values[5];
  const char* names[5];
};
// `values` holds what is stored, not the position: the third frame rate choice stores 60, not 2.
constexpr Choice kChoices[] = {
    {Setting::CameraFollowsHull, "Camera follows", 2, {0, 1}, {"TURRET", "HULL"}},
    {Setting::FloatingJoystick, "Joystick", 2, {0, 1}, {"FIXED", "FLOATING"}},
    {Setting::Quality, "Quality preset", 3, {0, 1, 2}, {"LOW", "MEDIUM", "HIGH"}},
    {Setting::FpsCap, "Frame rate cap", 5, {0, 30, 60, 120, 144}, {"OFF", "30", "60", "120", "144"}},
    {Setting::ToggleFire, "Fire button", 2, {0, 1}, {"HOLD", "TOGGLE"}},
};
// Null means the setting has no words of its own and gets a switch or a slider instead.
const Choice* choice_of(Setting s) {
  for (const Choice& c : kChoices)
    if (c.setting == s) return &c;
  return nullptr;
}

// The menu's two interface switches, listed before the volume each one silences.
struct InterfaceSwitch {
  Setting before;
  const char* key;
  const char* label;
};
constexpr InterfaceSwitch kSwitches[] = {
    {Setting::MusicVolume, keys::Sound, "Music (every scene)"},
    {Setting::InterfaceVolume, keys::Click, "Interface sounds (buttons, panels)"},
};
// Headings over a group of rows.
struct Heading {
  Setting before;
  const char* text;
};
constexpr Heading kHeadings[] = {{Setting::JoystickSize, "TOUCH SCREEN"}};

// The gamepad's fixed mapping, as the input module reads a controller.
constexpr const char* kPadMapping[][2] = {
    {"Left stick", "Drive"}, {"Right stick", "Turn the turret"}, {"Either trigger", "Fire (hold for more)"},
    {"Shoulders", "Switch weapon"}, {"Start", "Pause"},
};

// The stored number is the reverse of the answer: 1 means off, and any other value means on.
bool switch_on(World& w, const std::string& key) { return prefs(w).get_int(key) != 1; }

}  // namespace

// ---------------------------------------------------------------- rows

int SettingRow::current() const {
  World& w = const_cast<SettingRow*>(this)->world();
  // A negative `setting` marks an interface switch, which lives in the preferences under
  // switch_key and not in the settings.
  if (setting < 0) return switch_on(w, switch_key) ? 1 : 0;
  return settings::get(w, static_cast<Setting>(setting));
}

// Step, Toggle and Choose all store through here. The clamp lets Step overshoot: at the maximum it
// sends max + step, and max is stored.
void SettingRow::write(int v) {
  if (setting < 0) {
    prefs(world()).set_int(switch_key, v ? 0 : 1);
    return;
  }
  const settings::SettingInfo& info = settings::info(static_cast<Setting>(setting));
  settings::set(world(), info.id, std::clamp(v, info.min, info.max));
  // Comes after the store is written, since it is given only the world and no value.
  settings::apply_engine_settings(world());
}

void SettingRow::Step(int direction) {
  if (setting < 0) return;
  const settings::SettingInfo& info = settings::info(static_cast<Setting>(setting));
  // Only the sign of `direction` counts, and 0 steps up. With a step of 5, a value of 40 becomes
  // 35 or 45.
  write(current() + (direction < 0 ? -info.step : info.step));
}

// Any value but 0 counts as on and toggles to 0.
void SettingRow::Toggle() { write(current() ? 0 : 1); }

void SettingRow::Choose(int index) {
  if (index >= 0 && index < static_cast<int>(choice_values.size())) write(choice_values[index]);
}

// Polls the store instead of being told of changes, so a click on this row, ResetPage or any other
// writer shows up in the same way. The widgets are touched only when the value or the muting
// differs from what was last shown.
void SettingRow::on_frame() {
  const int v = current();
  const bool muted = !muted_by.empty() && !switch_on(world(), muted_by);
  if (v == shown_ && muted == muted_shown_) return;
  shown_ = v;
  muted_shown_ = muted;
  if (Slider* s = slider.get()) {
    s->value = static_cast<float>(v);  // set directly: no change call-back for what is stored
    s->interactable = !muted;
  }
  if (Label* l = value.get()) {
    // Wide enough for any int: 11 characters at the longest, the percent sign and the closing null
    // make 13.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%%", v);
    l->text = muted ? "OFF" : buf;
    l->color = muted ? menu_style::kMuted : menu_style::kGold;
  }
  if (Label* l = label.get()) l->color = muted ? menu_style::kMuted : menu_style::kText;
  if (MenuButton* b = toggle.get()) {
    b->text = v ? "ON" : "OFF";
    b->look = v ? ButtonLook::Normal : ButtonLook::Steel;
    b->text_color = v ? menu_style::kText : menu_style::kMuted;
  }
  // choices and choice_values must stay the same length and order, as choice_row fills them. A
  // stored value that none of them holds, say a frame rate cap of 90, leaves every button
  // unselected.
  for (long long i = 0; i < static_cast<long long>(choices.size()); ++i)
    if (MenuButton* b = choices[i].get()) {
      b->selected = choice_values[i] == v;
      b->look = b->selected ? ButtonLook::Normal : ButtonLook::Steel;
    }
}

// The row only asks; the screen holds the one capture there is, so a new request replaces the one
// under way.
void KeyBindingRow::CaptureFirst() {
  if (SettingsScreen* s = screen.get()) s->begin_capture(static_cast<Action>(action), 0);
}
void KeyBindingRow::CaptureSecond() {
  if (SettingsScreen* s = screen.get()) s->begin_capture(static_cast<Action>(action), 1);
}

void KeyBindingRow::on_frame() {
  SettingsScreen* s = screen.get();
  const bool capture = s && s->capturing();
  // While a capture runs the row repaints every frame, because the awaited action or slot can
  // change without touching the version or the flag. The first frame after it ends also gets
  // through, as `capture` then differs from capture_shown_, and puts the key's name back in place
  // of the prompt.
  if (shown_ == settings::version() && capture == capture_shown_ && !capture) return;
  shown_ = settings::version();
  capture_shown_ = capture;
  auto bound = settings::bindings(world(), static_cast<Action>(action));
  for (int i = 0; i < 2 && i < static_cast<int>(slots.size()); ++i)
    if (MenuButton* b = slots[i].get()) {
      const bool waiting = capture && s->capture_action() == static_cast<Action>(action) && s->capture_slot() == i;
      b->text = waiting ? "PRESS..." : settings::input_label(bound[static_cast<size_t>(i)]);
      b->selected = waiting;
    }
}

// ---------------------------------------------------------------- the screen

void SettingsScreen::Open() {
  if (SceneObject* r = return_to.get()) r->set_active(false);
  object().set_active(true);
  // Returns to the page last shown. It comes after the activation, and ShowPage still replaces the
  // gamepad page if that one may no longer show.
  ShowPage(page);
}

void SettingsScreen::Back() {
  CancelCapture();
  object().set_active(false);
  // The screen goes off before the other panel comes on, the reverse of Open, so the two are not
  // active together.
  if (SceneObject* r = return_to.get()) r->set_active(true);
}

// An index outside the pages changes nothing, and the gamepad's becomes page 0 while that page is
// not to be shown. A capture or an open conflict is dropped, because the keys page it belongs to
// may be leaving.
void SettingsScreen::ShowPage(int index) {
  if (index < 0 || index >= kPageCount) return;
  if (index == static_cast<int>(Page::Gamepad) && !gamepad_shown()) index = 0;
  CancelCapture();
  page = index;
  for (long long i = 0; i < static_cast<long long>(pages.size()); ++i) {
    if (SceneObject* p = pages[i].get()) p->set_active(i == index);
    // The check allows for fewer tabs than pages.
    if (MenuButton* t = tabs.has(i) ? tabs[i].get() : nullptr) t->selected = i == index;
  }
}

void SettingsScreen::ResetPage() {
  CancelCapture();
  World& w = world();
  // Key bindings are reset as a whole by a call of their own, and the engine settings are left as
  // they are.
  if (page == static_cast<int>(Page::Keys)) {
    settings::reset_bindings(w);
    return;
  }
  for (const settings::SettingInfo& info : settings::all())
    if (static_cast<int>(info.page) == page) settings::set(w, info.id, info.fallback);
  // The two interface switches are not entries of settings::all(), so they are reset here; 0 turns
  // them on, see switch_on.
  if (page == static_cast<int>(Page::Sound))
    for (const InterfaceSwitch& s : kSwitches) prefs(w).set_int(s.key, 0);
  // Once after the loop is enough, however many settings were reset.
  settings::apply_engine_settings(w);
}

// The flag and the blocker must change together, so capturing_ is set through here: a blocker left
// on would lie over the whole screen.
void SettingsScreen::set_capturing(bool on) {
  capturing_ = on;
  if (SceneObject* c = capture_blocker.get(); c && c->active_self() != on) c->set_active(on);
}

// Starting over clears what an earlier try left behind, so Swap cannot act on an old pending
// input. armed_ goes back to false to make on_frame let one frame pass first.
void SettingsScreen::begin_capture(Action action, int slot) {
  set_capturing(true);
  armed_ = false;
  action_ = action;
  // take_input uses slot_ as an index into the action's two bindings, hence the clamp.
  slot_ = std::clamp(slot, 0, 1);
  pending_.clear();
  show_conflict("");
  if (Label* h = capture_hint.get())
    h->text = std::string("Press a key or mouse button for ") + settings::action_info(action).label +
              "   \xC2\xB7   Esc cancels";
}

// Brings the screen to rest from any state. Besides cancelling, it closes a finished bind or swap,
// and the build calls it to put the first hint in place.
void SettingsScreen::CancelCapture() {
  set_capturing(false);
  pending_.clear();
  show_conflict("");
  if (Label* h = capture_hint.get()) h->text = "Click a key to change it, then press the new key or mouse button.";
}

// Acts only while a conflict waits, which is when pending_ holds an input. The bind has to come
// before CancelCapture, which empties pending_.
void SettingsScreen::Swap() {
  if (pending_.empty()) return;
  settings::bind(world(), action_, slot_, pending_, true);
  CancelCapture();
}

// An empty message hides the bar. conflict_message_ is kept as well because on_frame reads it to
// decide what Escape does.
void SettingsScreen::show_conflict(const std::string& message) {
  conflict_message_ = message;
  if (Label* l = conflict_text.get()) l->text = message;
  // The comparison is true just when the bar is in the wrong state: showing with no message, or
  // hidden with one.
  if (SceneObject* c = conflict.get(); c && c->active_self() == message.empty()) c->set_active(!message.empty());
}

// Binds an input that no other action uses at once. One that is taken goes into pending_, and the
// binding stays as it was until Swap confirms it or CancelCapture drops it.
void SettingsScreen::take_input(std::string_view input) {
  if (auto other = settings::action_using(world(), input, action_)) {
    pending_ = std::string(input);
    // The wait ends although the question is still open. Otherwise the blocker would cover the
    // SWAP and CANCEL buttons, and on_frame would take the next key as another answer.
    set_capturing(false);
    // What the slot holds now is what the other action would receive; it may be empty, which the
    // hint words as "no key".
    const std::string old = settings::bindings(world(), action_)[static_cast<size_t>(slot_)];
    show_conflict(settings::input_label(input) + " is used by " + settings::action_info(*other).label + ". Swap them?");
    if (Label* h = capture_hint.get())
      h->text = std::string("Swap: ") + settings::action_info(*other).label + " takes " +
                (old.empty() ? std::string("no key") : settings::input_label(old)) + " in its place.";
    return;
  }
  settings::bind(world(), action_, slot_, input, false);
  CancelCapture();
}

// The tabs that show share the card's width.
void SettingsScreen::layout_tabs() {
  int shown = 0;
  for (const Ref<MenuButton>& t : tabs) shown += t && t->object().active_self();
  // Without this the width below would divide by zero.
  if (shown == 0) return;
  constexpr float kWidth = 1020, kGap = 8;
  // Five tabs get (1020 - 4 * 8) / 5 = 197.6 each, with centres at -411.2, -205.6, 0, 205.6 and
  // 411.2. With all six showing, each is about 163.3 wide.
  const float width = (kWidth - kGap * static_cast<float>(shown - 1)) / static_cast<float>(shown);
  float x = -kWidth * 0.5f + width * 0.5f;
  for (const Ref<MenuButton>& t : tabs) {
    if (!t || !t->object().active_self()) continue;
    t->position.x = x;
    t->size.x = width;
    x += width + kGap;
  }
}

bool SettingsScreen::gamepad_shown() const {
  // The field forces the page to show without a controller; otherwise at least one must be
  // connected, and a world without an input module counts as having none.
  if (show_gamepad) return true;
  InputModule* in = InputModule::of(const_cast<SettingsScreen*>(this)->world());
  return in && in->connected_gamepads() > 0;
}

void SettingsScreen::on_frame() {
  const int pad = static_cast<int>(Page::Gamepad);
  if (MenuButton* t = tabs.has(pad) ? tabs[pad].get() : nullptr) {
    const bool shown = gamepad_shown();
    // The tabs are placed again only when this one appears or goes. They are built for all six, so
    // the first frame without a controller already closes the gap.
    if (t->object().active_self() != shown) {
      t->object().set_active(shown);
      layout_tabs();
    }
    // Unplugging the last controller while its page is open would leave a page without a tab, so
    // the first page takes over.
    if (!shown && page == pad) ShowPage(0);
  }
  InputModule* in = InputModule::of(world());
  if (!capturing_) {
    // Escape goes back, as from any panel; while a conflict waits it cancels that first.
    if (in && in->key_down("escape")) conflict_message_.empty() ? Back() : CancelCapture();
    return;
  }
  // The click that began the capture is not the key it waits for.
  if (!armed_) {
    armed_ = true;
    return;
  }
  if (!in || in->keys_down_now().empty()) return;
  // If several keys go down in the same frame, the first in the container's order is taken and the
  // others are ignored.
  const std::string& key = *in->keys_down_now().begin();
  // Escape can never be bound, as it cancels. Backquote is passed over, and the capture goes on
  // waiting.
  if (key == "escape") CancelCapture();
  else if (key != "backquote") take_input(key);
}

// ---------------------------------------------------------------- the build

namespace {

// What the build's steps share: the world, the builders, and the screen as it is filled in.
struct ScreenBuild {
  // The first four members are filled by position in build_settings_screen, so their order
  // matters. The steps of the build set the others as they go, and later steps rely on them.
  World& w;
  StyledUi ui;
  Ref<SoundSource> click_source;
  std::string click_sound;
  SettingsScreen* screen = nullptr;
  SceneObject* root = nullptr;
  MenuCard* card = nullptr;
  SceneObject* page = nullptr;  // the page being filled
  float y = kFirstRow;          // where its next row goes
};

// Keeps the card's space clear of the ads that show (the medium rectangle the pause and settings
// panels bring in the bottom-left corner, the banner in the top-left): the space shrinks, and
// the card, which fits its space, with it.
class AdFreeSpace : public Component, public WidgetPlacer {
  TF_COMPONENT(AdFreeSpace)
 public:
  void place(Widget& w) override {
    // The whole parent is the fallback when there is no ad service or UI module, and the state
    // from which a vanished ad gives its space back.
    w.stretch(0);
    AdServices* ads = ad_services(world());
    UiModule* ui = UiModule::of(world());
    if (!ads || !ui) return;
    // Ad rectangles come in screen pixels, and dividing by the canvas scale gives canvas units. At
    // a scale of 2, a right edge at 600 pixels makes `left` 600 / 2 + 12 = 312.
    const float k = ui->canvas_scale(), margin = 12;
    float left = 0, top = 0;
    for (const VisibleAd& v : ads->visible()) {
      if (v.kind != VisibleAd::Kind::Banner) continue;
      UiRect px = ad_screen_rect(world().screen(), v);
      // A medium rectangle pushes from the left. Any other format counts only when it starts at
      // the top of the screen, so a banner at the foot takes no space.
      if (v.format == AdFormat::MediumRectangle) left = std::max(left, (px.x + px.w) / k + margin);
      else if (px.y < 1) top = std::max(top, (px.y + px.h) / k + margin);
    }
    w.anchor_min = {0, 0};
    w.anchor_max = {1, 1};
    // With the anchors in the parent's corners, size is a difference from the parent's. For left =
    // 312 the space is 312 narrower and its centre moves 156 to the right, which keeps the right
    // edge where it was.
    w.size = {-left, -top};
    w.position = {left * 0.5f, top * 0.5f};
  }
};

MenuButton* screen_button(ScreenBuild& b, SceneObject* parent, const std::string& name, const std::string& text,
                          Vec2 offset, Vec2 size, ButtonLook look = ButtonLook::Steel) {
  MenuButton* button = b.ui.button(parent, name, text, kTop, offset, size, "", look);
  button->click_source = b.click_source;
  // A button gets either the shared source or a sound of its own, so that one click is not heard
  // twice.
  button->click_sound = b.click_source ? std::string() : b.click_sound;
  button->font_size = size.y < 50 ? 20 : 24;
  return button;
}

// The binding's last member says whether an argument was given. "0" is not empty, so the first tab
// still passes its index.
void call_on(MenuButton* button, Component* c, const char* handler, std::string argument = {}) {
  UiBinding binding{&c->object(), c->type().name(), handler, argument, !argument.empty()};
  button->on_click.push_back(std::move(binding));
}

void add_root_and_card(ScreenBuild& b, SceneObject* parent, SceneObject* return_to) {
  b.root = b.ui.modal(parent, "SettingsScreen");
  b.root->get_component<Panel>()->color = {0.01f, 0.02f, 0.03f, 0.72f};
  b.screen = b.root->add_component<SettingsScreen>();
  b.screen->return_to = return_to;
  // The card hangs under this object and not directly under the root, so that the room AdFreeSpace
  // leaves is the room the card fits into.
  SceneObject* space = b.w.create_object("Space", b.root);
  auto* sw = space->add_component<Widget>();
  sw->raycast_target = false;
  sw->set_placer(space->add_component<AdFreeSpace>());
  b.card = b.ui.card(space, "Card", "SETTINGS", {0.5f, 0.5f}, {0, 0}, kCardSize);
  // Asking for 1084 by 684 keeps a margin of 12 around the card when the space is tight.
  b.card->fit_size = kCardSize + Vec2(24, 24);
}

void add_tabs(ScreenBuild& b) {
  SceneObject* c = &b.card->object();
  constexpr float kTabWidth = 164, kGap = 8;
  for (int i = 0; i < kPageCount; ++i) {
    // Spreads the tabs evenly about the middle: at a pitch of 172 the six centres run from -430 to
    // 430.
    float x = (static_cast<float>(i) - (kPageCount - 1) * 0.5f) * (kTabWidth + kGap);
    MenuButton* tab = screen_button(b, c, std::string("Tab") + kPageNames[i], kPageNames[i], {x, 96}, {kTabWidth, 50});
    tab->font_size = 19;
    call_on(tab, b.screen, "ShowPage", std::to_string(i));
    // Tabs and pages are added in the order of Page, and ShowPage, on_frame and the row builders
    // look them up by that number.
    b.screen->tabs.push_back(Ref<MenuButton>(tab));
    SceneObject* page = b.ui.layer(c, std::string("Page") + kPageNames[i], i == 0);
    b.screen->pages.push_back(Ref<SceneObject>(page));
  }
  b.ui.image(c, "TabRule", nullptr, kTop, {0, 128}, {kCardSize.x - 40, 2}, menu_style::kEdge);
}

// A row's label and faint band; the control goes on its right.
SettingRow* row(ScreenBuild& b, const std::string& name, const std::string& text) {
  // The band, the label and the controls are made under the page, beside this object and not
  // inside it; the row reaches them through its references.
  SceneObject* o = b.w.create_object(name, b.page);
  auto* r = o->add_component<SettingRow>();
  b.ui.image(b.page, name + "Band", nullptr, kTop, {0, b.y}, {kCardSize.x - 40, kRowHeight}, {1, 1, 1, 0.035f});
  r->label = b.ui.text(b.page, name + "Label", text, kTop, {kLabelX, b.y}, {440, 40}, 24, TextAlign::MiddleLeft);
  return r;
}

void slider_row(ScreenBuild& b, SettingRow* r, const settings::SettingInfo& info, const std::string& name) {
  // The two step buttons stand 170 units to either side of the slider's centre at 210.
  MenuButton* less = screen_button(b, b.page, name + "Less", "-", {40, b.y}, {44, 38});
  call_on(less, r, "Step", "-1");
  auto* s = b.w.create_object(name + "Slider", b.page)->add_component<Slider>();
  s->place(kTop, {210, b.y}, {260, 34});
  s->min_value = static_cast<float>(info.min);
  s->max_value = static_cast<float>(info.max);
  s->whole_numbers = true;
  s->fill_color = menu_style::kAccent;
  s->background_color = {0.02f, 0.03f, 0.04f, 0.9f};
  s->on_value_changed.push_back({&r->object(), "SettingRow", "SetValue", "", false});
  r->slider = s;
  MenuButton* more = screen_button(b, b.page, name + "More", "+", {380, b.y}, {44, 38});
  call_on(more, r, "Step", "1");
  // Starts out empty; the row's on_frame writes the number.
  r->value = b.ui.text(b.page, name + "Value", "", kTop, {kRight, b.y}, {80, 36}, 24, TextAlign::MiddleRight,
                       menu_style::kGold);
}

void choice_row(ScreenBuild& b, SettingRow* r, const Choice& c, const std::string& name) {
  // Five choices get 440 / 5 - 8 = 80 each, while two or three stop at 132.
  const float width = std::min(132.f, 440.f / static_cast<float>(c.count) - 8);
  for (int i = 0; i < c.count; ++i) {
    // Counts from the right edge so that the last buttons line up across rows: of five, the last
    // is centred at 480 - 44 = 436 and the first at 84.
    float x = kRight - (static_cast<float>(c.count - 1 - i) + 0.5f) * (width + 8);
    MenuButton* button = screen_button(b, b.page, name + "Choice" + std::to_string(i), c.names[i], {x, b.y},
                                       {width, 40});
    // Passes the position in the list, which Choose turns into the value to store.
    call_on(button, r, "Choose", std::to_string(i));
    r->choices.push_back(Ref<MenuButton>(button));
    r->choice_values.push_back(c.values[i]);
  }
}

void switch_row(ScreenBuild& b, SettingRow* r, const std::string& name) {
  // The text and look given here are only a start, as on_frame sets both from the stored value.
  MenuButton* t = screen_button(b, b.page, name + "Switch", "ON", {kRight - 80, b.y}, {160, 40}, ButtonLook::Normal);
  call_on(t, r, "Toggle");
  r->toggle = t;
}

// One row per setting of `page`, its kind by the setting's (a switch, a choice of a few values or
// a slider), with the interface switches and headings where their tables put them.
void add_setting_rows(ScreenBuild& b, Page page) {
  // The pages must exist already, so add_tabs has to run first. b.y is left at the place after the
  // last row, from where add_gamepad_rows goes on.
  b.page = b.screen->pages[static_cast<long long>(page)].get();
  b.y = kFirstRow;
  for (const settings::SettingInfo& info : settings::all()) {
    if (info.page != page) continue;
    for (const Heading& h : kHeadings)
      if (h.before == info.id) {
        b.ui.text(b.page, std::string("Heading") + info.key, h.text, kTop, {kLabelX, b.y - 6}, {440, 30}, 18,
                  TextAlign::MiddleLeft, menu_style::kGold);
        // A heading takes less room than a row: one at 154 puts the next row at 186.
        b.y += 32;
      }
    // The switch gets a row of its own above the volume; `setting` is left untouched there, so the
    // row works on switch_key.
    for (const InterfaceSwitch& s : kSwitches)
      if (s.before == info.id) {
        SettingRow* r = row(b, std::string("Switch") + s.key, s.label);
        r->switch_key = s.key;
        switch_row(b, r, std::string("Switch") + s.key);
        b.y += kRowPitch;
      }
    const std::string name = info.key;
    const Choice* choice = choice_of(info.id);
    SettingRow* r = row(b, name, choice ? choice->label : info.label);
    r->setting = static_cast<int>(info.id);
    // Ties the volume to its switch, so that the row greys out and reads OFF while the switch is
    // off.
    for (const InterfaceSwitch& s : kSwitches)
      if (s.before == info.id) r->muted_by = s.key;
    // The table of choices is asked before is_switch, so a setting listed there shows its words
    // even when it is a switch.
    if (choice) choice_row(b, r, *choice, name);
    else if (info.is_switch) switch_row(b, r, name);
    else slider_row(b, r, info, name);
    b.y += kRowPitch;
  }
}

void add_key_rows(ScreenBuild& b) {
  b.page = b.screen->pages[static_cast<long long>(Page::Keys)].get();
  const auto actions = settings::all_actions();
  // Rounds up, so the left column takes the odd one: 13 actions split into 7 and 6, and the eighth
  // starts the right column at the first row.
  const size_t per_column = (actions.size() + 1) / 2;
  for (size_t i = 0; i < actions.size(); ++i) {
    const settings::ActionInfo& a = actions[i];
    // Columns 504 wide, centred 262 to each side, leave a gap of 20 in the middle.
    const float cx = i < per_column ? -262.f : 262.f;
    const float y = kFirstRow + static_cast<float>(i % per_column) * kRowPitch;
    const std::string name = std::string("Key") + a.key;
    b.ui.image(b.page, name + "Band", nullptr, kTop, {cx, y}, {504, kRowHeight}, {1, 1, 1, 0.035f});
    b.ui.text(b.page, name + "Label", a.label, kTop, {cx - 240, y}, {220, 40}, 22, TextAlign::MiddleLeft);
    auto* r = b.w.create_object(name, b.page)->add_component<KeyBindingRow>();
    r->action = static_cast<int>(a.id);
    r->screen = b.screen;
    // One button for each of the action's two bindings; the order of `slots` is the slot number
    // that begin_capture receives.
    for (int s = 0; s < 2; ++s) {
      MenuButton* slot = screen_button(b, b.page, name + "Slot" + std::to_string(s), "", {cx + 52 + s * 132.f, y},
                                       {124, 40});
      call_on(slot, r, s == 0 ? "CaptureFirst" : "CaptureSecond");
      r->slots.push_back(Ref<MenuButton>(slot));
    }
  }
  b.screen->capture_hint = b.ui.text(b.page, "CaptureHint", "", kTop, {0, 476}, {960, 32}, 20,
                                     TextAlign::MiddleCenter, menu_style::kMuted);
}

// The bar that says which action already has a key, with swap and cancel.
void add_conflict_bar(ScreenBuild& b) {
  // b.page is the keys page here only because add_key_rows ran just before.
  SceneObject* bar = b.w.create_object("Conflict", b.page);
  auto* face = bar->add_component<Image>();
  face->place(kTop, {0, 530}, {980, 58});
  face->color = {0.30f, 0.12f, 0.05f, 0.92f};
  b.screen->conflict = bar;
  b.screen->conflict_text = b.ui.text(bar, "ConflictText", "", {0, 0.5f}, {24, 0}, {640, 40}, 22, TextAlign::MiddleLeft,
                                      menu_style::kGold);
  MenuButton* swap = screen_button(b, bar, "SwapButton", "SWAP", {0, 0}, {130, 42}, ButtonLook::Primary);
  // screen_button anchors to the top middle, so the button is placed again from the bar's right
  // edge, as is the one below.
  swap->place({1, 0.5f}, {-230, 0}, {130, 42});
  call_on(swap, b.screen, "Swap");
  MenuButton* cancel = screen_button(b, bar, "CancelButton", "CANCEL", {0, 0}, {130, 42});
  cancel->place({1, 0.5f}, {-86, 0}, {130, 42});
  call_on(cancel, b.screen, "CancelCapture");
  // show_conflict turns the bar on once there is a message.
  bar->set_active(false);
}

void add_gamepad_rows(ScreenBuild& b) {
  // Sets b.page and leaves b.y below the last setting; the note and the mapping are placed from
  // there.
  add_setting_rows(b, Page::Gamepad);
  b.ui.text(b.page, "VibrationNote", "The pad shakes on hits taken and on kills, where it can.", kTop, {kLabelX, b.y - 14},
            {600, 28}, 18, TextAlign::MiddleLeft, menu_style::kMuted);
  b.ui.text(b.page, "MappingHeading", "MAPPING", kTop, {kLabelX, b.y + 26}, {440, 30}, 18, TextAlign::MiddleLeft,
            menu_style::kGold);
  b.y += 66;
  // Plain text on both sides with no handlers, as this mapping cannot be changed here.
  for (const auto& m : kPadMapping) {
    b.ui.text(b.page, std::string("Pad") + m[0], m[0], kTop, {kLabelX, b.y}, {400, 34}, 22, TextAlign::MiddleLeft,
              menu_style::kMuted);
    b.ui.text(b.page, std::string("PadDoes") + m[0], m[1], kTop, {kRight, b.y}, {400, 34}, 22, TextAlign::MiddleRight);
    b.y += 42;
  }
}

void add_footer(ScreenBuild& b) {
  // The footer belongs to the card and not to a page, so it stays whichever tab is chosen.
  SceneObject* c = &b.card->object();
  MenuButton* reset = screen_button(b, c, "SettingsResetButton", "RESET PAGE", {-360, kCardSize.y - 46}, {240, 54});
  reset->icon = menu_icon("restart");
  call_on(reset, b.screen, "ResetPage");
  b.ui.text(c, "SavedNote", "Changes are saved and take effect at once", kTop, {0, kCardSize.y - 46}, {400, 30}, 18,
            TextAlign::MiddleCenter, menu_style::kMuted);
  MenuButton* back = screen_button(b, c, "SettingsBackButton", "BACK", {360, kCardSize.y - 46}, {240, 58}, ButtonLook::Primary);
  back->icon = menu_icon("back");
  back->icon_tint = back->text_color;
  back->font_size = 28;
  call_on(back, b.screen, "Back");
}

// Over the whole screen while a key is awaited: a mouse button pressed to be bound goes to no
// button under it (its release would click that button too).
void add_capture_blocker(ScreenBuild& b) {
  // Made last and under the root, not the card, so that it lies over the card's buttons. Only its
  // colour is clear; set_capturing switches it on and off.
  SceneObject* o = b.w.create_object("CaptureBlocker", b.root);
  o->add_component<Panel>()->color = {0, 0, 0, 0};
  o->set_active(false);
  b.screen->capture_blocker = o;
}

}  // namespace

TF_COMPONENT_TYPE(AdFreeSpace) {}

SettingsScreen* build_settings_screen(World& w, SceneObject* parent, SceneObject* return_to,
                                      const SettingsScreenLook& look) {
  ScreenBuild b{w, StyledUi{w, nullptr, ""}, look.click_source, look.click_sound};
  add_root_and_card(b, parent, return_to);
  add_tabs(b);
  // The gamepad page is left out because add_gamepad_rows adds its own text after the settings,
  // and the keys page because its rows are bindings.
  for (Page p : {Page::Sound, Page::Controls, Page::Graphics, Page::Accessibility}) add_setting_rows(b, p);
  add_key_rows(b);
  add_conflict_bar(b);
  add_gamepad_rows(b);
  add_footer(b);
  add_capture_blocker(b);
  // Has to come after the hint, the conflict bar and the blocker exist, since it sets all three to
  // their resting state.
  b.screen->CancelCapture();
  return b.screen;
}

}  // namespace tf
