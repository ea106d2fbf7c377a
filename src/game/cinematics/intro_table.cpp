/*
 * Stores the eleven intros as constants and looks them up by level number. A row's steps are
 * played first and its hand-over string last; the opening steps and the usual hand-over order are
 * shared between rows.
 */
#include "game/cinematics/intro_table.h"

namespace tf::intro {

namespace {

// Steps 1 and 2 are the same from level 2 on.
constexpr Step kOpen1{"B T -0 +1", 4};
constexpr Step kOpen2{"P -1 +2", 3.5f};
constexpr Step kStart4{"G +0 -1 -2 -3 M", 5};
constexpr Step kStart5{"G +0 -1 -2 -3 -4 M", 5};
constexpr Step kStart5Late{"G +0 -1 -2 -3 -4 M", 6.5f};
constexpr Step kStart6{"G +0 -1 -2 -3 -4 -5 M", 5};
constexpr Step kStart6Late{"G +0 -1 -2 -3 -4 -5 M", 6.5f};
constexpr std::string_view kUsualHandover = "RGABXCHTED";

// Rows 8 to 11 use this. Level 7 has the same counts and steps but runs X before B at the
// hand-over, so it is written out in the table.
constexpr Level kLevels7To11{6, 4, 4, 5, 6,
                             {kStart6Late, kOpen1, kOpen2, {"P +3 -2", 3.5f}, {"P +4 -3", 3.5f}, {"P S +5 -4", 9}},
                             kUsualHandover};

// The fifth number must match the steps listed: a smaller one would cut off the end, a larger one
// would play empty steps with no wait.
constexpr Level kTable[kLevels] = {
    // Level 1 opens on its last shot, then shows 0, 1, 2.
    {4, 2, 2, 2, 4, {{"G -0 -1 -2 +3 M -0 b t", 5}, {"B T +0 -3", 4}, {"P -0 +1", 3.5f}, {"S P -1 +2", 9}}, "RABXGCTHED"},
    {4, 2, 2, 3, 4, {kStart4, kOpen1, kOpen2, {"S P +3 -2", 9}}, "RCAXBGHTED"},
    {5, 2, 3, 4, 5, {kStart5, kOpen1, kOpen2, {"P +3 -2", 3.5f}, {"S P +4 -3", 9}}, kUsualHandover},
    // Level 4 switches shot 3 on and off in one step: it is never seen.
    {6, 4, 4, 5, 5, {kStart6, kOpen1, kOpen2, {"P +3 -2 -3 +4", 3.5f}, {"P -4 +5 S", 9}}, kUsualHandover},
    {5, 3, 3, 4, 5, {kStart5Late, kOpen1, kOpen2, {"P +3 -2", 3.5f}, {"S P +4 -3", 9}}, kUsualHandover},
    {6, 4, 4, 5, 6,
     {kStart6Late, kOpen1, kOpen2, {"P +3 -2", 3.5f}, {"S P +4 -3", 3.5f}, {"P +5 -4", 9}},
     kUsualHandover},
    {6, 4, 4, 5, 6, {kStart6Late, kOpen1, kOpen2, {"P +3 -2", 3.5f}, {"P +4 -3", 3.5f}, {"P S +5 -4", 9}}, "RGAXBCHTED"},
    kLevels7To11,
    kLevels7To11,
    kLevels7To11,
    kLevels7To11,
};

}  // namespace

const Level* level(int n) { return n >= 1 && n <= kLevels ? &kTable[n - 1] : nullptr; }

// Level 1 gives 5 + 4 + 3.5 + 9 = 21.5.
float length(const Level& l) {
  float total = 0;
  for (int i = 0; i < l.step_count; ++i) total += l.steps[i].wait;
  return total;
}

}  // namespace tf::intro
