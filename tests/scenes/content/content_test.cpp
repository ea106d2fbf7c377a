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
    EXPECT_EQ(ra[i]->material, rb[i]->material) << "same colours share materials, so they batch";
  }
  for (SceneObject* m : {mb.base("Base", {1, 1, 1, 1}), mb.post("Post", {1, 1, 1, 1}), mb.soldier("S", {1, 1, 1, 1}),
                         mb.aircraft("Plane", {1, 1, 1, 1}), mb.house("House", {1, 1, 1, 1}, {1, 0, 0, 1}),
                         mb.tree("Tree"), mb.rock("Rock")})
    EXPECT_FALSE(m->get_components_in_children<MeshRenderer>().empty()) << m->name();
  EXPECT_NE(world->find("/Plane")->find_child("Rotor"), nullptr);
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
