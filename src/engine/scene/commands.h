#pragma once
// What a console command sees, kept below the modules so each module can add its own commands
// without knowing the console that runs them (engine/console/console.h implements it), and the
// helpers every command reads its numbers with and writes the input it echoes with.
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

// A numeric argument's inclusive range, stated in the command's usage and in every refusal.
struct NumberRange {
  const char* what;  // what the argument is, as a refusal says it: "seconds", "a number"
  double lo, hi;
  bool integer = false;  // whole numbers only (no point, no exponent)
};

// "from 0 to 100" (whole bounds are written without a point or an exponent).
std::string range_text(const NumberRange& range);
// Reads one argument as a number within `range`. Anything else (not a number, outside the range,
// inf, nan, an integer that overflows) is false with `error` naming the range:
// "expected seconds from 0 to 10000000, got '1e9'".
bool number_arg(std::string_view text, const NumberRange& range, double& out, std::string& error);
// The same for `count` words of a command from args[first] on, into out[0..count); false with
// `refusal` set to the first one's refusal under the command's name ("wait: expected ...").
bool number_args(const CommandArgs& args, size_t first, size_t count, const NumberRange& range, double* out,
                 CommandResult& refusal);
// The text with every byte below 0x20 (but the line break), 0x7f, the C1 controls and every byte
// of invalid UTF-8 written as \xNN, so echoed input can never reach a terminal as a control.
std::string printable_text(std::string_view text);
// A word of input as a message quotes it: escaped, and cut after its first 64 bytes ("...").
std::string quoted_word(std::string_view word);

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
