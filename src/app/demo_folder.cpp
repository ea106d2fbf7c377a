/*
 * Makes a uniquely named temporary folder for one run and deletes it with all its contents on
 * destruction, unless finish() was given a nonzero exit code first.
 */
#include "app/demo_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tf {

namespace fs = std::filesystem;

DemoFolder::~DemoFolder() {
  if (path_.empty() || keep_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

bool DemoFolder::make(std::string& reason) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "tankfront-demo-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so it gets a writable, null-terminated copy; pattern
  // stays unchanged for the error message.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the folder with a name no one else has, readable by this user only.
  if (!mkdtemp(name.data())) {
    reason = pattern + ": " + std::strerror(errno);
    return false;
  }
  path_ = name.data();
  return true;
}

void DemoFolder::finish(int exit_code) {
  if (path_.empty() || exit_code == 0) return;
  keep_ = true;
  std::fprintf(stderr, "tankfront: the demo's folder is kept for its log: %s\n", path_.c_str());
}

}  // namespace tf
