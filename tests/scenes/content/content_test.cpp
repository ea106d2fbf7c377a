// The game's models, textures and sounds made in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/synth.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/render/render_fixture.h"
#include "game/content/game_clips.h"
#include "game/content/game_textures.h"
#include "scenes/content/models.h"

namespace tf::testing {
namespace {

class ModelTest : public RenderWorld {};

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
  t->get_component<TrackScroll>()->only_when_drawn = false;  // this world has no window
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
