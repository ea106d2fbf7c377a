/*
 * Feeds typed names to clean_player_name and compares the exact bytes: outer white space goes,
 * malformed UTF-8 and direction controls are dropped, and at most 16 characters stay.
 */
#include <gtest/gtest.h>

#include "game/menus/player_name.h"

namespace tf::testing {

TEST(PlayerName, Cleaning) {
  // Some literals are split after a hex escape because a following letter such as 'd' would be
  // read as another hex digit. The long row holds 17 three-byte characters and keeps 16, or 48
  // bytes, so the limit counts characters and not bytes.
  struct Case {
    const char* typed;
    std::string clean;
  } cases[] = {
      {"Ada", "Ada"},
      {" \t Ada Lovelace \n", "Ada Lovelace"},
      {"\xE2\x80\x83\xC2\xA0", ""},                                     // only wide and no-break spaces
      {"abc\xE2\x80\xAE" "def", "abcdef"},                              // a right-to-left override
      {"ab\xFF\xC3" "cd\xED\xA0\x80", "abcd"},                          // stray bytes, a bad sequence, a surrogate
      {"\xC0\xAF" "x", "x"},                                            // an overlong '/'
      {"0123456789abcdef!!", "0123456789abcdef"},
      {"\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97"
       "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97"
       "\xE6\xBC\xA2",
       "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97"
       "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97"},
      {"fifteen letters x", "fifteen letters"},                         // the cut ends on a space
      {"\xF0\x9F\x9A\x80 Rocket", "\xF0\x9F\x9A\x80 Rocket"},
  };
  for (const Case& c : cases) EXPECT_EQ(clean_player_name(c.typed), c.clean) << c.typed;
}

}  // namespace tf::testing
