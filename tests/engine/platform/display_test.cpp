// The display check: either variable names a display; an empty one names none, and the reason
// says which variables were looked at.
#include "engine/platform/display.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Sets (or unsets) one environment variable for a scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DisplayAvailable, EitherVariableNamesADisplayAndEmptyNamesNone) {
  struct Case {
    const char* x;
    const char* wayland;
    bool available;
  };
  const Case cases[] = {
      {nullptr, nullptr, false},    {"", "", false},         {":0", nullptr, true},
      {nullptr, "wayland-0", true}, {"", "wayland-0", true}, {":1", "", true},
  };
  for (const Case& c : cases) {
    ScopedEnv x("DISPLAY", c.x);
    ScopedEnv w("WAYLAND_DISPLAY", c.wayland);
    std::string reason;
    const std::string name = std::string(c.x ? c.x : "(unset)") + " / " + (c.wayland ? c.wayland : "(unset)");
    EXPECT_EQ(display_available(reason), c.available) << name;
    if (c.available) EXPECT_EQ(reason, "") << name;
    else EXPECT_EQ(reason, "no display (DISPLAY and WAYLAND_DISPLAY are not set)") << name;
  }
}

}  // namespace
}  // namespace tf::testing
