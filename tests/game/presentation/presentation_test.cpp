#include <gtest/gtest.h>

#include <memory>

#include "common/engine_world.h"
#include "engine/audio/sound_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/label.h"
#include "game/presentation/autotype.h"
#include "game/presentation/fps_counter_tank.h"
#include "game/presentation/rotationobj.h"
#include "game/presentation/uv_scroll.h"

namespace tf::testing {

class Presentation : public EngineWorld {
 protected:
  Presentation() : EngineWorld(modules::Audio | modules::Ui) {}
  Autotype* typer(const std::string& text) {
    SceneObject* o = world->create_object("Caption");
    label = o->add_component<Label>();
    auto* t = o->add_component<Autotype>();
    t->p1 = label;
    t->obj = text;
    return t;
  }
  Label* label = nullptr;
};

// Ten letters with the default pause take at least a second plus ten frames.
TEST_F(Presentation, AutotypeTypesALetterAFrameAndAPauseApart) {
  typer("abcdefghij");
  step();
  EXPECT_EQ(label->text, "a");
  step_seconds(1.0);
  EXPECT_NE(label->text, "abcdefghij");
  step_seconds(0.3);
  EXPECT_EQ(label->text, "abcdefghij");
}

// Code points, not bytes: a letter is never cut in half on screen.
TEST_F(Presentation, AutotypeStepsThroughCodePoints) {
  typer("é€😀x");
  step();
  EXPECT_EQ(label->text, "é");
  step_seconds(0.13);
  EXPECT_EQ(label->text, "é€");
  step_seconds(0.13);
  EXPECT_EQ(label->text, "é€😀");
  // Broken text still types (a byte at a time) and never reads past its end.
  EXPECT_EQ(Autotype::code_point_length("\xE2\x82", 0), 1u);
  EXPECT_EQ(Autotype::code_point_length("\xF0\x9F\x98\x80", 0), 4u);
}

TEST_F(Presentation, ShowTextInterleavesASecondCopyAndKeepsTheLabel) {
  Autotype* t = typer("ab");
  label->text = ">";
  step();
  t->ShowText();
  step_seconds(0.5);
  EXPECT_EQ(label->text, ">aabb");
}

TEST_F(Presentation, AutotypeClicksPerLetterOnlyWithASound) {
  Autotype* t = typer("abc");
  t->object().add_component<SoundSource>();
  step_seconds(0.5);
  EXPECT_EQ(label->text, "abc");
  EXPECT_EQ(audio->played_count(), 0u);  // no clip: typed silently
  Autotype* loud = typer("xy");
  loud->sound = find_audio_clip("click");
  loud->object().add_component<SoundSource>();
  step_seconds(0.5);
  EXPECT_EQ(audio->played_count(), 2u);
}

TEST_F(Presentation, FpsCounterShowsSixtyEachHalfSecondAndRecoversAfterAStall) {
  SceneObject* o = world->create_object("Fps");
  auto* l = o->add_component<Label>();
  auto* fps = o->add_component<FPSCounterTank>();
  fps->m_Text = l;
  step_seconds(0.45);
  EXPECT_EQ(l->text, "");  // the first value comes half a second after start
  step_seconds(0.1);
  EXPECT_EQ(l->text, "60 FPS");
  step_seconds(1.0);
  EXPECT_EQ(l->text, "60 FPS");
  // A two-second stall, then steady frames again: one low reading, then 60, never a run of them.
  frame_seconds = 2.0;
  step();
  frame_seconds = 1.0 / 60.0;
  step_seconds(0.55);
  EXPECT_EQ(l->text, "60 FPS");
}

TEST_F(Presentation, RotationobjTurnsAboutItsOwnAxis) {
  struct Case {
    Rotationobj::Axis axis;
    Vec3 turned;
  };
  for (const Case& c : {Case{Rotationobj::X, {1, 0, 0}}, Case{Rotationobj::Y, {0, 1, 0}}, Case{Rotationobj::Z, {0, 0, 1}}}) {
    SceneObject* o = world->create_object("Dish");
    auto* r = o->add_component<Rotationobj>();
    r->speed = 60;
    r->axis = c.axis;
    step_seconds(0.5);
    Quat expect = quat_angle_axis(quat_angle(o->transform().rotation(), quat_identity()), c.turned);
    EXPECT_LT(quat_angle(o->transform().rotation(), expect), 0.5f) << c.axis;
    EXPECT_NEAR(quat_angle(o->transform().rotation(), quat_identity()), 30, 1.5f) << c.axis;
    world->destroy(o);
    step();
  }
}

TEST_F(Presentation, UvScrollMovesOnlyItsOwnMaterial) {
  auto shared = std::make_shared<Material>();
  SceneObject* a = world->create_object("Water");
  a->add_component<MeshRenderer>()->material = shared;
  auto* scroll = a->add_component<UvScroll>();
  scroll->scrollSpeed_u = 1;
  scroll->scrollSpeed_v = 0.25f;
  SceneObject* b = world->create_object("Bank");
  b->add_component<MeshRenderer>()->material = shared;
  step_seconds(1);
  Vec2 off = a->get_component<MeshRenderer>()->material->texture_offset;
  auto t = static_cast<float>(world->time().time);
  EXPECT_NEAR(off.x, -t, 1e-4f);
  EXPECT_NEAR(off.y, -0.25f * t, 1e-4f);
  EXPECT_EQ(shared->texture_offset, Vec2(0));
  // Without a renderer it does nothing, without an error.
  world->create_object("Empty")->add_component<UvScroll>();
  step();
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace tf::testing
