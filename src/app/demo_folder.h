#pragma once
// The demo's own data folder: a bot battle run without --data-dir (on a machine without a
// display, or with --autoplay) plays in a fresh temporary folder, so its win, cash and unlocks
// never reach the player's profile. The folder is removed at the end of a run that went well
// and kept (with a line saying where) when it did not, for its log.
#include <string>

namespace tf {

class DemoFolder {
 public:
  DemoFolder() = default;
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  // Makes a fresh folder under the system's temporary folder; false with a reason.
  bool make(std::string& reason);
  // The folder, or "" before make() succeeded.
  const std::string& path() const { return path_; }
  // At the end of the run: an exit code other than 0 keeps the folder.
  void finish(int exit_code);

 private:
  std::string path_;
  bool keep_ = false;
};

}  // namespace tf
