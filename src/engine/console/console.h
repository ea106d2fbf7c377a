#pragma once
// The console: one command a line, '#' comments, double-quoted strings with \" escapes.
// Scripts (--exec) run from the start of the first frame; `frames N` and `wait S` let the game
// run between commands. A failing command prints "FILE:LINE: message" and ends the run with 1.
// Whatever the console writes shows control bytes and invalid UTF-8 of its input as \xNN.
// Modules add their own commands with add() (they see it as a CommandHost).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/commands.h"

namespace tf {

class World;
class SceneObject;
class Component;

class Console : public CommandHost {
 public:
  using Result = CommandResult;
  using Args = CommandArgs;
  using Command = CommandFn;

  explicit Console(World& world);

  // Adds (or replaces) a command; `usage` is shown by "help".
  void add(std::string name, std::string usage, Command fn) override;
  // The same for a handler that takes the console itself.
  template <typename F>
    requires(std::is_invocable_r_v<Result, F&, Console&, const Args&> &&
             !std::is_invocable_v<F&, CommandHost&, const Args&>)
  void add(std::string name, std::string usage, F fn) {
    add(std::move(name), std::move(usage),
        Command([this, fn = std::move(fn)](CommandHost&, const Args& a) mutable { return fn(*this, a); }));
  }
  bool has(std::string_view name) const { return commands_.count(std::string(name)) != 0; }

  // Runs one line at once (the in-game console). Waits are ignored there.
  Result execute_line(std::string_view line) override;

  // Queues a script file; "-" reads standard input. False when it cannot be read.
  bool add_script_file(const std::string& path);
  // Queues a script's text: a UTF-8 byte-order mark is skipped; a UTF-16 one fails the run.
  void add_script_text(std::string name, std::string_view text);
  // Runs script commands until one waits; called at the start of each frame.
  void update();
  bool has_scripts() const { return had_scripts_; }
  bool scripts_finished() const { return scripts_.empty(); }
  // 0 until a command fails (1) or quit sets a code.
  bool failed() const { return failed_; }

  // Writes command output (stdout, and the in-game history).
  void print(const std::string& text) override;
  const std::deque<std::string>& history() const override { return history_; }
  World& world() override { return world_; }

  // Splits a line into words; false with `error` on an unterminated string.
  static bool tokenize(std::string_view line, std::vector<std::string>& out, std::string& error);

  // Helpers for commands.
  SceneObject* object_arg(const std::string& selector, std::string& error) override;
  // "Comp.field" -> component on obj and field name; error when either is missing.
  Component* component_arg(SceneObject& obj, const std::string& comp_dot_field, std::string& field,
                           std::string& error);
  // Reads a field, also the object's own pseudo fields (Object.*, Transform.*).
  bool read_field(SceneObject& obj, const std::string& comp_dot_field, std::string& value, std::string& error);
  bool write_field(SceneObject& obj, const std::string& comp_dot_field, const std::string& value,
                   std::string& error);

 private:
  struct Script {
    std::string name;
    std::vector<std::string> lines;
    size_t next = 0;
    int wait_frames = 0;
    double wait_until_real = -1;
  };
  // The built-in commands (console.cpp), a table of {name, usage, handler}.
  struct CoreCommands;
  friend struct CoreCommands;
  void register_core_commands();
  Result run(const Args& words);
  void fail(const Script& s, size_t line, const std::string& message);

  World& world_;
  std::map<std::string, std::pair<std::string, Command>> commands_;
  std::deque<Script> scripts_;
  bool had_scripts_ = false;
  bool failed_ = false;
  uint64_t expect_from_ = 0;
  std::deque<std::string> history_;
};

}  // namespace tf
