#include "scenes/common/level_checks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "game/battle/game_manager.h"

namespace tf {

namespace {

// The health box's pickup, for the props that must leave it free.
constexpr float kHealthBoxRadius = 1.0f;

// Trees and rocks scale their model; houses are blocks of storeys; barricades and ruins have one
// size (a ruin's walls vary in height only).
constexpr PropLimits kPropLimits[] = {
    {"trees", 0.5f, 3.0f, 1, 1, 4},
    {"rocks", 0.3f, 6.0f, 1, 1, 3},
    {"houses", 0.8f, 2.5f, 0.8f, 4.0f, 9},
    {"barricades", 1, 1, 1, 1, 0},
    {"ruins", 1, 1, 1.0f, 6.0f, 0},
};
static_assert(std::size(kPropLimits) == kPropKindCount, "one row per PropKind");

// A placement for the spacing check: where it stands, how much ground it covers, what to call it.
struct Footprint {
  LevelProblem::Object object;
  int index;
  std::string path;
  Vec2 position;
  float radius;
};

std::string text_of(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

std::string gap_text(float apart, float need) {
  char gap[64];
  std::snprintf(gap, sizeof gap, " (%.1f m apart, %.1f m needed)", apart, need);
  return gap;
}

std::string list_name(const std::string& path) { return path.substr(0, path.find('.')); }

std::vector<Footprint> footprints(const LevelLayout& L) {
  using O = LevelProblem::Object;
  std::vector<Footprint> all;
  all.reserve(L.enemies.size() + 3);
  if (L.spawn_placed) all.push_back({O::Spawn, 0, "spawn.position", {L.spawn_position.x, L.spawn_position.z}, kSpawnRadius});
  for (int i = 0; i < 2; ++i)
    all.push_back({O::Base, i, "bases[" + std::to_string(i) + "].position", L.bases[i].position, kBaseRadius});
  for (size_t i = 0; i < L.enemies.size(); ++i)
    all.push_back({O::Enemy, static_cast<int>(i), "enemies[" + std::to_string(i) + "].position", L.enemies[i].position,
                   placement_radius(L.enemies[i].kind)});
  return all;
}

std::string prop_path(const LevelLayout& L, int i) {
  return "props." + std::string(prop_limits(L.props[static_cast<size_t>(i)].kind).list) + "[" +
         std::to_string(index_in_kind(L, i)) + "].position";
}

// No two placements closer than the sum of their radii: stacked bodies never settle.
void check_spacing(const std::vector<Footprint>& all, std::vector<LevelProblem>& out) {
  for (size_t j = 1; j < all.size(); ++j)
    for (size_t i = 0; i < j; ++i) {
      float apart = glm::length(all[j].position - all[i].position), need = all[i].radius + all[j].radius;
      if (apart >= need) continue;
      out.push_back({all[j].object, all[j].index, all[j].path, "overlaps " + list_name(all[i].path) + gap_text(apart, need)});
      break;
    }
}

// Everything stands on the map (the file's coordinates are checked as they are read; an editor
// can drag an object off).
void check_on_map(const LevelLayout& L, const std::vector<Footprint>& all, std::vector<LevelProblem>& out) {
  const float half = L.terrain_size * 0.5f;
  auto off = [half](Vec2 p) { return std::fabs(p.x) > half || std::fabs(p.y) > half; };
  const std::string what = "outside the map (it reaches +-" + text_of(half) + " m from the centre)";
  for (const Footprint& f : all)
    if (off(f.position)) out.push_back({f.object, f.index, f.path, what});
  if (off(L.health_box)) out.push_back({LevelProblem::Object::HealthBox, 0, "health_box", what});
  for (size_t i = 0; i < L.props.size(); ++i)
    if (off(L.props[i].position)) out.push_back({LevelProblem::Object::Prop, static_cast<int>(i), prop_path(L, static_cast<int>(i)), what});
}

// A prop's solid core never covers a placement or the health box: a tank or a base inside a
// house's walls can neither move nor be reached.
void check_props_clear(const LevelLayout& L, const std::vector<Footprint>& all, std::vector<LevelProblem>& out) {
  for (size_t i = 0; i < L.props.size(); ++i) {
    const PropPlacement& p = L.props[i];
    float r = prop_radius(p);
    auto stands_on = [&](const std::string& what, Vec2 at, float radius) {
      float apart = glm::length(p.position - at), need = r + radius;
      if (apart >= need) return false;
      out.push_back({LevelProblem::Object::Prop, static_cast<int>(i), prop_path(L, static_cast<int>(i)),
                     "stands on " + what + gap_text(apart, need)});
      return true;
    };
    bool hit = false;
    for (const Footprint& f : all)
      if (!hit) hit = stands_on(list_name(f.path), f.position, f.radius);
    if (!hit) stands_on("health_box", L.health_box, kHealthBoxRadius);
  }
}

// The kill target must be reachable: the enemies and the first base can be killed from the
// start, the second base only once the count reaches the switch. A count that stops short of the
// switch also leaves the second base where the swap never brings it: both are said, each at its
// object.
void check_winnable(const LevelLayout& L, std::vector<LevelProblem>& out) {
  if (L.kill_target < 1) {
    out.push_back({LevelProblem::Object::Level, 0, "kill_target", "must be at least 1"});
    return;
  }
  const LevelRules rules = level_rules(L);
  const int enemies = static_cast<int>(L.enemies.size());
  const bool swap_reached = rules.switch_count > 0 && enemies + 1 >= rules.switch_count;
  const int reachable = enemies + 1 + (swap_reached ? 1 : 0);
  if (reachable >= rules.win_count) return;
  out.push_back({LevelProblem::Object::Level, 0, "kill_target",
                 std::to_string(enemies) + (enemies == 1 ? " enemy" : " enemies") + " and the bases allow at most " +
                     std::to_string(reachable) + " kills; the level is won at " + std::to_string(rules.win_count)});
  if (rules.switch_count > 0 && !swap_reached)
    out.push_back({LevelProblem::Object::Base, 1, "bases[1]",
                   "the swap never brings it: it comes at " + std::to_string(rules.switch_count) + " kills, and only " +
                       std::to_string(enemies + 1) + " enemies and bases stand before it"});
}

}  // namespace

float placement_radius(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Tank: return 2.4f;
    case EnemyKind::Post: return 2.2f;
    case EnemyKind::Soldier: return 0.7f;
  }
  return 2.4f;
}

const PropLimits& prop_limits(PropKind kind) {
  auto i = static_cast<size_t>(kind);
  return kPropLimits[i < std::size(kPropLimits) ? i : 0];
}

float prop_radius(const PropPlacement& p) {
  switch (p.kind) {
    case PropKind::Tree: return 0.5f * p.scale;
    case PropKind::Rock: return 0.9f * p.scale;
    case PropKind::House: return 3.0f * p.scale;  // half the block's side, inside its corners
    case PropKind::Barricade: return 1.75f;
    case PropKind::Ruin: return 2.5f;
  }
  return 1;
}

LevelRules level_rules(const LevelLayout& L) {
  LevelRules r;
  const GameManager::KillRow* row = L.level >= 1 ? GameManager::kill_row(L.level - 1) : nullptr;
  if (row) {
    r.row = L.level - 1;
  } else {
    // The row whose win count is nearest the target; the first of equals.
    int best = 1 << 30;
    for (int k = 0; const GameManager::KillRow* candidate = GameManager::kill_row(k); ++k)
      if (std::abs(candidate->win_count - L.kill_target) < best) best = std::abs(candidate->win_count - L.kill_target), r.row = k;
    row = GameManager::kill_row(r.row);
  }
  r.win_count = L.kill_target > 0 ? L.kill_target : row->win_count;
  r.switch_count = r.win_count == row->win_count ? row->switch_count : r.win_count - 1;
  return r;
}

int prop_index(const LevelLayout& L, PropKind kind, int index_in_kind) {
  for (size_t i = 0; i < L.props.size(); ++i)
    if (L.props[i].kind == kind && index_in_kind-- == 0) return static_cast<int>(i);
  return -1;
}

int index_in_kind(const LevelLayout& L, int i) {
  int n = 0;
  for (int k = 0; k < i; ++k) n += L.props[static_cast<size_t>(k)].kind == L.props[static_cast<size_t>(i)].kind;
  return n;
}

std::vector<LevelProblem> check_level_layout(const LevelLayout& L) {
  std::vector<LevelProblem> out;
  if (!L.spawn_placed) out.push_back({LevelProblem::Object::Spawn, 0, "spawn", "no spawn: the player's tank has nowhere to start"});
  const std::vector<Footprint> all = footprints(L);
  check_on_map(L, all, out);
  check_spacing(all, out);
  check_props_clear(L, all, out);
  if (L.enemies.empty()) out.push_back({LevelProblem::Object::Level, 0, "enemies", "no enemies: the battle has nothing to fight"});
  check_winnable(L, out);
  return out;
}

}  // namespace tf
