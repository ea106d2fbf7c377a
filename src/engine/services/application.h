#pragma once
// Application services: the active scene's name, opening external links, the window's focus,
// quitting, and the end of a run whose window was lost. Game code reaches them with
// tf::application(world).
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/scene/module.h"

namespace tf {

// The exit code of a run whose window or display went away under it (only a player's own close
// of the window exits 0).
inline constexpr int kWindowLostExitCode = 3;

// What became of the last link asked for.
enum class LinkOutcome { None, Refused, Headless, OpenerFailed, Opened };

class Application : public EngineModule {
 public:
  // Headless runs only record and log the links they are asked to open.
  explicit Application(bool headless) : headless_(headless) {}
  const char* name() const override { return "application"; }
  void on_attach(World& world) override { world_ = &world; }
  void on_end_frame(World&) override { reap_openers(); }
  void on_shutdown(World&) override { reap_openers(); }
  void register_commands(CommandHost& console) override;

  // The name of the scene last loaded ("MainMenu").
  const std::string& active_scene_name() const;
  // Opens a safe https:// link with the desktop's opener (see links.h) and records it; anything
  // else is refused with one warning. False when refused.
  bool open_url(std::string_view url);
  // What became of the last link asked for (None before any).
  LinkOutcome last_link_outcome() const { return last_outcome_; }
  // Every link accepted so far, in order.
  const std::vector<std::string>& opened_links() const { return opened_; }
  // Ends the run after this frame: routines stop, the store closes, the log is flushed.
  void quit(int code = 0);
  bool headless() const { return headless_; }
  // The window lost or regained focus: the screen's flag and the application-paused notice, as
  // the window module gives them (the console's "focus" gives them headless).
  void set_focused(bool focused);
  // The window or its display is gone (`what` says how): one error line, then the run ends
  // after this frame with kWindowLostExitCode through quit, so the store closes as at any quit.
  void end_for_lost_window(std::string_view what);
  // True once the run is ending for a lost window.
  bool window_lost() const { return window_lost_; }

 private:
  void reap_openers();

  World* world_ = nullptr;
  bool headless_;
  bool window_lost_ = false;
  LinkOutcome last_outcome_ = LinkOutcome::None;
  std::vector<std::string> opened_;
  std::vector<pid_t> openers_;
};

// The world's application services; a world made without create_engine gets a headless one.
Application& application(World& world);

}  // namespace tf
