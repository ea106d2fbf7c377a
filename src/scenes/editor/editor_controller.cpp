/*
 * Turns the editor's buttons into changes of the level document and shows the result in the
 * panels. The document, its file stem and the view live in the process-wide session, not in the
 * component, so they outlast the scene change of a play-test. Opening or making a level goes
 * through start_document, which fills the session before anything reads it. The edit handlers
 * return early or do nothing without a document, then call rebuild_world. Saving and play-testing
 * first take the typed name and stop at the first problem the document reports.
 */
#include "scenes/editor/editor_controller.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <iterator>

#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"
#include "game/editor/play_test.h"
#include "scenes/common/custom_level.h"
#include "scenes/common/custom_levels.h"
#include "scenes/common/level_writer.h"
#include "scenes/common/menu_style.h"
#include "scenes/content/models.h"

namespace tf {

// The scene's buttons find these methods by string, so a name here must match the handler text
// given in editor_scene.cpp. Some take the button's argument, such as Setting with "seed+";
// others, such as Undo, take none.
TF_COMPONENT_TYPE(EditorController) {
  t.handler("Tool", &EditorController::Tool);
  t.handler("NewLevel", &EditorController::NewLevel);
  t.handler("OpenBuiltIn", &EditorController::OpenBuiltIn);
  t.handler("OpenCustom", &EditorController::OpenCustom);
  t.handler("Undo", &EditorController::Undo);
  t.handler("Redo", &EditorController::Redo);
  t.handler("Rotate", &EditorController::Rotate);
  t.handler("Duplicate", &EditorController::Duplicate);
  t.handler("Delete", &EditorController::Delete);
  t.handler("ToggleGrid", &EditorController::ToggleGrid);
  t.handler("ToggleView", &EditorController::ToggleView);
  t.handler("Setting", &EditorController::Setting);
  t.handler("PlayTest", &EditorController::PlayTest);
  t.handler("Save", &EditorController::Save);
  t.handler("Exit", &EditorController::Exit);
}

namespace {

using Kind = LevelObject::Kind;

// The palette: what each tool places.
struct PaletteTool {
  const char* tool;
  // Decides which half of the row counts: place_from_palette reads enemy_kind and name when it is
  // true and prop_kind when it is false. The other values in a row are only fillers.
  bool enemy;
  EnemyKind enemy_kind;
  PropKind prop_kind;
  const char* name;  // an enemy's name (the posts' class)
};
// Missile post and aircraft are both EnemyKind::Post; only the name given after placing tells them
// apart.
constexpr PaletteTool kPalette[] = {
    {"tank", true, EnemyKind::Tank, PropKind::Tree, "Black Track"},
    {"post", true, EnemyKind::Post, PropKind::Tree, "Turret"},
    {"aircraft", true, EnemyKind::Post, PropKind::Tree, "Airplane"},
    {"soldier", true, EnemyKind::Soldier, PropKind::Tree, "Soldier01"},
    {"tree", false, EnemyKind::Tank, PropKind::Tree, ""},
    {"rock", false, EnemyKind::Tank, PropKind::Rock, ""},
    {"house", false, EnemyKind::Tank, PropKind::House, ""},
    {"barricade", false, EnemyKind::Tank, PropKind::Barricade, ""},
    {"ruin", false, EnemyKind::Tank, PropKind::Ruin, ""},
};

// The enemy names a selected enemy's class button goes through, by kind.
constexpr const char* kTankNames[] = {"Black Track", "Thunder Track", "GreenTank", "WarTank", "GrayTank", "BaseTank", "MixTank", "Reban"};
// The order is the order the class button steps through. A post placed as "Turret" turns into
// "Airplane" at the first press.
constexpr const char* kPostNames[] = {"Turret", "Airplane", "Jet", "Blaster", "van", "Shank"};

// What the settings call one selected object.
std::string object_label(const LevelLayout& L, LevelObject o) {
  // Read only for enemies, bases and props; the other kinds are named without looking anything up.
  const auto i = static_cast<size_t>(o.index);
  switch (o.kind) {
    case Kind::Spawn: return "the spawn";
    case Kind::HealthBox: return "health box";
    case Kind::Enemy: return L.enemies[i].name;
    case Kind::Base: return i == 0 ? "first base" : "second base";
    case Kind::Prop: {
      std::string list = prop_limits(L.props[i].kind).list;
      return list.substr(0, list.size() - 1);  // "trees" -> "tree"
    }
    case Kind::Level: break;
  }
  return "the level";
}

// A file name for a level saved the first time: its cleaned name, numbered past those taken.
std::string free_stem(const std::string& folder, const std::string& name) {
  // The first try is the plain cleaned name. If "Hill" is taken and cleaning leaves the names as
  // they are, the next tries are "Hill-2" and "Hill-3". The base is cut to four bytes below the
  // limit because the longest suffix, "-999", needs four.
  const std::string base = clean_level_name(name);
  std::string stem = base;
  for (int n = 2; n < 1000 && std::filesystem::exists(folder + "/" + stem + ".json"); ++n)
    stem = clean_level_name(base.substr(0, kMaxLevelStemBytes - 4) + "-" + std::to_string(n));
  return stem;
}

// Lines of at most `width` characters, broken at spaces, for a panel that does not wrap.
std::string wrapped(const std::string& text, size_t width) {
  // Finished lines gather in `out` while `line` holds the one being filled. With width 5, "aa bb
  // cc" becomes "aa bb", then "cc" on a new line. Continuation lines start with two spaces that
  // are not counted in the width, and a word longer than the width stays whole.
  std::string out, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The comma keeps both actions under the one `if`: the full line moves to `out` and `line` is
    // emptied for the word that did not fit. The 1 added is the space before that word.
    if (!line.empty() && line.size() + 1 + word.size() > width) out += line + "\n  ", line.clear();
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return out + line;
}

}  // namespace

// Runs after the scene's build has set the widget pointers. There are three ways in: a requested
// stem is opened, a document still in the session is taken up again, or neither exists and the
// start panel stays up.
void EditorController::start() {
  PlayTest::running = false;
  if (!EditorOpenRequest::stem.empty()) {
    // The exchange empties the request as it reads it. Otherwise coming back from a play-test
    // would load the file again over the unsaved edits in the session.
    const std::string stem = std::exchange(EditorOpenRequest::stem, {});
    OpenCustom(stem);
  }
  if (!session().document) return;
  if (start_panel) start_panel->set_active(false);
  rebuild_world();
}

// The session must hold the new document before the last two calls, as refresh_panels reads it
// from there. Replacing the document also drops the old one's undo history. An empty stem marks a
// level with no file yet, so Save will pick a name. Grid, top view and orbit angle stay as the
// player left them.
void EditorController::start_document(LevelDocument doc, const std::string& stem) {
  session().document = std::move(doc);
  session().stem = stem;
  session().view_center = {0, 0};
  session().view_size = 150;
  if (start_panel) start_panel->set_active(false);
  // An empty key matches no settings of the previous level, so the ground kept for that level is
  // not taken for this one's.
  ground_key_.clear();
  rebuild_world();
  refresh_panels();
}

void EditorController::NewLevel(std::string theme) {
  // Jungle is the starting value, kept if parse_theme does not set another.
  LevelTheme t = LevelTheme::Jungle;
  parse_theme(theme, t);
  LevelDocument doc = LevelDocument::new_level(t);
  // The document is made again from the layout alone, so the editor starts with a fresh one and
  // not with the state new_level left in its own.
  start_document(LevelDocument(doc.layout()), "");
  message_ = std::string("A new ") + theme_name(t) + " level";
}

void EditorController::OpenBuiltIn(std::string level) {
  std::string error;
  // A level text that is not a number becomes 0 through atoi. On failure the current document
  // stays and the message carries the loader's error.
  auto layout = load_level_layout(std::atoi(level.c_str()), error);
  if (!layout) return void(message_ = error);
  // A copy: saved under a name of its own, never over the built-in file.
  layout->name = "Level " + level + " copy";
  start_document(LevelDocument(*layout), "");
  message_ = "A copy of level " + level;
}

void EditorController::OpenCustom(std::string stem) {
  std::string error;
  // The stem is the file name without folder or ".json". It is handed on to start_document, so a
  // later Save writes back to this same file.
  auto layout = load_level_file(custom_levels_folder(prefs(world())) + "/" + stem + ".json", error);
  if (!layout) return void(message_ = error);
  start_document(LevelDocument(*layout), stem);
  message_ = "Opened " + stem;
}

void EditorController::Tool(std::string tool) {
  tool_ = tool;
  message_ = tool.empty() ? "Click an object to select it, Shift adds, drag moves; R turns, Del removes, Ctrl+Z undoes"
                          : "Click the ground to place: " + tool + "   (Esc: back to selecting)";
}

void EditorController::changed() { refresh_panels(); }

// The panels say what the level is now: its name and settings, its checks, the view and grid.
void EditorController::refresh_panels() {
  // Needs a document in the session; the optional is read without a check here.
  const LevelDocument& d = *session().document;
  const LevelLayout& L = d.layout();
  const LevelRules rules = level_rules(L);
  if (title) title->text = "EDITOR  " + (L.name.empty() ? std::string("(unnamed)") : L.name);
  // A focused field is left alone so that a refresh does not overwrite a name while it is being
  // typed.
  if (name_field && !name_field->focused() && name_field->text != L.name) name_field->set_text(L.name);
  std::string sel = "nothing";
  if (d.selection().size() == 1) sel = object_label(L, d.selection()[0]);
  else if (!d.selection().empty()) sel = std::to_string(d.selection().size()) + " selected";
  // The order must match kRows in add_settings, where the buttons of each row are made. Hills are
  // rounded for display only: 7.6 shows as 8 m.
  const std::string rows[5] = {std::string("Theme   ") + theme_name(L.theme), "Seed   " + std::to_string(L.terrain_seed),
                               "Hills   " + std::to_string(static_cast<int>(std::lround(L.terrain_height))) + " m",
                               "Kills to win   " + std::to_string(L.kill_target), "Class   " + sel};
  for (int r = 0; r < 5; ++r)
    if (setting_rows[r]) setting_rows[r]->text = rows[r];
  if (settings)
    settings->text = wrapped(std::to_string(L.enemies.size()) + " enemies, " + std::to_string(L.props.size()) +
                                 " props; the rules of level " + std::to_string(rules.row + 1) + (L.level ? ", as its copy" : ""),
                             36);
  std::string list;
  const auto found = d.problems();
  // Only the first five problems are listed, to fit the panel; with eight found, the last line
  // reads "... and 3 more".
  for (size_t i = 0; i < found.size() && i < 5; ++i) list += wrapped("- " + found[i].field + ": " + found[i].what, 36) + "\n";
  if (found.size() > 5) list += "... and " + std::to_string(found.size() - 5) + " more";
  if (problems) {
    problems->text = list.empty() ? "All checks pass: ready to play" : list;
    problems->color = list.empty() ? Color{0.55f, 0.85f, 0.5f, 1} : Color{1, 0.45f, 0.4f, 1};
  }
  if (status) status->text = message_;
  if (grid_button) grid_button->text = session().grid ? "GRID 2 M" : "GRID OFF";
  if (view_button) view_button->text = session().top_down ? "TOP VIEW" : "ORBIT";
}

// A palette tool places its object at `at` and selects it; false when no tool is chosen.
bool EditorController::place_from_palette(const std::string& tool, Vec2 at) {
  LevelDocument& d = *session().document;
  if (tool.empty()) return false;
  if (tool == "spawn") {
    d.place_spawn(at);
    return true;
  }
  // An id found in no row falls through to false, the same answer as no tool.
  for (const PaletteTool& p : kPalette) {
    if (tool != p.tool) continue;
    if (!p.enemy) {
      d.add_prop(p.prop_kind, at);
      return true;
    }
    d.add_enemy(p.enemy_kind, at);
    // Relies on add_enemy leaving the new enemy as the first selected object; the name goes to
    // whatever is selected there.
    d.set_enemy_name(d.selection()[0].index, p.name);
    return true;
  }
  return false;
}

void EditorController::Undo() {
  // The world is rebuilt only when undo reports a change, so a press with nothing to undo costs
  // nothing. Redo, Duplicate and Delete work the same way.
  if (session().document && session().document->undo()) rebuild_world();
}
void EditorController::Redo() {
  if (session().document && session().document->redo()) rebuild_world();
}
void EditorController::Rotate() {
  if (!session().document) return;
  session().document->rotate_selected(45);
  rebuild_world();
}
void EditorController::Duplicate() {
  if (session().document && session().document->duplicate_selected({6, 0})) rebuild_world();
}
void EditorController::Delete() {
  if (session().document && session().document->delete_selected()) rebuild_world();
}
void EditorController::ToggleGrid() {
  session().grid = !session().grid;
  refresh_panels();
}
void EditorController::ToggleView() {
  session().top_down = !session().top_down;
  refresh_panels();
}

void EditorController::Setting(std::string which) {
  if (!session().document) return;
  LevelDocument& d = *session().document;
  const LevelLayout& L = d.layout();
  // The remainder by 3 wraps the theme after value 2 back to 0. set_terrain takes seed and height
  // together, so each terrain button passes the other value unchanged.
  if (which == "theme") d.set_theme(static_cast<LevelTheme>((static_cast<int>(L.theme) + 1) % 3));
  else if (which == "seed+" || which == "seed-") d.set_terrain(L.terrain_seed + (which == "seed+" ? 1 : -1), L.terrain_height);
  else if (which == "height+" || which == "height-") d.set_terrain(L.terrain_seed, L.terrain_height + (which == "height+" ? 1 : -1));
  else if (which == "kills+" || which == "kills-") d.set_kill_target(L.kill_target + (which == "kills+" ? 1 : -1));
  else if (which == "class" && d.selection().size() == 1 && d.selection()[0].kind == Kind::Enemy) {
    const EnemyPlacement& e = L.enemies[static_cast<size_t>(d.selection()[0].index)];
    if (e.kind == EnemyKind::Soldier) return;
    const bool tank = e.kind == EnemyKind::Tank;
    const size_t n = tank ? std::size(kTankNames) : std::size(kPostNames);
    // `at` ends one past the current name, which makes it the next one. "GrayTank" at index 4
    // gives 5, "BaseTank"; "Reban" at 7 gives 8, and 8 % 8 is "Black Track" again. A name not in
    // the list leaves 0, the first entry.
    size_t at = 0;
    for (size_t k = 0; k < n; ++k)
      if (e.name == (tank ? kTankNames[k] : kPostNames[k])) at = k + 1;
    d.set_enemy_name(d.selection()[0].index, tank ? kTankNames[at % n] : kPostNames[at % n]);
  }
  rebuild_world();
}

void EditorController::PlayTest() {
  if (!session().document) return;
  LevelDocument& d = *session().document;
  // Taken before the checks, so that they and the battle see the name now in the field.
  if (name_field && name_field->text != d.layout().name) d.set_name(name_field->text);
  const auto found = d.problems();
  if (!found.empty()) return void(message_ = "Fix the level first: " + found[0].field + ": " + found[0].what);
  play_custom_level(d.layout());
  // Inside this method the name before :: still means the type PlayTest, because C++ skips
  // functions when it looks up a name there.
  PlayTest::running = true;  // its intro is skipped, its pause panel leads back here
  world().load_scene(scenes::kBattleIndex);
}

void EditorController::Save() {
  if (!session().document) return;
  LevelDocument& d = *session().document;
  if (name_field && name_field->text != d.layout().name) d.set_name(name_field->text);
  const auto found = d.problems();
  if (!found.empty()) return void(message_ = "Not saved, the level breaks a rule: " + found[0].field + ": " + found[0].what);
  // A level that has a stem is written over its own file; only one without gets a free name. The
  // stem is stored after the write succeeds, so a failed first save leaves the level without a
  // file name.
  std::string stem = session().stem.empty() ? free_stem(custom_levels_folder(prefs(world())), d.layout().name) : session().stem;
  std::string error;
  if (!save_custom_level(custom_levels_folder(prefs(world())), stem, write_level_layout(d.layout()), error))
    return void(message_ = "Not saved: " + error);
  session().stem = stem;
  message_ = "Saved as " + stem + ".json";
  refresh_panels();
}

void EditorController::Exit() {
  // The session outlives the scene, so without this reset the next visit would take up the old
  // document instead of showing the start panel. Unsaved edits and the view are dropped with it.
  EditorSessions::current = EditorSession{};
  world().load_scene(scenes::kMainMenuIndex);
}

}  // namespace tf
