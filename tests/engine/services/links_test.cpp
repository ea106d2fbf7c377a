#include "engine/services/links.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

TEST(LinkCheckTest, OnlyPlainHttpsLinksPass) {
  struct Case {
    std::string url;
    bool safe;
  };
  const Case cases[] = {
      {"https://example.com", true},
      {"https://example.com/games/tank?id=com.example.tank&ref=menu#top", true},
      {"https://example.com:8443/a_b-c~d/e.f,g+h", true},
      {"https://example.com/%E2%9C%93", true},
      {"http://example.com", false},
      {"HTTPS://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://-oProxyCommand=x/", false},
      {"https://user@example.com/", false},
      {"https://example.com/a b", false},
      {"https://example.com/\"x\"", false},
      {"https://example.com/'x'", false},
      {"https://example.com/$(reboot)", false},
      {"https://example.com/`reboot`", false},
      {"https://example.com/a;reboot", false},
      {"https://example.com/a|b", false},
      {"https://example.com/a\\b", false},
      {"https://example.com/<a>", false},
      {"https://example.com/a\nb", false},
      {"https://example.com/a\tb", false},
      {std::string("https://example.com/a\0b", 23), false},
      {"https://example.com/caf\xc3\xa9", false},
      {"https://example.com/%zz", false},
      {"https://example.com/%4", false},
      {"https://exa_mple.com/", false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(link_is_safe(c.url, reason), c.safe) << c.url;
    EXPECT_EQ(reason.empty(), c.safe) << c.url << ": " << reason;
  }
}

}  // namespace
}  // namespace tf::testing
