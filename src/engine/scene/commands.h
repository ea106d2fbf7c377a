#pragma once
// What a console command sees, kept below the modules so each module can add its own commands
// without knowing the console that runs them (engine/console/console.h implements it).
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;
class SceneObject;

// What a command did: failed (with a message), or asks the script to wait.
struct CommandResult {
  bool ok = true;
  std::string error;
  int wait_frames = 0;
  double wait_seconds = 0;
  static CommandResult fail(std::string message) { return {false, std::move(message), 0, 0}; }
};

// The words of a command line, the command's name first.
using CommandArgs = std::vector<std::string>;

class CommandHost;
// Runs one command; `args[0]` is its name.
using CommandFn = std::function<CommandResult(CommandHost&, const CommandArgs& args)>;

// The console as commands and modules see it.
class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Adds (or replaces) a command; `usage` is shown by "help".
  virtual void add(std::string name, std::string usage, CommandFn fn) = 0;
  // Writes command output (stdout, and the in-game history).
  virtual void print(const std::string& text) = 0;
  virtual World& world() = 0;
  // The object a selector names; null with `error` when there is none.
  virtual SceneObject* object_arg(const std::string& selector, std::string& error) = 0;
  // Runs one line at once (the in-game console). Waits are ignored there.
  virtual CommandResult execute_line(std::string_view line) = 0;
  // The lines printed so far (and the commands typed), oldest first, bounded.
  virtual const std::deque<std::string>& history() const = 0;
};

}  // namespace tf
