/*
 * Edits a level held as one layout and keeps whole copies of it for undo. A change first calls
 * remember(), which stores the layout and selection as they were and drops the redo history, and
 * then alters layout_. Objects are named by kind and list index, so calls that add or remove
 * entries also replace or clear the selection. undo() and redo() share travel(), which trades the
 * current state for the newest on a stack. Selecting alone makes no undo step.
 */
#include "scenes/editor/level_document.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tf {

namespace {

using Kind = LevelObject::Kind;

// A new level's ground by theme: the jungle's hills and river, the city's flat streets, the
// desert's dunes; the built-in levels' own heights.
struct NewLevel {
  const char* name;
  float size, height;
  bool river;
};
// Rows are looked up by the theme's numeric value, so their order must follow LevelTheme.
constexpr NewLevel kNewLevels[] = {{"Jungle outpost", 220, 5, true}, {"City block", 200, 0.6f, false}, {"Desert crossing", 220, 9, false}};
static_assert(std::size(kNewLevels) == 3, "one row per LevelTheme");

// Brings a heading into one turn: 450 becomes 90. fmod keeps the sign, so -90 stays -90 and needs
// the 360 added to become 270.
float turned(float yaw) {
  yaw = std::fmod(yaw, 360.f);
  return yaw < 0 ? yaw + 360 : yaw;
}

}  // namespace

// On a 2 m grid 3.2 goes to 4 and 2.9 to 2; a halfway value goes away from zero, so 1 gives 2 and
// -1 gives -2.
Vec2 snap_to_grid(Vec2 at, float grid) {
  if (grid <= 0) return at;
  return {std::round(at.x / grid) * grid, std::round(at.y / grid) * grid};
}

LevelDocument LevelDocument::new_level(LevelTheme theme) {
  const NewLevel& n = kNewLevels[static_cast<size_t>(theme) % std::size(kNewLevels)];
  LevelLayout L;
  L.theme = theme;
  L.name = n.name;
  L.terrain_size = n.size;
  L.terrain_height = n.height;
  L.terrain_seed = 1;
  L.river = n.river;
  L.spawn_position = {0, 0, -80};
  L.health_box = {0, 0};
  L.kill_target = 3;
  // Stands at z 35 with yaw 180, facing back towards the spawn at z -80.
  L.enemies.push_back({EnemyKind::Tank, "Black Track", {0, 35}, 180, 300});
  L.bases[0] = {"Base", {-30, 75}};
  L.bases[1] = {"Base", {30, 80}};
  return LevelDocument(std::move(L));
}

LevelDocument::LevelDocument(LevelLayout layout) : layout_(std::move(layout)) {}

// A spawn that was taken off is left out, so it gets no marker and cannot be picked. The order
// also settles ties in pick().
std::vector<LevelObject> LevelDocument::objects() const {
  std::vector<LevelObject> out;
  if (layout_.spawn_placed) out.push_back({Kind::Spawn, 0});
  out.push_back({Kind::HealthBox, 0});
  for (size_t i = 0; i < layout_.enemies.size(); ++i) out.push_back({Kind::Enemy, static_cast<int>(i)});
  for (int i = 0; i < 2; ++i) out.push_back({Kind::Base, i});
  for (size_t i = 0; i < layout_.props.size(); ++i) out.push_back({Kind::Prop, static_cast<int>(i)});
  return out;
}

// A spawn's x and z become the x and y of a ground position. An index past its list gives the
// origin instead of reading outside it.
Vec2 LevelDocument::position(LevelObject o) const {
  const auto i = static_cast<size_t>(o.index);
  switch (o.kind) {
    case Kind::Spawn: return {layout_.spawn_position.x, layout_.spawn_position.z};
    case Kind::HealthBox: return layout_.health_box;
    case Kind::Enemy: return i < layout_.enemies.size() ? layout_.enemies[i].position : Vec2(0);
    case Kind::Base: return i < 2 ? layout_.bases[i].position : Vec2(0);
    case Kind::Prop: return i < layout_.props.size() ? layout_.props[i].position : Vec2(0);
    case Kind::Level: break;
  }
  return Vec2(0);
}

bool LevelDocument::pick(Vec2 at, float reach, LevelObject& out) const {
  float best = reach;
  bool found = false;
  for (const LevelObject& o : objects()) {
    float d = glm::length(position(o) - at);
    // best starts at the reach and shrinks with each hit. An equal distance passes, so of two
    // objects on the same spot the later in objects() wins, a prop over an enemy. `out` is
    // untouched when nothing is found.
    if (d > best) continue;
    best = d;
    out = o;
    found = true;
  }
  return found;
}

void LevelDocument::select(LevelObject o, bool add) {
  auto it = std::find(selection_.begin(), selection_.end(), o);
  if (!add) {
    selection_.assign(1, o);
    return;
  }
  // With `add`, a second select of the same object removes it, so the list never holds an object
  // twice.
  if (it != selection_.end()) selection_.erase(it);
  else selection_.push_back(o);
}

bool LevelDocument::selected(LevelObject o) const {
  return std::find(selection_.begin(), selection_.end(), o) != selection_.end();
}

void LevelDocument::remember(bool joins_last) {
  // A continuing move skips the copy, because the step on top already holds the state before the
  // drag: thirty moves in one drag come back with one undo.
  if (!(joins_last && last_was_move_ && !undo_.empty())) {
    undo_.push_back({layout_, selection_});
    // Past the limit the oldest step is dropped, so the newest 256 stay.
    if (undo_.size() > kMaxUndoSteps) undo_.erase(undo_.begin());
  }
  redo_.clear();
  // move_selected() sets this again after its change. Any other change leaves it false, so a later
  // continuing move cannot join a step that is not a move.
  last_was_move_ = false;
}

void LevelDocument::set_position(LevelObject o, Vec2 at) {
  const auto i = static_cast<size_t>(o.index);
  switch (o.kind) {
    case Kind::Spawn: layout_.spawn_position.x = at.x, layout_.spawn_position.z = at.y; break;
    case Kind::HealthBox: layout_.health_box = at; break;
    case Kind::Enemy: if (i < layout_.enemies.size()) layout_.enemies[i].position = at; break;
    case Kind::Base: if (i < 2) layout_.bases[i].position = at; break;
    case Kind::Prop: if (i < layout_.props.size()) layout_.props[i].position = at; break;
    case Kind::Level: break;
  }
}

// Points into layout_, so use it at once: adding or removing enemies or props can leave it
// dangling.
float* LevelDocument::yaw_of(LevelObject o) {
  const auto i = static_cast<size_t>(o.index);
  if (o.kind == Kind::Spawn) return &layout_.spawn_yaw;
  if (o.kind == Kind::Enemy && i < layout_.enemies.size()) return &layout_.enemies[i].yaw;
  if (o.kind == Kind::Prop && i < layout_.props.size()) return &layout_.props[i].yaw;
  return nullptr;  // a base and the health box have no heading
}

void LevelDocument::move_selected(Vec2 delta, bool continuing, float grid) {
  if (selection_.empty()) return;
  remember(continuing);
  // With a grid each object's resulting position is snapped, so spacing within a group may change;
  // with grid 0 all shift by exactly delta.
  for (const LevelObject& o : selection_) set_position(o, snap_to_grid(position(o) + delta, grid));
  last_was_move_ = true;
}

void LevelDocument::rotate_selected(float degrees) {
  if (selection_.empty()) return;
  remember();
  for (const LevelObject& o : selection_)
    if (float* yaw = yaw_of(o)) *yaw = turned(*yaw + degrees);
}

bool LevelDocument::delete_selected() {
  std::vector<LevelObject> going;
  for (const LevelObject& o : selection_)
    if (o.kind == Kind::Enemy || o.kind == Kind::Prop || o.kind == Kind::Spawn) going.push_back(o);
  // Checked before remember(), so a selection of only bases and the health box leaves no empty
  // undo step and keeps the redo history.
  if (going.empty()) return false;
  remember();
  // From the last index down, so the indices still to remove stay right.
  std::sort(going.begin(), going.end(), [](const LevelObject& a, const LevelObject& b) { return a.index > b.index; });
  // With enemies 1 and 3 selected, 3 goes first; the other way round, old 3 would have slid to 2.
  // The kinds may mix in the order, as each list is affected only by its own erasures.
  for (const LevelObject& o : going) {
    if (o.kind == Kind::Spawn) layout_.spawn_placed = false;
    else if (o.kind == Kind::Enemy) layout_.enemies.erase(layout_.enemies.begin() + o.index);
    else layout_.props.erase(layout_.props.begin() + o.index);
  }
  // Indices after an erased entry have shifted, so old selections could name the wrong object.
  selection_.clear();
  return true;
}

bool LevelDocument::duplicate_selected(Vec2 offset) {
  std::vector<LevelObject> copies;
  std::vector<EnemyPlacement> enemies;
  std::vector<PropPlacement> props;
  // Entries are copied out before anything is added, since growing the lists may move their
  // contents. The selection must match the layout, as the indices are not checked here.
  for (const LevelObject& o : selection_) {
    if (o.kind == Kind::Enemy) enemies.push_back(layout_.enemies[static_cast<size_t>(o.index)]);
    if (o.kind == Kind::Prop) props.push_back(layout_.props[static_cast<size_t>(o.index)]);
  }
  if (enemies.empty() && props.empty()) return false;
  remember();
  for (EnemyPlacement& e : enemies) {
    e.position += offset;
    // The size before the push is the new entry's index: with four enemies, the first copy is
    // number 4.
    copies.push_back({Kind::Enemy, static_cast<int>(layout_.enemies.size())});
    layout_.enemies.push_back(e);
  }
  for (PropPlacement& p : props) {
    p.position += offset;
    copies.push_back({Kind::Prop, static_cast<int>(layout_.props.size())});
    layout_.props.push_back(p);
  }
  // The originals are deselected, so a drag that follows moves only the copies.
  selection_ = copies;
  return true;
}

void LevelDocument::add_enemy(EnemyKind kind, Vec2 at) {
  // Each kind as the built-in levels field it: its usual name and hit points.
  static constexpr struct {
    const char* name;
    int hp;
  } kNew[] = {{"Black Track", 300}, {"Turret", 250}, {"Soldier01", 100}};
  remember();
  // The kind's numeric value picks the row, so the table must keep the order of EnemyKind.
  const auto& n = kNew[static_cast<size_t>(kind) % std::size(kNew)];
  layout_.enemies.push_back({kind, n.name, at, 180, n.hp});
  selection_.assign(1, {Kind::Enemy, static_cast<int>(layout_.enemies.size()) - 1});
}

void LevelDocument::add_prop(PropKind kind, Vec2 at) {
  remember();
  PropPlacement p;
  p.kind = kind;
  p.position = at;
  if (kind == PropKind::Ruin) p.height = 2.5f;
  layout_.props.push_back(p);
  selection_.assign(1, {Kind::Prop, static_cast<int>(layout_.props.size()) - 1});
}

// There is one spawn, so placing it again moves it. Its heading is kept, even from before it was
// taken off.
void LevelDocument::place_spawn(Vec2 at) {
  remember();
  layout_.spawn_placed = true;
  layout_.spawn_position = {at.x, 0, at.y};
  selection_.assign(1, {Kind::Spawn, 0});
}

void LevelDocument::set_name(const std::string& name) {
  // An unchanged value returns before remember(), so it adds no undo step and does not wipe the
  // redo history. The other setters do the same.
  if (name == layout_.name) return;
  remember();
  layout_.name = name.substr(0, kMaxLevelNameBytes);
}

void LevelDocument::set_theme(LevelTheme theme) {
  if (theme == layout_.theme) return;
  remember();
  layout_.theme = theme;
  // A river survives only in the jungle. Going to another theme and back does not restore it, but
  // undo does.
  layout_.river = layout_.river && theme == LevelTheme::Jungle;
}

void LevelDocument::set_terrain(int seed, float height) {
  if (seed == layout_.terrain_seed && height == layout_.terrain_height) return;
  remember();
  layout_.terrain_seed = std::clamp(seed, 0, 1 << 30);
  layout_.terrain_height = std::clamp(height, 0.f, 50.f);
}

void LevelDocument::set_kill_target(int kills) {
  if (kills == layout_.kill_target) return;
  remember();
  // Never below 1; the top allows two more than the enemy limit.
  layout_.kill_target = std::clamp(kills, 1, kMaxEnemies + 2);
}

void LevelDocument::set_enemy_name(int enemy, const std::string& name) {
  // A negative index turns into a huge unsigned value, so the one bounds check below rejects it
  // too.
  const auto i = static_cast<size_t>(enemy);
  if (i >= layout_.enemies.size() || name.empty() || layout_.enemies[i].name == name) return;
  remember();
  layout_.enemies[i].name = name;
}

// Goes one step back (from undo to redo) or forward (the other way).
bool LevelDocument::travel(std::vector<State>& from, std::vector<State>& to) {
  if (from.empty()) return false;
  // The current state must be saved before it is overwritten, or the opposite step would have
  // nothing to return to.
  to.push_back({layout_, selection_});
  layout_ = std::move(from.back().layout);
  // Comes back with its layout, so its indices fit the lists they were made for.
  selection_ = std::move(from.back().selection);
  from.pop_back();
  // A continuing move after an undo or redo opens its own step instead of joining the one now on
  // top.
  last_was_move_ = false;
  return true;
}

bool LevelDocument::undo() { return travel(undo_, redo_); }
bool LevelDocument::redo() { return travel(redo_, undo_); }

std::vector<LevelProblem> LevelDocument::problems_of(LevelObject o) const {
  std::vector<LevelProblem> out;
  // Runs all the checks and filters them. For the Level kind the index is ignored, so every
  // level-wide problem is returned.
  for (LevelProblem& p : problems())
    if (p.object == o.kind && (p.index == o.index || o.kind == Kind::Level)) out.push_back(std::move(p));
  return out;
}

}  // namespace tf
