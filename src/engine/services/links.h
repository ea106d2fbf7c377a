#pragma once
// External links. Only https:// links of plain characters are opened, and never through a
// shell: the desktop opener gets the link as one argument of an argument list.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tf {

// True for an https:// link with a host and only these characters: letters, digits and
// - . _ ~ / : ? = & + , # and %XX escapes (no spaces, quotes, control or other shell characters,
// no user name before the host). Otherwise false with the reason.
bool link_is_safe(std::string_view url, std::string& reason);

// Starts `xdg-open URL` with posix_spawn (no shell); the child's id goes to `pid`.
bool spawn_link_opener(const std::string& url, pid_t& pid, std::string& reason);

}  // namespace tf
