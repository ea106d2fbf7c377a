/*
 * Gives game code and the console one place to open links, quit and report focus changes. open_url
 * checks a link, records it, and starts the desktop opener unless headless; the opener's process
 * id is kept until reap_openers finds it finished. Quit and focus requests are passed on to the
 * world and do nothing without one.
 */
#include "engine/services/application.h"

#include <sys/wait.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"
#include "engine/services/links.h"

namespace tf {

// The result is a reference, so the fallback is static and outlives the call.
const std::string& Application::active_scene_name() const {
  static const std::string none;
  return world_ ? world_->active_scene_name() : none;
}

// Returns false only for a refused link. Headless mode and an opener that failed to start both
// return true, and last_outcome_ tells them apart.
bool Application::open_url(std::string_view url) {
  std::string reason;
  if (!link_is_safe(url, reason)) {
    // The refused text may itself be hostile: log only a safe excerpt.
    std::string shown;
    // At most 80 bytes are shown, and bytes outside printable ASCII become '?', so a line break in
    // the link cannot start a new log line.
    for (char c : url.substr(0, 80)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    log_warning("link refused (", reason, "): ", shown);
    last_outcome_ = LinkOutcome::Refused;
    return false;
  }
  // Recorded before any attempt to open, so the "links" command also lists headless requests and
  // failed starts.
  opened_.emplace_back(url);
  if (headless_) {
    log_info("link requested (headless, not opened): ", url);
    last_outcome_ = LinkOutcome::Headless;
    return true;
  }
  pid_t pid = 0;
  if (!spawn_link_opener(opened_.back(), pid, reason)) {
    log_warning("link requested but the desktop opener could not start (", reason, "): ", url);
    last_outcome_ = LinkOutcome::OpenerFailed;
    return true;
  }
  openers_.push_back(pid);
  last_outcome_ = LinkOutcome::Opened;
  log_info("link opened: ", url);
  return true;
}

void Application::reap_openers() {
  std::erase_if(openers_, [](pid_t pid) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so only those ids stay. A
    // finished child is reaped here, and an id that gives an error is dropped too.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

void Application::quit(int code) {
  log_info("quit requested (exit code ", code, ")");
  if (world_) world_->request_quit(code);
}

void Application::set_focused(bool focused) {
  // Listeners hear only real changes; repeating the current state does nothing.
  if (!world_ || world_->screen().focused == focused) return;
  world_->screen().focused = focused;
  // The flag is inverted: losing focus (false) notifies paused = true. The screen is updated
  // first, so listeners already read the new state.
  world_->screen().notify_paused(!focused);
}

void Application::end_for_lost_window(std::string_view what) {
  // Only the first report logs and quits; later ones return here.
  if (window_lost_) return;
  window_lost_ = true;
  log_error("window lost: ", what, "; the game ends here, its progress saved");
  quit(kWindowLostExitCode);
}

void Application::register_commands(CommandHost& console) {
  using R = CommandResult;
  console.add("focus", "focus out|in: the window loses or regains focus (as when another window is chosen)",
              [this](CommandHost&, const CommandArgs& a) {
                if (a.size() != 2 || (a[1] != "out" && a[1] != "in")) return R::fail("usage: focus out|in");
                set_focused(a[1] == "in");
                return R{};
              });
  console.add("links", "links: print the links opened so far | links open URL: ask to open one",
              [this](CommandHost& c, const CommandArgs& a) {
                if (a.size() == 1) {
                  for (const auto& link : opened_) c.print(link);
                  c.print("links " + std::to_string(opened_.size()));
                  return R{};
                }
                if (a.size() == 3 && a[1] == "open") {
                  open_url(a[2]);  // a refusal is a warning the script can expect
                  return R{};
                }
                return R::fail("usage: links | links open URL");
              });
}

// Creates the module on first use and registers it with the world, so later calls return the same
// one.
Application& application(World& world) {
  if (auto* a = world.module<Application>()) return *a;
  return *world.add_module(std::make_unique<Application>(true));
}

}  // namespace tf
