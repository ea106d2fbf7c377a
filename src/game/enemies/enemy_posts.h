#pragma once
// Enemy missile posts: a post keeps its object turned toward the player's tank, looks along its
// forward axis once per physics step, and while that look first meets the tank it clones its
// missile template at its launch point, one missile every 3 seconds.
//
// The posts form a family of sixteen classes, Enemey and Enemey1 .. Enemey15, that behave alike
// but each own a class-wide firing flag `missileShootOnce`: every post of a class and the sight
// rays that address the class share it. Enemey1 alone keeps at most one missile alive.
#include <array>
#include <string_view>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"
#include "game/enemies/missile_shooter_fields.h"

namespace tf {

// What the posts of every class share: settings, start-up, aim and sight, the firing routine.
class EnemyPost : public Component, public MissileShooterFields {
  TF_COMPONENT(EnemyPost)
 public:
  // The class-wide firing flag of this post's class.
  virtual bool& shoot_flag() const = 0;
  // True when start-up found the post unable to aim or fire; it then does nothing at all.
  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_physics_step() override;

 protected:
  // One shot at a firing mark; Enemey1 refines it.
  virtual void fire();
  // Clones the missile at the launch point; nullptr when either has gone since start-up.
  SceneObject* clone_missile();
  // Resets the class's start-up statics to this post.
  virtual void mark_started() = 0;
  // The firing routine: wait for the flag, then one shot per 3-second mark while it holds.
  Routine EnemyFire();

 private:
  bool started_ = false;
  bool idle_ = false;
};

// The statics each member class owns.
template <typename Member>
class EnemyPostMember : public EnemyPost {
 public:
  // Firing flag of the class: true while the player's tank is in the line of fire.
  static inline bool missileShootOnce = false;
  // Cleared when a post of the class starts; nothing reads it.
  static inline bool CheckCouroutineBool = false;
  // The post of the class that started last; nothing reads it.
  static inline Ref<Member> instace;

  bool& shoot_flag() const override { return missileShootOnce; }

 protected:
  void mark_started() override {
    CheckCouroutineBool = false;
    instace = static_cast<Member*>(this);
  }
};

class Enemey final : public EnemyPostMember<Enemey> { TF_COMPONENT(Enemey) };

// The one member that keeps at most one of its missiles alive.
class Enemey1 final : public EnemyPostMember<Enemey1> {
  TF_COMPONENT(Enemey1)
 public:
  // The missile this post cloned last (empty until the first shot, or once it is destroyed).
  SceneObject* last_missile() const { return enemyMissileObj.get(); }

 protected:
  void fire() override;

 private:
  Ref<SceneObject> enemyMissileObj;
};

class Enemey2 final : public EnemyPostMember<Enemey2> { TF_COMPONENT(Enemey2) };
class Enemey3 final : public EnemyPostMember<Enemey3> { TF_COMPONENT(Enemey3) };
class Enemey4 final : public EnemyPostMember<Enemey4> { TF_COMPONENT(Enemey4) };
class Enemey5 final : public EnemyPostMember<Enemey5> { TF_COMPONENT(Enemey5) };
class Enemey6 final : public EnemyPostMember<Enemey6> { TF_COMPONENT(Enemey6) };
class Enemey7 final : public EnemyPostMember<Enemey7> { TF_COMPONENT(Enemey7) };
class Enemey8 final : public EnemyPostMember<Enemey8> { TF_COMPONENT(Enemey8) };
class Enemey9 final : public EnemyPostMember<Enemey9> { TF_COMPONENT(Enemey9) };
class Enemey10 final : public EnemyPostMember<Enemey10> { TF_COMPONENT(Enemey10) };
class Enemey11 final : public EnemyPostMember<Enemey11> { TF_COMPONENT(Enemey11) };
class Enemey12 final : public EnemyPostMember<Enemey12> { TF_COMPONENT(Enemey12) };
class Enemey13 final : public EnemyPostMember<Enemey13> { TF_COMPONENT(Enemey13) };
class Enemey14 final : public EnemyPostMember<Enemey14> { TF_COMPONENT(Enemey14) };
class Enemey15 final : public EnemyPostMember<Enemey15> { TF_COMPONENT(Enemey15) };

// One member class as the sight rays see it.
struct PostMember {
  // The class name, "Enemey" .. "Enemey15".
  const char* class_name;
  // The class's firing flag.
  bool* flag;
  // The first post of this class on an object, or nullptr.
  EnemyPost* (*first_on)(const SceneObject& object);
  // The class's component type.
  const ComponentType& (*type)();
};

// The sixteen members by number: entry 0 is Enemey, entry n is Enemey<n>.
const std::array<PostMember, 16>& post_members();

// Each member class's firing flag and start-up statics start afresh with every scene.
#define TF_POST_MEMBER_STATICS(C)                        \
  TF_CLASS_STATIC(Scene, C::missileShootOnce, false);    \
  TF_CLASS_STATIC(Scene, C::CheckCouroutineBool, false); \
  TF_CLASS_STATIC(Scene, C::instace, {})
TF_POST_MEMBER_STATICS(Enemey);
TF_POST_MEMBER_STATICS(Enemey1);
TF_POST_MEMBER_STATICS(Enemey2);
TF_POST_MEMBER_STATICS(Enemey3);
TF_POST_MEMBER_STATICS(Enemey4);
TF_POST_MEMBER_STATICS(Enemey5);
TF_POST_MEMBER_STATICS(Enemey6);
TF_POST_MEMBER_STATICS(Enemey7);
TF_POST_MEMBER_STATICS(Enemey8);
TF_POST_MEMBER_STATICS(Enemey9);
TF_POST_MEMBER_STATICS(Enemey10);
TF_POST_MEMBER_STATICS(Enemey11);
TF_POST_MEMBER_STATICS(Enemey12);
TF_POST_MEMBER_STATICS(Enemey13);
TF_POST_MEMBER_STATICS(Enemey14);
TF_POST_MEMBER_STATICS(Enemey15);
#undef TF_POST_MEMBER_STATICS

// The member a sight ray switches when its parent object bears this exact name (case-sensitive),
// or nullptr for a name outside the table. No name selects Enemey4.
const PostMember* post_member_for_parent(std::string_view parent_name);

}  // namespace tf
