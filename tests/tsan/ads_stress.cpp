// The ad stress cycles as a program of their own, for the thread sanitizer (tests/tsan/run.sh).
#include <cstdio>
#include <cstdlib>

#include "tsan/ads_stress_body.h"

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  tf::log().set_stderr(false);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    tf::stress::StressResult r = tf::stress::run_ads_stress(frames, seed);
    std::printf("seed %u: %d frames, %d show requests, cash %d\n", seed, r.frames, r.shows, r.cash);
  }
  return 0;
}
