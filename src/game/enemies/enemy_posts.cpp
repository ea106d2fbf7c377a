#include "game/enemies/enemy_posts.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/enemies/sight.h"

namespace tf {

namespace {

// Seconds between two missiles at the normal time scale.
constexpr float kFirePeriod = 3.f;

// Instantiated once per class, so the same three names are bound to different variables:
// C::missileShootOnce is a separate flag for each C.
template <typename C>
void describe_member(TypeBuilder<C>& t) {
  t.template inherit<EnemyPost>();
  t.static_field("missileShootOnce", &C::missileShootOnce);
  t.static_field("CheckCouroutineBool", &C::CheckCouroutineBool);
  t.static_field("instace", &C::instace);
}

// Widens the result from C* to EnemyPost*, which gives all the classes one function pointer type
// to store in PostMember.
template <typename C>
EnemyPost* first_post_on(const SceneObject& object) { return object.get_component<C>(); }

// The flag pointer addresses a static, so it stays valid even while no post of the class exists.
template <typename C>
PostMember member(const char* name) {
  return PostMember{name, &C::missileShootOnce, &first_post_on<C>, &C::static_type};
}

}  // namespace

TF_COMPONENT_TYPE(EnemyPost) { describe_shooter(t); }

TF_COMPONENT_TYPE(Enemey) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey1) {
  describe_member(t);
  t.field("enemyMissileObj", &Enemey1::enemyMissileObj);
}
TF_COMPONENT_TYPE(Enemey2) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey3) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey4) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey5) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey6) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey7) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey8) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey9) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey10) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey11) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey12) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey13) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey14) { describe_member(t); }
TF_COMPONENT_TYPE(Enemey15) { describe_member(t); }

void EnemyPost::on_first_frame() {
  started_ = true;
  // A post that cannot aim or fire says so once and stays out of the battle, rather than
  // failing in every physics step.
  if (!ready_at_start(*this, missing_part(), "post")) {
    idle_ = true;
    return;
  }
  mark_started();
  shoot_flag() = false;
  start_routine(EnemyFire());
}

void EnemyPost::on_physics_step() {
  // Steps that arrive before the first frame are skipped, because the references have not been
  // checked yet.
  if (!started_ || idle_) return;
  // The tank may be gone (destroyed at defeat): nothing to aim at, the flag stays as it was.
  SceneObject* aim = selected_target(target);
  if (!aim) return;
  Sighting seen = look_at_and_cast(*this, *aim);
  // A look that hits nothing keeps the last verdict; only a hit on the tank or on something else
  // changes the flag.
  if (seen != Sighting::Nothing) shoot_flag() = seen == Sighting::Player;
}

// The flag is tested at the firing marks only. At time scale 1, with a first shot at 0 s and the
// flag cleared at 1 s, the routine notices at 3 s and ends without a second shot; a flag that
// drops and returns between two marks goes unnoticed.
Routine EnemyPost::EnemyFire() {
  log_info("checkCourutine1");
  co_await wait_until([this] { return shoot_flag(); });
  for (;;) {
    // While time stands still the 3 x time-scale wait is 0 s and a missile would leave every
    // frame: hold the mark until time runs again, then test the flag afresh.
    if (time().time_scale <= 0) {
      co_await wait_until([this] { return time().time_scale > 0; });
      continue;
    }
    if (!shoot_flag()) break;
    fire();
    // The scale is read once, when the wait begins: at 0.5 the wait is 1.5 s, and a later change
    // of scale counts from the next mark.
    co_await wait_seconds(kFirePeriod * time().time_scale);
  }
  log_info("Break");
  // Hands over to a fresh routine that waits for the next sighting; this one ends right after, so
  // one routine per post carries on.
  start_routine(EnemyFire());
}

void EnemyPost::fire() { clone_missile(); }

SceneObject* EnemyPost::clone_missile() { return launch_missile(world(), object()); }

// A mark that finds the last missile alive is skipped, not postponed: the next try comes a full
// period later.
void Enemey1::fire() {
  if (enemyMissileObj) return;  // its previous missile still flies
  if (SceneObject* missile = clone_missile()) enemyMissileObj = missile;
}

// Position is the class number, and post_member_for_parent indexes by it, so the order of the
// entries must not change.
const std::array<PostMember, 16>& post_members() {
  static const std::array<PostMember, 16> members = {
      member<Enemey>("Enemey"),     member<Enemey1>("Enemey1"),   member<Enemey2>("Enemey2"),
      member<Enemey3>("Enemey3"),   member<Enemey4>("Enemey4"),   member<Enemey5>("Enemey5"),
      member<Enemey6>("Enemey6"),   member<Enemey7>("Enemey7"),   member<Enemey8>("Enemey8"),
      member<Enemey9>("Enemey9"),   member<Enemey10>("Enemey10"), member<Enemey11>("Enemey11"),
      member<Enemey12>("Enemey12"), member<Enemey13>("Enemey13"), member<Enemey14>("Enemey14"),
      member<Enemey15>("Enemey15")};
  return members;
}

const PostMember* post_member_for_parent(std::string_view parent_name) {
  namespace n = object_names;
  struct Entry {
    const char* parent;
    int member;
  };
  static constexpr Entry table[] = {
      {n::BlackTrack, 0}, {n::ThunderTrack, 1}, {n::Soldier01, 2}, {n::Airplane, 3}, {n::Turret, 5},
      {n::WarTank, 6},    {n::BaseTank, 7},     {n::Jet, 8},       {n::Blaster, 9},  {n::van, 10},
      {n::GrayTank, 11},  {n::MixTank, 12},     {n::Shank, 13},    {n::Reban, 14},   {n::GreenTank, 15}};
  for (const Entry& e : table)
    if (parent_name == e.parent) return &post_members()[static_cast<size_t>(e.member)];
  return nullptr;
}

}  // namespace tf
