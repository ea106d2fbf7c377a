// The game's models, textures and sounds made in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "engine/audio/synth.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/render/render_fixture.h"
#include "engine/render/terrain.h"
#include "game/content/game_clips.h"
#include "game/content/game_textures.h"
#include "scenes/content/hierarchy_text.h"
#include "scenes/content/models.h"

namespace tf::testing {
namespace {

// Models as a window shows them.
class ModelTest : public DrawnRenderWorld {};

TEST_F(ModelTest, ModelsShareMeshesAndNameTheirParts) {
  ModelBuilder mb(*world);
  SceneObject* a = mb.tank("A", {0.3f, 0.4f, 0.2f, 1});
  SceneObject* b = mb.tank("B", {0.3f, 0.4f, 0.2f, 1});
  ASSERT_NE(a->find_child("Turret/Barrel"), nullptr);
  auto ra = a->get_components_in_children<MeshRenderer>(), rb = b->get_components_in_children<MeshRenderer>();
  ASSERT_EQ(ra.size(), rb.size());
  for (size_t i = 0; i < ra.size(); ++i) {
    EXPECT_EQ(ra[i]->mesh, rb[i]->mesh);
    // Tracks scroll with each tank's own speed, so each has its own material; the rest share.
    bool track = ra[i]->object().name().rfind("Track", 0) == 0;
    if (track) {
      EXPECT_NE(ra[i]->material, rb[i]->material);
    } else {
      EXPECT_EQ(ra[i]->material, rb[i]->material) << "same colours share materials, so they batch";
    }
  }
  for (SceneObject* m : {mb.base("Base", {1, 1, 1, 1}), mb.post("Post", {1, 1, 1, 1}), mb.soldier("S", {1, 1, 1, 1}),
                         mb.aircraft("Plane", {1, 1, 1, 1}), mb.house("House", {1, 1, 1, 1}, {1, 0, 0, 1}),
                         mb.tree("Tree"), mb.rock("Rock"), mb.wreck("Wreck"), mb.bush("Bush", 0)})
    EXPECT_FALSE(m->get_components_in_children<MeshRenderer>().empty()) << m->name();
  EXPECT_NE(world->find("/Plane")->find_child("Rotor"), nullptr);
}

// The garage's tanks differ in shape, not just colour: each hull, turret and gun is its own mesh,
// the turret turns about the same point on all (the guns and the enemies' aim depend on it), and
// every part has a coarse version that is lighter.
TEST_F(ModelTest, GarageTanksHaveTheirOwnShapesAndCoarseVersions) {
  ModelBuilder mb(*world);
  std::set<const Mesh*> hulls, turrets, guns;
  std::set<const Material*> camouflage;
  for (int i = 0; i < 10; ++i) {
    SceneObject* t = mb.player_tank("T" + std::to_string(i), i);
    SceneObject* turret = t->find_child("Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->transform().local_position(), Vec3(0, 1.1f, -0.2f));
    hulls.insert(t->find_child("Hull")->get_component<MeshRenderer>()->mesh.get());
    turrets.insert(t->find_child("Turret/Shell")->get_component<MeshRenderer>()->mesh.get());
    guns.insert(t->find_child("Turret/Barrel")->get_component<MeshRenderer>()->mesh.get());
    camouflage.insert(t->find_child("Hull")->get_component<MeshRenderer>()->material.get());
    for (MeshRenderer* r : t->get_components_in_children<MeshRenderer>()) {
      ASSERT_NE(r->lod_mesh, nullptr) << r->object().name();
      EXPECT_LT(r->lod_mesh->triangle_count(), r->mesh->triangle_count()) << r->object().name();
    }
  }
  EXPECT_EQ(hulls.size(), 10u);
  EXPECT_EQ(turrets.size(), 10u);
  EXPECT_EQ(guns.size(), 10u);
  EXPECT_EQ(camouflage.size(), 10u);
  std::set<std::vector<uint8_t>> patterns;
  for (int i = 0; i < kCamouflageCount; ++i) patterns.insert(camouflage_texture(i)->pixels());
  EXPECT_EQ(patterns.size(), static_cast<size_t>(kCamouflageCount)) << "every scheme its own pattern";
}

// Tracks roll with the tank: ahead both move alike, turning on the spot they move apart.
TEST_F(ModelTest, TracksScrollWithDrivingAndTurning) {
  ModelBuilder mb(*world);
  SceneObject* t = mb.player_tank("T", 0);
  auto offset = [&](const char* side) { return t->find_child(side)->get_component<MeshRenderer>()->material->texture_offset.x; };
  step(1);
  t->transform().set_position({0, 0, 2});
  step(1);
  float l = offset("TrackLeft"), r = offset("TrackRight");
  EXPECT_GT(std::abs(l), 1.f);
  EXPECT_NEAR(l, r, 1e-4f);
  t->transform().set_euler_angles({0, 30, 0});
  step(1);
  EXPECT_GT(std::abs((offset("TrackLeft") - l) - (offset("TrackRight") - r)), 0.5f);
}

std::unique_ptr<World> world_with(std::unique_ptr<RenderModule> render) {
  auto w = std::make_unique<World>(WorldOptions{42});
  w->add_module<RenderModule>(std::move(render));
  return w;
}

// A world nobody sees gets every model with the same objects, placed the same to the bit, with
// the same components and fields, but no mesh data; a drawn world built after it (and one built
// before it) still gets the full meshes and painted materials, and one after that is bare again.
TEST(UnseenModels, KeepEveryPartAndPlacementOfTheDrawnOnes) {
  using Make = std::function<SceneObject*(ModelBuilder&)>;
  const std::vector<std::pair<const char*, Make>> models = {
      {"garage tanks", [](ModelBuilder& mb) {
         SceneObject* all = mb.world().create_object("Garage");
         for (int i = 0; i < 10; ++i) mb.player_tank("T" + std::to_string(i), i, all);
         return all;
       }},
      {"enemy tanks", [](ModelBuilder& mb) {
         SceneObject* all = mb.world().create_object("Enemies");
         for (Color c : {Color{0.3f, 0.4f, 0.2f, 1}, Color{0.5f, 0.3f, 0.2f, 1}, Color{0.45f, 0.45f, 0.45f, 1}})
           mb.tank("E", c, all);
         return all;
       }},
      {"wreck", [](ModelBuilder& mb) { return mb.wreck("W"); }},
      {"base", [](ModelBuilder& mb) { return mb.base("B", {0.6f, 0.5f, 0.4f, 1}); }},
      {"toppled post", [](ModelBuilder& mb) { return mb.toppled_post("P", {0.6f, 0.5f, 0.4f, 1}); }},
      {"soldier", [](ModelBuilder& mb) { return mb.soldier("S", {0.3f, 0.4f, 0.2f, 1}); }},
      {"aircraft", [](ModelBuilder& mb) { return mb.aircraft("A", {0.5f, 0.5f, 0.5f, 1}); }},
      {"city house", [](ModelBuilder& mb) { return mb.city_house("H", 4, 3, 9, 7); }},
      {"tree, bush, rock, rubble", [](ModelBuilder& mb) {
         SceneObject* all = mb.world().create_object("Props");
         for (int v = 0; v < 4; ++v) mb.tree("Tree", all, v);
         mb.bush("Bush", 1, all);
         mb.rock("Rock", all, 2);
         mb.rubble("Rubble", {3, 1, 4}, all);
         return all;
       }},
  };
  for (const auto& [what, make] : models) {
    auto unseen = world_with(std::make_unique<NullRenderModule>());
    auto drawn = world_with(std::make_unique<SeenRenderModule>());
    auto unseen_again = world_with(std::make_unique<NullRenderModule>());
    ModelBuilder a(*unseen), b(*drawn), c(*unseen_again);
    SceneObject* bare = make(a);  // first in this process: nothing built yet
    SceneObject* full = make(b);
    SceneObject* bare_again = make(c);
    // The wreck's fire and glow are made for a window only, as before.
    EXPECT_EQ(hierarchy_text(*bare, true), hierarchy_text(*full, true)) << what;
    EXPECT_EQ(hierarchy_text(*bare_again, true), hierarchy_text(*full, true)) << what;
    EXPECT_EQ(mesh_vertices(*bare), 0u) << what;
    EXPECT_EQ(mesh_vertices(*bare_again), 0u) << what;
    for (const MeshRenderer* r : full->get_components_in_children<MeshRenderer>(true))
      EXPECT_GT(r->mesh->triangle_count(), 0u) << what << ": " << r->object().name();
  }
}

// Tanks' camouflage, tracks and fittings are painted for a window even when a world nobody saw
// asked for them first.
TEST(UnseenModels, PaintedMaterialsReachTheFirstDrawnWorld) {
  auto unseen = world_with(std::make_unique<NullRenderModule>());
  auto drawn = world_with(std::make_unique<SeenRenderModule>());
  ModelBuilder a(*unseen), b(*drawn);
  SceneObject* bare = a.player_tank("T", 4);
  EXPECT_EQ(bare->find_child("TrackLeft")->get_component<MeshRenderer>()->material->texture, nullptr);
  SceneObject* full = b.player_tank("T", 4);
  for (const char* part : {"Hull", "RunningGear", "TrackLeft", "TrackRight", "Turret/Shell", "Turret/Fittings", "Turret/Barrel"})
    EXPECT_NE(full->find_child(part)->get_component<MeshRenderer>()->material->texture, nullptr) << part;
  EXPECT_EQ(full->find_child("Hull")->get_component<MeshRenderer>()->material->texture, camouflage_texture(4));
}

// The ground of a world nobody sees: the same chunks over an empty mesh.
TEST(UnseenModels, TerrainChunksKeepTheirObjectsWithoutTriangles) {
  TerrainDesc d;
  d.cols = d.rows = 97;
  d.heights.resize(97 * 97);
  for (size_t i = 0; i < d.heights.size(); ++i) d.heights[i] = static_cast<float>(i % 7) * 0.3f;
  auto unseen = world_with(std::make_unique<NullRenderModule>());
  auto drawn = world_with(std::make_unique<SeenRenderModule>());
  SceneObject* bare = build_terrain(*unseen, d, nullptr);
  SceneObject* full = build_terrain(*drawn, d, nullptr);
  ASSERT_TRUE(bare && full);
  EXPECT_EQ(hierarchy_text(*bare), hierarchy_text(*full));
  EXPECT_EQ(mesh_vertices(*bare), 0u);
  EXPECT_EQ(mesh_vertices(*full), 9u * (33 * 33 + 17 * 17));
}

TEST(Textures, AvatarsAndFlagsAreTenDistinctImages) {
  std::set<std::vector<uint8_t>> avatars, flags;
  for (int i = 0; i < 10; ++i) {
    avatars.insert(avatar_texture(i)->pixels());
    flags.insert(flag_texture(i)->pixels());
  }
  EXPECT_EQ(avatars.size(), 10u);
  EXPECT_EQ(flags.size(), 10u);
  EXPECT_EQ(avatar_texture(3), game_texture("avatar3")) << "made once, shared";
  EXPECT_EQ(avatar_texture(13), avatar_texture(3));
  for (const char* n : {"grass", "sand", "asphalt", "camouflage", "crosshair", "lock_on", "icon:coin", "flag7"})
    EXPECT_NE(game_texture(n), nullptr) << n;
  EXPECT_EQ(game_texture("nope"), nullptr);
}

// The commander card of a world nobody sees takes blanks of the portraits' names and sizes; a
// drawn world asking after it gets the painted ones.
TEST(Textures, PortraitsOfAnUnseenWorldAreBlanksOfTheSameSize) {
  auto unseen = world_with(std::make_unique<NullRenderModule>());
  auto drawn = world_with(std::make_unique<SeenRenderModule>());
  for (int i = 0; i < kAvatarCount; ++i) {
    TexturePtr blank[2] = {avatar_texture(*unseen, i), flag_texture(*unseen, i)};
    TexturePtr painted[2] = {avatar_texture(*drawn, i), flag_texture(*drawn, i)};
    EXPECT_EQ(painted[0], avatar_texture(i));
    EXPECT_EQ(painted[1], flag_texture(i));
    for (int k = 0; k < 2; ++k) {
      ASSERT_NE(blank[k], painted[k]);
      EXPECT_EQ(blank[k]->name(), painted[k]->name());
      EXPECT_EQ(blank[k]->width(), painted[k]->width());
      EXPECT_EQ(blank[k]->height(), painted[k]->height());
    }
  }
  EXPECT_EQ(avatar_texture(*unseen, 13), avatar_texture(*unseen, 3)) << "wrapped, and made once";
}

TEST(AudioClips, EveryBuiltInClipIsAudibleAndRepeatable) {
  install_game_clips();
  const char* names[] = {"cannon", "machine_gun", "missile_launch", "explosion", "engine_hum", "track_rattle",
                         "reload", "click", "radio_chatter", "alarm", "win", "fail", "music"};
  auto again = synthesize_game_clips();
  for (const char* name : names) {
    AudioClipPtr clip = find_audio_clip(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->sample_rate(), synth::kSynthRate);
    EXPECT_GT(clip->length(), 0.03f) << name;
    double energy = 0;
    int peak = 0;
    for (int16_t s : clip->samples()) {
      energy += static_cast<double>(s) * s;
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(std::sqrt(energy / clip->samples().size()), 500) << name << " is near silent";
    EXPECT_GT(peak, 15000) << name;
    auto same = std::find_if(again.begin(), again.end(), [&](const AudioClipPtr& c) { return c->name() == name; });
    ASSERT_NE(same, again.end());
    EXPECT_EQ((*same)->samples(), clip->samples()) << name << " differs between runs";
  }
  EXPECT_EQ(find_audio_clip("no_such_clip"), nullptr);
  EXPECT_GE(audio_clip_names().size(), std::size(names));
}

TEST(AudioClips, LoopsJoinWithoutAClick) {
  install_game_clips();
  for (const char* name : {"engine_hum", "music", "track_rattle"}) {
    const auto& s = find_audio_clip(name)->samples();
    int jump = std::abs(static_cast<int>(s.back()) - static_cast<int>(s.front()));
    EXPECT_LT(jump, 6000) << name;
  }
}

}  // namespace
}  // namespace tf::testing
