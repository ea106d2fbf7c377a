// The damage record reaches receivers by the "ApplyDamage" broadcast: as a record from a damage
// dealer, and from a plain number (console, bound buttons) as a record with no owner.
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/console/console.h"
#include "game/core/damage_pack.h"

namespace tf::testing {
namespace {

class Receiver : public Component {
  TF_COMPONENT(Receiver)
 public:
  std::vector<DamagePack> got;
  void ApplyDamage(DamagePack pack) { got.push_back(pack); }
};
TF_COMPONENT_TYPE(Receiver) { t.handler("ApplyDamage", &Receiver::ApplyDamage); }

class DamagePackBroadcast : public HeadlessWorld {};

TEST_F(DamagePackBroadcast, ANumberBecomesARecordWithNoOwner) {
  SceneObject* tank = world->create_object("Tank");
  Receiver* a = tank->add_component<Receiver>();
  Receiver* b = tank->add_component<Receiver>();
  Console console(*world);
  ASSERT_TRUE(console.execute_line("broadcast /Tank ApplyDamage 50").ok);
  for (Receiver* r : {a, b}) {
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0].Damage, 50);
    EXPECT_TRUE(r->got[0].Owner.empty());
  }
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

TEST_F(DamagePackBroadcast, ADealersRecordKeepsItsOwnerAndObjectsWithoutReceiverIgnoreIt) {
  SceneObject* shooter = world->create_object("Shooter");
  SceneObject* tank = world->create_object("Tank");
  Receiver* r = tank->add_component<Receiver>();
  EXPECT_EQ(send_damage(*tank, DamagePack{120, shooter}), 1);
  ASSERT_EQ(r->got.size(), 1u);
  EXPECT_EQ(r->got[0].Damage, 120);
  EXPECT_EQ(r->got[0].Owner.get(), shooter);
  EXPECT_EQ(send_damage(*shooter, DamagePack{5, nullptr}), 0);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tf::testing
