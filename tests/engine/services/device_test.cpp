/*
 * Checks the device service: memory size, quality level, screen size and network state. Values
 * come from the operating system or the world's screen unless an option or setter overrides them,
 * and quality changes are pushed to registered listeners. Most tests use the device attached to a
 * headless world, while a few build one directly from DeviceOptions.
 */
#include "engine/services/device.h"

#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "engine/console/console.h"

namespace tf::testing {
namespace {

class DeviceTest : public HeadlessWorld {};

TEST_F(DeviceTest, MemoryComesFromTheOsUnlessOverridden) {
  Device& d = device(*world);
  EXPECT_EQ(&device(*world), &d);  // attached once
  EXPECT_GT(os_memory_mb(), 0);
  // Compared with the live query instead of a fixed number, so the test holds on machines of any
  // size.
  EXPECT_EQ(d.system_memory_mb(), os_memory_mb());
  d.set_memory_mb(512);
  EXPECT_EQ(d.system_memory_mb(), 512);
  Device low(DeviceOptions{.memory_mb = 256});
  EXPECT_EQ(low.system_memory_mb(), 256);
}

TEST_F(DeviceTest, QualityChangesReachListenersOncePerChange) {
  Device& d = device(*world);
  EXPECT_EQ(d.quality(), QualityLevel::High);
  std::vector<QualityLevel> seen;
  // The callback keeps a reference to the local vector, and the returned id is what removes it
  // again.
  int id = d.add_quality_listener([&](QualityLevel q) { seen.push_back(q); });
  d.set_quality(QualityLevel::Low);
  d.set_quality(QualityLevel::Low);
  d.set_quality(QualityLevel::Medium);
  d.remove_quality_listener(id);
  d.set_quality(QualityLevel::High);
  // Starting from High, the calls are Low, Low, Medium, High. The repeated Low is no change and
  // the last High comes after removal, leaving Low and Medium.
  EXPECT_EQ(seen, (std::vector<QualityLevel>{QualityLevel::Low, QualityLevel::Medium}));
  EXPECT_EQ(d.quality(), QualityLevel::High);

  Console console(*world);
  d.register_commands(console);
  EXPECT_TRUE(console.execute_line("quality medium").ok);
  EXPECT_EQ(d.quality(), QualityLevel::Medium);
  EXPECT_FALSE(console.execute_line("quality ultra").ok);
  EXPECT_TRUE(console.execute_line("quality").ok);
  // With no argument the command prints the current level, which the refused "ultra" left at
  // Medium.
  EXPECT_EQ(console.history().back(), "Medium");
}

TEST_F(DeviceTest, QualityNames) {
  struct Case {
    const char* text;
    bool ok;
    QualityLevel level;
  };
  // Names match in any letter case and digits work as indexes, but "3" is past the last level and
  // "lowest" shows that a matching prefix is not enough. The level in a failing row is a filler
  // that is not compared.
  const Case cases[] = {{"Low", true, QualityLevel::Low},   {"medium", true, QualityLevel::Medium},
                        {"HIGH", true, QualityLevel::High}, {"0", true, QualityLevel::Low},
                        {"2", true, QualityLevel::High},    {"3", false, QualityLevel::Low},
                        {"", false, QualityLevel::Low},     {"lowest", false, QualityLevel::Low}};
  for (const auto& c : cases) {
    QualityLevel level = QualityLevel::Low;
    EXPECT_EQ(parse_quality(c.text, level), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(level, c.level) << c.text;
    }
  }
  for (QualityLevel q : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High}) {
    QualityLevel back;
    // Must stop the test on failure, since back has no value until the parse succeeds.
    ASSERT_TRUE(parse_quality(quality_name(q), back));
    EXPECT_EQ(back, q);
  }
}

TEST_F(DeviceTest, ScreenResolutionFollowsTheWorldsScreen) {
  Device& d = device(*world);
  EXPECT_EQ(d.screen_resolution().width, Screen::kVirtualWidth);
  EXPECT_EQ(d.screen_resolution().height, Screen::kVirtualHeight);
  // The device was fetched before this change, so it has to read the world's screen on each call
  // and not keep a copy of the size.
  world->screen().width = 1920;
  world->screen().height = 1080;
  EXPECT_EQ(d.screen_resolution().width, 1920);
  EXPECT_EQ(d.screen_resolution().height, 1080);
}

TEST_F(DeviceTest, OfflineForcesNotReachable) {
  Device& d = device(*world);
  EXPECT_EQ(d.network_reachable(), os_network_reachable());
  d.set_offline(true);
  EXPECT_FALSE(d.network_reachable());
  EXPECT_FALSE(Device(DeviceOptions{.offline = true}).network_reachable());
}

TEST_F(DeviceTest, TestBuildsAreDebugBuilds) { EXPECT_TRUE(Device::debug_build()); }

}  // namespace
}  // namespace tf::testing
