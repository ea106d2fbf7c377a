/*
 * Lists the player's saved levels and lets them be played, edited or deleted. Buttons call the
 * CustomLevelsPanel component by handler name, and those in a row also pass the level's file stem,
 * which is how one handler serves all rows. The list is rebuilt from the levels folder when the
 * panel opens, after a delete and when a level fails to start. Deleting takes two steps: AskDelete
 * stores the stem in pending_delete, then Delete or KeepIt settles it.
 */
#include "scenes/main_menu/menu_custom_levels.h"

#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/ui/widget.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/editor/play_test.h"
#include "game/menus/main_menu.h"
#include "scenes/common/custom_level.h"
#include "scenes/common/custom_levels.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/styled_ui.h"
#include "scenes/main_menu/menu_parts.h"

namespace tf {

// The buttons below name these handlers as strings, such as "Play" or "AskDelete", so a handler
// renamed here must be renamed there too.
TF_COMPONENT_TYPE(CustomLevelsPanel) {
  t.field("panel", &CustomLevelsPanel::panel);
  t.field("list", &CustomLevelsPanel::list);
  t.field("confirm", &CustomLevelsPanel::confirm);
  t.handler("Open", &CustomLevelsPanel::Open);
  t.handler("Close", &CustomLevelsPanel::Close);
  t.handler("Create", &CustomLevelsPanel::Create);
  t.handler("Play", &CustomLevelsPanel::Play);
  t.handler("Edit", &CustomLevelsPanel::Edit);
  t.handler("AskDelete", &CustomLevelsPanel::AskDelete);
  t.handler("Delete", &CustomLevelsPanel::Delete);
  t.handler("KeepIt", &CustomLevelsPanel::KeepIt);
}

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
// As many rows as the list holds: centres start at 40 and lie 62 apart, so the seventh is at 412
// and its 56 high row ends at 440, the list's height.
constexpr int kRowsShown = 7;

StyledUi panel_ui(CustomLevelsPanel& p) { return {p.world(), &p.object(), "CustomLevelsPanel"}; }

MenuButton* row_button(const StyledUi& ui, SceneObject* row, const std::string& name, const std::string& text, float x,
                       float width, const char* handler, const std::string& stem, ButtonLook look) {
  // Made without a handler, then bound by hand, because a row's handler needs the stem as its
  // argument.
  MenuButton* b = ui.button(row, name, text, {0, 0.5f}, {x, 0}, {width, 46}, "", look);
  b->bind(ui.target, handler, "CustomLevelsPanel", stem);
  b->font_size = 20;
  return b;
}

// One level's row: its name and what it is, then its three ways on.
void add_row(const StyledUi& ui, SceneObject* list, const CustomLevelEntry& e, int i) {
  // An entry without a layout still gets a row: it is titled by its stem, marked as unplayable and
  // has no PLAY button, but it can be edited or deleted.
  SceneObject* row = ui.layer(list, "Row_" + e.stem, true);
  row->get_component<Widget>()->place({0.5f, 0}, {0, 40.f + i * 62}, {860, 56});
  ui.image(row, "Stripe", nullptr, {0.5f, 0.5f}, {0, 0}, {860, 56}, i % 2 ? Color{1, 1, 1, 0.04f} : Color{1, 1, 1, 0.08f});
  // An unnamed level also falls back to its stem, so the title is not left blank.
  const std::string title = e.layout ? (e.layout->name.empty() ? e.stem : e.layout->name) : e.stem;
  ui.text(row, "Name", title, {0, 0.5f}, {18, 0}, {330, 40}, 24, TextAlign::MiddleLeft);
  std::string what = "cannot be played";
  if (e.layout) {
    const size_t n = e.layout->enemies.size();
    what = std::string(theme_name(e.layout->theme)) + "  \xC2\xB7  " + std::to_string(n) + (n == 1 ? " enemy" : " enemies");
  }
  ui.text(row, "Info", what, {0, 0.5f}, {360, 0}, {220, 40}, 19, TextAlign::MiddleLeft,
          e.layout ? menu_style::kMuted : menu_style::kDanger);
  if (e.layout) row_button(ui, row, "PlayButton", "PLAY", 620, 100, "Play", e.stem, ButtonLook::Primary);
  row_button(ui, row, "EditButton", "EDIT", 728, 90, "Edit", e.stem, ButtonLook::Normal);
  row_button(ui, row, "DeleteButton", "DELETE", 818, 76, "AskDelete", e.stem, ButtonLook::Danger)->font_size = 16;
}

void add_confirm(CustomLevelsPanel& p, const StyledUi& ui, SceneObject* canvas) {
  SceneObject* root = ui.modal(canvas, "CustomDeleteConfirm");
  p.confirm = Ref<SceneObject>(root);
  MenuCard* card = ui.card(root, "Card", "DELETE LEVEL?", kCentre, {0, 0}, {560, 300});
  // Left empty here; AskDelete writes the question for the level at hand.
  p.confirm_text = Ref<Label>(ui.text(&card->object(), "Question", "", {0.5f, 0}, {0, 120}, {500, 60}, 24));
  ui.button(&card->object(), "ConfirmDelete", "DELETE", {0.5f, 1}, {-120, -56}, {210, 62}, "Delete", ButtonLook::Danger);
  ui.button(&card->object(), "KeepLevel", "KEEP IT", {0.5f, 1}, {120, -56}, {210, 62}, "KeepIt", ButtonLook::Steel);
}

}  // namespace

void CustomLevelsPanel::fill_list() {
  SceneObject* l = list.get();
  if (!l) return;
  // Walks a copy, since destroying children may change the list they are held in.
  const std::vector<SceneObject*> old(l->children().begin(), l->children().end());
  for (SceneObject* child : old) world().destroy(child);
  const StyledUi ui = panel_ui(*this);
  // Read afresh from the folder on each call, so levels saved or removed since the last one show
  // correctly.
  const auto levels = list_custom_levels(custom_levels_folder(prefs(world())));
  for (size_t i = 0; i < levels.size() && i < static_cast<size_t>(kRowsShown); ++i) add_row(ui, l, levels[i], static_cast<int>(i));
  if (levels.empty())
    ui.text(l, "Empty", "No levels of your own yet. CREATE one, save it, and it is here.", {0.5f, 0}, {0, 60}, {860, 40}, 22,
            TextAlign::MiddleCenter, menu_style::kMuted);
}

void CustomLevelsPanel::Open() {
  // The mode panel is optional; Close brings it back if there is one.
  if (SceneObject* m = mode_panel.get()) m->set_active(false);
  panel->set_active(true);
  fill_list();
}

void CustomLevelsPanel::Close() {
  panel->set_active(false);
  if (SceneObject* m = mode_panel.get()) m->set_active(true);
}

void CustomLevelsPanel::Create() { world().load_scene(editor_scene::kIndex); }

void CustomLevelsPanel::Play(std::string stem) {
  std::string error;
  // The file may have changed since the list was drawn. If it cannot be played, the scene stays
  // and the list is drawn anew.
  if (!play_level_file(custom_levels_folder(prefs(world())) + "/" + stem + ".json", error)) return fill_list();
  // Lowered before the battle loads, so that a level started from the menu does not begin with the
  // play-test flag up.
  PlayTest::running = false;
  world().load_scene(scenes::kBattleIndex);
}

void CustomLevelsPanel::Edit(std::string stem) {
  // Kept in a static, not in this component, so the stem outlasts the menu scene and is there for
  // the editor.
  EditorOpenRequest::stem = stem;
  world().load_scene(editor_scene::kIndex);
}

void CustomLevelsPanel::AskDelete(std::string stem) {
  // Nothing is deleted yet. The dialog's buttons carry no stem, so it has to wait here for Delete.
  pending_delete = stem;
  if (Label* t = confirm_text.get()) t->text = "\"" + stem + "\" goes for good.";
  confirm->set_active(true);
}

void CustomLevelsPanel::Delete() {
  std::string error;
  delete_custom_level(custom_levels_folder(prefs(world())), pending_delete, error);
  // Cleared only after the delete call, which still needs it. The redrawn list then shows what the
  // folder really holds.
  pending_delete.clear();
  confirm->set_active(false);
  fill_list();
}

void CustomLevelsPanel::KeepIt() {
  // Forgets the stem, so no level stays marked for deletion once the dialog is closed.
  pending_delete.clear();
  confirm->set_active(false);
}

void build_custom_levels_panel(MenuParts& m) {
  // The component sits on an object of its own, not on the panel it hides and shows.
  auto* p = m.w.create_object("CustomLevels")->add_component<CustomLevelsPanel>();
  const StyledUi ui = panel_ui(*p);
  p->mode_panel = m.menu->ModeSelection;
  SceneObject* panel = ui.shaded(m.canvas, "CustomLevelSelection");
  p->panel = Ref<SceneObject>(panel);
  MenuCard* card = ui.card(panel, "Card", "YOUR BATTLEFIELDS", kCentre, {0, 20}, {920, 560});
  SceneObject* list = ui.layer(&card->object(), "List", true);
  list->get_component<Widget>()->place({0.5f, 0}, {0, 80}, {880, 440}, {0.5f, 0});
  p->list = Ref<SceneObject>(list);
  ui.button(&card->object(), "CustomBack", "BACK", {0, 1}, {120, -44}, {190, 56}, "Close", ButtonLook::Steel);
  ui.button(&card->object(), "CustomCreate", "CREATE NEW", {1, 1}, {-150, -44}, {250, 56}, "Create", ButtonLook::Primary);
  add_confirm(*p, ui, m.canvas);
  // The ways in: CREATE beside PLAY, CUSTOM LEVELS under the three fronts.
  if (SceneObject* main = m.menu->MainMenuPanel.get()) {
    // This button and CUSTOM LEVELS live on other panels, yet both call this component, because ui
    // carries its object as the target.
    MenuButton* create = ui.button(main, "CreateButton", "CREATE", {0, 0}, {530, 376}, {180, 88}, "Create", ButtonLook::Normal);
    create->icon = menu_icon("grid");
    create->font_size = 28;
    create->subtitle = "Level editor";
  }
  if (SceneObject* mode = m.menu->ModeSelection.get())
    ui.button(mode, "CustomTab", "CUSTOM LEVELS", kCentre, {0, 292}, {420, 64}, "Open", ButtonLook::Steel)->font_size = 26;
}

}  // namespace tf
