/*
 * Vets a link character by character and starts the desktop's opener on it as a child process. The
 * two steps are separate: spawn_link_opener does not run the check itself, so a caller calls
 * link_is_safe first and passes on only what it accepted. Both return false with a reason on
 * failure and leave the reason untouched on success.
 */
#include "engine/services/links.h"

#include <spawn.h>

#include <cctype>
#include <cstring>

extern char** environ;

namespace tf {

namespace {

bool plain_char(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  // strchr also matches the terminating zero, so without the last test a NUL inside the link would
  // pass.
  return std::strchr("-._~/:?=&+,#%", c) != nullptr && c != '\0';
}

bool hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool link_is_safe(std::string_view url, std::string& reason) {
  constexpr std::string_view kScheme = "https://";
  constexpr size_t kMaxLength = 2048;
  if (url.size() > kMaxLength) {
    reason = "longer than " + std::to_string(kMaxLength) + " characters";
    return false;
  }
  if (url.substr(0, kScheme.size()) != kScheme) {
    reason = "not an https:// link";
    return false;
  }
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    if (!plain_char(c)) {
      unsigned char u = static_cast<unsigned char>(c);
      reason = u < 0x20 || u >= 0x7f ? "holds a control or non-ASCII character"
                                    : std::string("holds the character '") + c + "'";
      return false;
    }
    // Both digits must lie inside the link: one ending in "%4" fails because i + 2 equals its
    // size.
    if (c == '%' && !(i + 2 < url.size() && hex(url[i + 1]) && hex(url[i + 2]))) {
      reason = "holds a bad %-escape";
      return false;
    }
  }
  std::string_view rest = url.substr(kScheme.size());
  // With no / ? or # the whole rest is the host; a port stays in it, so "a.b:80/x" gives "a.b:80".
  std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.empty() || host.front() == '.' || host.front() == '-' || host.front() == ':') {
    reason = "has no host";
    return false;
  }
  for (char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':') {
      reason = "has a bad host name";
      return false;
    }
  }
  return true;
}

// Returns without waiting, so true means only that the child started. Its exit status is left for
// the caller to collect through pid.
bool spawn_link_opener(const std::string& url, pid_t& pid, std::string& reason) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    reason = std::strerror(rc);
    return false;
  }
  return true;
}

}  // namespace tf
