#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "scenes/common/level_data.h"

namespace tf {

namespace {

// A prop well above the scatter's sizes: the pieces a level's landmark is built of.
bool landmark_sized(const PropPlacement& p) {
  switch (p.kind) {
    case PropKind::Tree: return p.scale >= 2.0f;
    case PropKind::Rock: return p.scale >= 2.5f;
    case PropKind::House: return p.height >= 3.0f;
    case PropKind::Ruin: return p.height >= 4.5f;
    case PropKind::Barricade: return false;
  }
  return false;
}

// Two placements of one kind within half a metre of each other count as one placement shared.
bool same_place(const PropPlacement& a, const PropPlacement& b) {
  return a.kind == b.kind && std::hypot(a.position.x - b.position.x, a.position.y - b.position.y) < 0.5f;
}

size_t shared_props(const LevelLayout& a, const LevelLayout& b) {
  size_t n = 0;
  for (const PropPlacement& p : a.props)
    if (std::any_of(b.props.begin(), b.props.end(), [&](const PropPlacement& q) { return same_place(p, q); })) ++n;
  return n;
}

// A landmark's shape wherever it stands: its pieces' kinds, sizes and places around their
// middle, rounded. A landmark copied to another spot of another level has the same shape.
using Shape = std::multiset<std::tuple<int, int, int, int, int>>;
Shape landmark_shape(const std::vector<PropPlacement>& pieces) {
  Vec2 mid{0};
  for (const PropPlacement& p : pieces) mid += p.position / static_cast<float>(pieces.size());
  Shape s;
  for (const PropPlacement& p : pieces)
    s.insert({static_cast<int>(p.kind), p.shape, static_cast<int>(std::lround(p.scale * 2 + p.height * 20)),
              static_cast<int>(std::lround(p.position.x - mid.x)), static_cast<int>(std::lround(p.position.y - mid.y))});
  return s;
}

std::vector<PropPlacement> landmark(const LevelLayout& l) {
  std::vector<PropPlacement> out;
  std::copy_if(l.props.begin(), l.props.end(), std::back_inserter(out), landmark_sized);
  return out;
}

std::vector<LevelLayout> built_in_levels() {
  std::vector<LevelLayout> out;
  for (int level = 1; level <= 11; ++level) {
    std::string error;
    auto l = load_level_layout(level, error);
    EXPECT_TRUE(l) << error;
    if (l) out.push_back(std::move(*l));
  }
  return out;
}

}  // namespace

// Each built-in level is a place of its own: its own hills, at most a quarter of its props where
// another level has them, and a landmark (three or more outsized props close together, named by
// the level) whose shape no other level repeats.
TEST(BuiltInLevels, EachHasItsOwnLayoutAndLandmark) {
  std::vector<LevelLayout> levels = built_in_levels();
  ASSERT_EQ(levels.size(), 11u);
  std::set<int> seeds;
  std::set<std::string> names;
  std::vector<Shape> shapes;
  for (const LevelLayout& l : levels) {
    EXPECT_TRUE(seeds.insert(l.terrain_seed).second) << "level " << l.level << " repeats seed " << l.terrain_seed;
    EXPECT_FALSE(l.name.empty()) << "level " << l.level;
    EXPECT_TRUE(names.insert(l.name).second) << "level " << l.level << " repeats the name " << l.name;
    std::vector<PropPlacement> pieces = landmark(l);
    EXPECT_GE(pieces.size(), 3u) << "level " << l.level << " has no landmark";
    for (const PropPlacement& p : pieces)
      EXPECT_LT(std::hypot(p.position.x - pieces[0].position.x, p.position.y - pieces[0].position.y), 45.f)
          << "level " << l.level << ": its landmark's pieces stand apart";
    shapes.push_back(landmark_shape(pieces));
  }
  for (size_t i = 0; i < levels.size(); ++i)
    for (size_t j = i + 1; j < levels.size(); ++j) {
      const LevelLayout &a = levels[i], &b = levels[j];
      size_t fewer = std::min(a.props.size(), b.props.size());
      EXPECT_LE(shared_props(a, b) * 4, fewer) << "levels " << a.level << " and " << b.level << " share props";
      EXPECT_NE(shapes[i], shapes[j]) << "levels " << a.level << " and " << b.level << " share a landmark";
    }
}

// The openings differ too: no two levels put the player's tank at the same place facing the same
// way with the bases where the other has them.
TEST(BuiltInLevels, OpeningsDiffer) {
  std::vector<LevelLayout> levels = built_in_levels();
  std::set<std::tuple<int, int, int, int, int>> openings;
  for (const LevelLayout& l : levels) {
    auto key = std::make_tuple(static_cast<int>(l.theme), static_cast<int>(std::lround(l.spawn_position.x)),
                               static_cast<int>(std::lround(l.spawn_position.z)),
                               static_cast<int>(std::lround(l.bases[0].position.x)),
                               static_cast<int>(std::lround(l.bases[0].position.y)));
    EXPECT_TRUE(openings.insert(key).second) << "level " << l.level << " opens as another level of its theme";
  }
}

}  // namespace tf
