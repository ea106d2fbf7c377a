/*
 * Builds the editor's scene in code: light, camera and canvas, then the panels, whose buttons name
 * EditorController handlers by string. The build steps pass one EditorBuild along; add_view fills
 * its pointers and the later steps hang widgets on them. Widgets whose text changes later are
 * stored in the controller, which rewrites them as the level changes. The controller's start()
 * comes last, when those pointers are set.
 */
#include "scenes/editor/editor_scene.h"

#include <string>

#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "scenes/common/custom_levels.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/styled_ui.h"
#include "scenes/editor/editor_controller.h"

namespace tf {

namespace {

constexpr Vec2 kTopLeft{0, 0}, kTopRight{1, 0}, kBottomLeft{0, 1}, kCentre{0.5f, 0.5f};

// What the editor's build steps share.
struct EditorBuild {
  World& w;
  SceneObject* canvas = nullptr;
  SceneObject* host = nullptr;
  EditorController* editor = nullptr;
  // Made anew at each call from the current host, so it is of use only after add_view has set
  // `host`.
  StyledUi ui() const { return {w, host, "EditorController"}; }
};

// The button is made with an empty handler and then bound by hand, because the handler also needs
// an argument, such as "Tool" with "tank". The text size follows the height: the 90 high theme
// tiles get 24, the 36 high palette buttons 19.
MenuButton* arg_button(const EditorBuild& b, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor,
                       Vec2 offset, Vec2 size, const char* handler, const std::string& arg,
                       ButtonLook look = ButtonLook::Normal) {
  MenuButton* m = b.ui().button(parent, name, text, anchor, offset, size, "", look);
  m->bind(b.host, handler, "EditorController", arg);
  m->font_size = size.y > 50 ? 24 : 19;
  return m;
}

// Must run before the other steps, which use the canvas, the host and the editor it creates.
void add_view(EditorBuild& b) {
  SceneObject* sun = b.w.create_object("Sun");
  sun->transform().set_euler_angles({55, 30, 0});
  auto* light = sun->add_component<Light>();
  light->light_type = LightType::Directional;
  light->intensity = 1.05f;
  SceneObject* cam = b.w.create_object("Main Camera");
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add_component<Camera>();
  c->field_of_view = 50;
  c->far_clip = 1600;
  b.host = b.w.create_object("Editor");
  b.editor = b.host->add_component<EditorController>();
  b.canvas = b.w.create_object("Canvas");
  b.canvas->add_component<Canvas>()->stretch();
}

// Top: the level's name and what it is, then the commands.
void add_top_bar(EditorBuild& b) {
  const StyledUi ui = b.ui();
  ui.card(b.canvas, "TopBar", "", kTopLeft, {640, 34}, {1280, 68});
  b.editor->title = ui.text(b.canvas, "Title", "LEVEL EDITOR", kTopLeft, {20, 34}, {360, 40}, 26, TextAlign::MiddleLeft);
  struct Command {
    const char* name;
    const char* text;
    const char* handler;
    float x, width;
    // The x values are picked by hand to suit the widths: UNDO and REDO are both 96 wide and stand
    // 102 apart, which leaves a gap of 6. A wider button means moving those after it.
    ButtonLook look;
  } commands[] = {
      {"UndoButton", "UNDO", "Undo", 430, 96, ButtonLook::Normal},
      {"RedoButton", "REDO", "Redo", 532, 96, ButtonLook::Normal},
      {"GridButton", "GRID", "ToggleGrid", 642, 112, ButtonLook::Normal},
      {"ViewButton", "VIEW", "ToggleView", 764, 120, ButtonLook::Normal},
      {"TestButton", "PLAY-TEST", "PlayTest", 910, 160, ButtonLook::Primary},
      {"SaveButton", "SAVE", "Save", 1062, 128, ButtonLook::Normal},
      {"ExitButton", "EXIT", "Exit", 1196, 120, ButtonLook::Steel},
  };
  for (const Command& c : commands) {
    MenuButton* m = ui.button(b.canvas, c.name, c.text, kTopLeft, {c.x, 34}, {c.width, 50}, c.handler, c.look);
    m->font_size = 20;
    // These two are kept because refresh_panels changes their text to show the grid and view in
    // use. Renaming them in the table without changing these tests would leave the pointers null
    // and the texts fixed.
    if (std::string(c.name) == "GridButton") b.editor->grid_button = m;
    if (std::string(c.name) == "ViewButton") b.editor->view_button = m;
  }
}

// Left: the palette, then what acts on the selection.
void add_palette(EditorBuild& b) {
  const StyledUi ui = b.ui();
  SceneObject* card = &ui.card(b.canvas, "Palette", "PLACE", kTopLeft, {104, 380}, {188, 600})->object();
  // The first text is the argument for Tool and must be "", "spawn" or an id in the controller's
  // kPalette; place_from_palette places nothing for another one. The second is only the label.
  static const char* const kTools[][2] = {{"", "SELECT"},   {"spawn", "SPAWN"}, {"tank", "TANK"},       {"post", "MISSILE POST"},
                                          {"aircraft", "AIRCRAFT"}, {"soldier", "SOLDIER"}, {"tree", "TREE"}, {"rock", "ROCK"},
                                          {"house", "HOUSE"}, {"barricade", "BARRICADE"}, {"ruin", "RUIN"}};
  // Eleven tools 40 apart run from y 92 to 492. The loop ends at 532 and the extra 8 sets the
  // selection's buttons apart, at 540 and 580, inside the card's height of 600. One more tool
  // would push DELETE to 620.
  float y = 92;
  for (const auto& t : kTools) {
    // The select tool has an empty id, so its object is named "Tool_select" while its argument
    // stays empty.
    arg_button(b, card, std::string("Tool_") + (t[0][0] ? t[0] : "select"), t[1], {0.5f, 0}, {0, y}, {164, 36}, "Tool", t[0],
               t[0][0] ? ButtonLook::Normal : ButtonLook::Primary);
    y += 40;
  }
  y += 8;
  // The label states the angle that Rotate passes to the document, so the two must change
  // together.
  arg_button(b, card, "RotateButton", "TURN 45", {0.5f, 0}, {-42, y}, {80, 36}, "Rotate", "");
  arg_button(b, card, "CopyButton", "COPY", {0.5f, 0}, {42, y}, {80, 36}, "Duplicate", "");
  arg_button(b, card, "DeleteButton", "DELETE", {0.5f, 0}, {0, y + 40}, {164, 36}, "Delete", "", ButtonLook::Danger);
}

// Right: the level's settings, then the checks.
void add_settings(EditorBuild& b) {
  const StyledUi ui = b.ui();
  SceneObject* card = &ui.card(b.canvas, "Settings", "LEVEL", kTopRight, {-160, 380}, {300, 600})->object();
  // No handler is bound to the field here: Save and PlayTest read its text when they need it, and
  // refresh_panels writes the level's name back into it.
  auto* field = b.w.create_object("NameField", card)->add_component<InputField>();
  field->place({0.5f, 0}, {0, 96}, {270, 44});
  field->placeholder = "Level name";
  field->character_limit = static_cast<int>(kMaxLevelNameBytes);
  field->font_size = 22;
  b.editor->name_field = field;
  // Each row holds the arguments for Setting. A text in the third column marks a row with a single
  // ">" button that steps through choices; an empty one gives a "-" and a "+" button. The rows
  // stand in the order of the texts that refresh_panels writes.
  static const char* const kRows[][3] = {{"theme", "", "theme"}, {"seed-", "seed+", ""}, {"height-", "height+", ""},
                                         {"kills-", "kills+", ""}, {"class", "", "class"}};
  for (int r = 0; r < 5; ++r) {
    // The five rows fall at y 150, 188, 226, 264 and 302, above the settings text at 352.
    const float y = 150 + r * 38.f;
    b.editor->setting_rows[r] = ui.text(card, "SettingRow" + std::to_string(r), "", {0, 0}, {16, y}, {200, 34}, 20, TextAlign::MiddleLeft);
    if (kRows[r][2][0]) {
      arg_button(b, card, std::string("Set_") + kRows[r][0], ">", {1, 0}, {-30, y}, {40, 32}, "Setting", kRows[r][0]);
      continue;
    }
    arg_button(b, card, std::string("Set_") + kRows[r][0], "-", {1, 0}, {-74, y}, {40, 32}, "Setting", kRows[r][0]);
    arg_button(b, card, std::string("Set_") + kRows[r][1], "+", {1, 0}, {-30, y}, {40, 32}, "Setting", kRows[r][1]);
  }
  // This text and the checks below start empty and are filled by refresh_panels, which breaks
  // their lines at 36 characters. A change of width or text size here may need a new limit there.
  b.editor->settings = ui.text(card, "SettingsText", "", {0, 0}, {16, 352}, {270, 50}, 17, TextAlign::MiddleLeft, menu_style::kMuted);
  ui.text(card, "ChecksTitle", "CHECKS", {0, 0}, {16, 398}, {270, 30}, 22, TextAlign::MiddleLeft, menu_style::kMuted);
  b.editor->problems = ui.text(card, "Checks", "", {0, 0}, {16, 500}, {272, 170}, 15, TextAlign::UpperLeft);
  ui.image(b.canvas, "StatusBar", nullptr, {0.5f, 1}, {0, -20}, {740, 36}, {0.05f, 0.06f, 0.07f, 0.78f});
  b.editor->status = ui.text(b.canvas, "Status", "", {0.5f, 1}, {-356, -20}, {720, 32}, 18, TextAlign::MiddleLeft);
}

// Until a level is there: a new one of a theme, a copy of a built-in one, or one of the player's.
void add_start_panel(EditorBuild& b) {
  const StyledUi ui = b.ui();
  SceneObject* root = ui.modal(b.canvas, "StartPanel");
  // The panel starts open. The controller hides it in start() when the session already has a
  // document, or in start_document once one is chosen.
  root->set_active(true);
  b.editor->start_panel = root;
  SceneObject* card = &ui.card(root, "StartCard", "CREATE A BATTLEFIELD", kCentre, {0, 0}, {980, 560})->object();
  static const char* const kThemes[][3] = {{"jungle", "NEW JUNGLE", "tree"}, {"city", "NEW CITY", "city"}, {"desert", "NEW DESERT", "dunes"}};
  for (int i = 0; i < 3; ++i) {
    // The first column is the theme's name as NewLevel parses it, the third the icon's. The tiles
    // stand at x -320, 0 and 320.
    MenuButton* m = arg_button(b, card, std::string("New_") + kThemes[i][0], kThemes[i][1], {0.5f, 0}, {-320.f + i * 320, 140},
                               {290, 90}, "NewLevel", kThemes[i][0], ButtonLook::Tile);
    m->icon = menu_icon(kThemes[i][2]);
  }
  ui.text(card, "CopyCaption", "OPEN A BUILT-IN LEVEL AS A COPY", {0.5f, 0}, {0, 222}, {900, 30}, 20, TextAlign::MiddleCenter,
          menu_style::kMuted);
  // The number is both the label and the level OpenBuiltIn loads. Eleven buttons 80 apart run from
  // -400 to 400, centred on the card.
  for (int n = 1; n <= 11; ++n)
    arg_button(b, card, "Copy_" + std::to_string(n), std::to_string(n), {0.5f, 0}, {-400.f + (n - 1) * 80, 266}, {70, 46},
               "OpenBuiltIn", std::to_string(n));
  ui.text(card, "OwnCaption", "YOUR LEVELS", {0.5f, 0}, {0, 330}, {900, 30}, 20, TextAlign::MiddleCenter, menu_style::kMuted);
  // The folder is read once, while the scene is built, so a level saved later shows here only
  // after the scene is built again.
  const auto own = list_custom_levels(custom_levels_folder(prefs(b.w)));
  int shown = 0;
  for (const CustomLevelEntry& e : own) {
    // Entries without a layout are passed over and do not use up one of the six places, as `shown`
    // counts only the buttons made.
    if (!e.layout || shown >= 6) continue;
    const std::string label = e.layout->name.empty() ? e.stem : e.layout->name;
    // Three to a row: the fifth button has shown = 4, so column 1 and row 1, at x 0 and y 428. The
    // stem is the argument, since the label may be the level's own name and not the file's.
    arg_button(b, card, "Own_" + e.stem, label, {0.5f, 0}, {-300.f + (shown % 3) * 300, 374.f + (shown / 3) * 54}, {280, 46},
               "OpenCustom", e.stem);
    ++shown;
  }
  if (shown == 0)
    ui.text(card, "NoOwn", "None yet: make one and save it", {0.5f, 0}, {0, 380}, {900, 30}, 19, TextAlign::MiddleCenter,
            menu_style::kMuted);
  ui.button(card, "StartBack", "BACK", {0.5f, 1}, {0, -40}, {200, 50}, "Exit", ButtonLook::Steel);
}

}  // namespace

void build_editor_scene(World& w) {
  // `b` lives only for this call; what must last is held by the world or stored in the controller.
  EditorBuild b{w};
  add_view(b);
  add_top_bar(b);
  add_palette(b);
  add_settings(b);
  add_start_panel(b);
  // Must stay last: start() may open a level at once, and that hides the start panel and fills the
  // texts through pointers the steps above have set.
  b.editor->start();
}

}  // namespace tf
