/*
 * Checks both halves of opening a link: the judgement on its text, run over a table of accepted
 * and refused links, and the start of the opener process, run with a script in its place. Neither
 * test needs a world.
 */
#include "engine/services/links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "common/test_dir.h"

namespace tf::testing {
namespace {

TEST(LinkCheckTest, OnlyPlainHttpsLinksPass) {
  struct Case {
    // The type is std::string so that a row can hold a zero byte: 20 characters up to the last
    // slash, then a, the zero and b make 23. A plain literal would end at a.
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

// A stand-in opener on PATH records the arguments it was given: the link arrives as one
// argument, untouched, with no shell in between.
TEST(LinkOpenerTest, LinkIsHandedOverAsOneArgument) {
  TestDir dir;
  const std::string opener = dir.file("xdg-open");
  write_file(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args\"\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The folder goes first so that the search finds the script, and the old entries stay because
  // the script itself calls dirname.
  setenv("PATH", (dir.str() + ":" + old_path).c_str(), 1);
  const std::string url = "https://example.com/a?x=1&y=2#top";
  pid_t pid = 0;
  std::string reason;
  bool started = spawn_link_opener(url, pid, reason);
  // Put back before the assertion, which would leave the test early and let the changed PATH reach
  // later tests.
  setenv("PATH", old_path.c_str(), 1);
  ASSERT_TRUE(started) << reason;
  int status = 0;
  // The script must have ended before its args file is read.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(read_file(dir.file("args")), "1\n" + url + "\n");
}

}  // namespace
}  // namespace tf::testing
