// The console's "ads" command: see what the simulated networks have loaded and show, end the
// showing ad, and set their outcomes and delays, so scripts can drive every path.
#include <string>

#include "engine/backends/sim/sim_ads.h"
#include "engine/core/log.h"
#include "engine/scene/commands.h"

namespace tf {

namespace {

using Result = CommandResult;
using Args = CommandArgs;

// How long a simulated network takes to load, how long a video plays, how long a close takes.
constexpr NumberRange kAdSeconds{"seconds", 0, 1000000};

std::string usage() {
  return "ads [list] | ads complete|skip|close|error|click | ads expect TEXT | ads expect-not TEXT | "
         "ads outcome|next WHAT loaded|never|fail [MESSAGE] | ads delay|video-seconds|close-delay S | "
         "ads reward-first on|off | ads thread worker|main | ads analytics on|off | ads init-throws on|off "
         "(WHAT: banner rect interstitial rewarded video-init rewardedVideo video; S " +
         range_text(kAdSeconds) + ")";
}

// Returns a pointer into the live config, so what set_outcome writes through it counts from the
// next load that takes a plan. Null for an unknown name.
SimPlans* plans_for(SimAdsConfig& c, const std::string& what) {
  AdFormat f;
  // The primary array is indexed by AdFormat's number, so its order must follow the enum.
  if (parse_ad_format(what, f)) return &c.primary[static_cast<int>(f)];
  if (what == "video-init") return &c.video_init;
  if (what == SimVideoNetwork::kRewarded) return &c.video_rewarded;
  if (what == SimVideoNetwork::kInterstitial) return &c.video_interstitial;
  return nullptr;
}

Result set_outcome(SimAdsConfig& c, const Args& a) {
  // The words include "ads" and the subcommand: "ads next video fail busy" is five words, with the
  // message in a[4].
  if (a.size() < 4 || a.size() > 5) return Result::fail("usage: ads " + a[1] + " WHAT loaded|never|fail [MESSAGE]");
  SimPlans* plans = plans_for(c, a[2]);
  if (!plans) return Result::fail("ads: no ad kind '" + a[2] + "'");
  SimPlan plan;
  if (a[3] == "loaded") plan.outcome = SimOutcome::Loaded;
  else if (a[3] == "never") plan.outcome = SimOutcome::Never;
  else if (a[3] == "fail") plan.outcome = SimOutcome::Failed;
  else return Result::fail("ads: outcome must be loaded, never or fail");
  if (a.size() == 5) plan.message = a[4];
  if (a[1] == "next") {
    // Scripted plans queue up and are used once each, in order, before the standing one.
    plans->next.push_back(plan);
  } else {
    // A new standing outcome drops the scripted ones, which would otherwise still be taken first.
    plans->next.clear();
    plans->standing = plan;
  }
  return {};
}

// The last else means close-delay, as run lets only the three names through. For the video network
// a new load delay counts from the next request, while the other two are read each time they are
// needed and so change a video already showing.
Result set_number(SimAdsConfig& c, const Args& a) {
  double v = 0;
  Result refusal;
  if (a.size() != 3) return Result::fail("usage: ads " + a[1] + " SECONDS");
  if (!number_args(a, 2, 1, kAdSeconds, &v, refusal)) return refusal;
  if (a[1] == "delay") c.load_delay = v;
  else if (a[1] == "video-seconds") c.video_seconds = v;
  else c.close_delay = v;
  return {};
}

Result set_switch(SimAdsConfig& c, const Args& a) {
  if (a.size() != 3) return Result::fail("usage: ads " + a[1] + " on|off");
  // The two pairs of words mean the same for every switch: worker is on, main is off.
  bool on = a[2] == "on" || a[2] == "worker";
  if (!on && a[2] != "off" && a[2] != "main") return Result::fail("ads: " + a[1] + " wants on or off");
  if (a[1] == "reward-first") c.reward_before_close = on;
  else if (a[1] == "thread") c.worker_thread = on;
  else if (a[1] == "analytics") c.analytics_available = on;
  else c.initialize_throws = on;
  return {};
}

Result expect(SimAdBackend& sim, const Args& a) {
  if (a.size() != 3) return Result::fail("usage: ads " + a[1] + " TEXT");
  bool found = false;
  for (const std::string& line : sim.describe())
    if (line.find(a[2]) != std::string::npos) found = true;
  // One flag serves both forms: expect passes when some line holds the text, expect-not when no
  // line does.
  bool want = a[1] == "expect";
  if (found == want) return {};
  std::string all;
  // A failure lists the whole state, so the script's error shows what was there instead.
  for (const std::string& line : sim.describe()) all += "\n  " + line;
  return Result::fail(cat("ads ", a[1], " failed: '", a[2], "'", want ? " not found in:" : " found in:", all));
}

Result end_showing(SimAdBackend& sim, const std::string& how) {
  bool ok = false;
  // A click ends nothing and goes to the video network alone, so it bypasses Ending and fails when
  // only a primary ad shows.
  if (how == "click") ok = sim.sim_video().click_showing();
  else {
    auto ending = how == "complete" ? SimAdBackend::Ending::Complete
                  : how == "skip"   ? SimAdBackend::Ending::Skip
                  : how == "close"  ? SimAdBackend::Ending::Close
                                    : SimAdBackend::Ending::Error;
    ok = sim.end_showing(ending);
  }
  return ok ? Result{} : Result::fail("ads " + how + ": no full-screen ad shows");
}

Result run(CommandHost& console, SimAdBackend& sim, const Args& a) {
  // A bare "ads" is one word and lists.
  std::string sub = a.size() > 1 ? a[1] : "list";
  if (sub == "list") {
    for (const std::string& line : sim.describe()) console.print(line);
    return {};
  }
  if (sub == "complete" || sub == "skip" || sub == "close" || sub == "error" || sub == "click")
    return end_showing(sim, sub);
  if (sub == "expect" || sub == "expect-not") return expect(sim, a);
  if (sub == "outcome" || sub == "next") return set_outcome(sim.config(), a);
  if (sub == "delay" || sub == "video-seconds" || sub == "close-delay") return set_number(sim.config(), a);
  if (sub == "reward-first" || sub == "thread" || sub == "analytics" || sub == "init-throws")
    return set_switch(sim.config(), a);
  return Result::fail("usage: " + usage());
}

}  // namespace

// The command keeps this and passes it to run, so it must not be called once the backend is gone.
void SimAdBackend::register_commands(CommandHost& console) {
  console.add("ads", usage(), [this](CommandHost& c, const Args& a) { return run(c, *this, a); });
}

}  // namespace tf
