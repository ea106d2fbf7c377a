#pragma once
// The data directory: where the preference store and the log file live.
// --data-dir wins; else $XDG_DATA_HOME/tankfront (an absolute path only), else
// ~/.local/share/tankfront. It is created, with its parents, when missing.
#include <string>

namespace tf {

// The folder from the environment's values (either may be null or empty); "" when neither helps.
std::string default_data_dir(const char* xdg_data_home, const char* home);
// `flag` when set, else default_data_dir(getenv("XDG_DATA_HOME"), getenv("HOME")).
std::string resolve_data_dir(const std::string& flag);
// Creates `dir` with its parents when missing and checks that a file can be written there.
// False with a short reason ("cannot create /x: Permission denied") otherwise.
bool prepare_data_dir(const std::string& dir, std::string& reason);

}  // namespace tf
