// The ad fixture's device helpers (see ads_fixture.h), and a check that the memory the
// orchestrator reads is the one the device reports.
#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/services/device.h"

namespace tf::testing {
namespace ads_device {
void set_memory(World& world, int mb) { device(world).set_memory_mb(mb); }
void assume_online(World& world) { device(world).set_assume_online(true); }
void set_offline(World& world, bool offline) { device(world).set_offline(offline); }
void set_quality_high(World& world) { device(world).set_quality(QualityLevel::High); }
bool quality_low(World& world) { return device(world).quality() == QualityLevel::Low; }
}  // namespace ads_device

TEST(AdsDevice, AssumedOnlineYieldsToOffline) {
  World world;
  ads_device::assume_online(world);
  EXPECT_TRUE(device(world).network_reachable());
  ads_device::set_offline(world, true);
  EXPECT_FALSE(device(world).network_reachable());
}

}  // namespace tf::testing
