/*
 * Reads command lines, from a caller or from queued scripts, splits them into words and runs the
 * command that the first word names. Scripts advance in update: it runs lines until a command asks
 * to wait, then picks up at the next line once the wait is over. The built-in frames and wait do
 * not block; they return a Result whose wait fields update acts on. The first failing script line
 * drops every queued script and requests exit code 1. Built-in commands come from one table, and
 * add puts others beside them in the same map.
 */
#include "engine/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/scene/selector.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

constexpr size_t kHistoryLimit = 500;

bool parse_number(const std::string& s, double& out) { return parse_double(s, out); }

// Numbers compare as numbers; "x,y,z" lists compare element by element; the rest as text.
bool compare_values(const std::string& a, const std::string& op, const std::string& b, std::string& error) {
  auto split = [](const std::string& s) {
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string p;
    while (std::getline(in, p, ',')) parts.push_back(p);
    return parts;
  };
  double x, y;
  if (parse_number(a, x) && parse_number(b, y)) {
    // The tolerance grows with the values: 1000 and 1000.05 are equal, as the limit there is about
    // 0.1, while near 1 it is about 0.0001. Strict < and > ignore it, so 1 < 1.00005 and 1 ==
    // 1.00005 both hold.
    double eps = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)));
    if (op == "==") return std::fabs(x - y) <= eps;
    if (op == "!=") return std::fabs(x - y) > eps;
    if (op == "<") return x < y;
    if (op == "<=") return x <= y + eps;
    if (op == ">") return x > y;
    if (op == ">=") return x + eps >= y;
  }
  if (op == "==" || op == "!=") {
    bool equal = a == b;
    auto pa = split(a), pb = split(b);
    // Single values have been compared by now, so only lists of equal length get a second look;
    // "100,0,5" matches "100.05,0,5" since 0.05 is within 0.001 * 100.
    if (!equal && pa.size() > 1 && pa.size() == pb.size()) {
      equal = true;
      for (size_t i = 0; i < pa.size() && equal; ++i) {
        if (parse_number(pa[i], x) && parse_number(pb[i], y))
          equal = std::fabs(x - y) <= 1e-3 * std::max(1.0, std::fabs(x));
        else
          equal = pa[i] == pb[i];
      }
    }
    return op == "==" ? equal : !equal;
  }
  // Reached only when at least one side is not a number. The false returned here is no answer, so
  // the caller has to look at error first.
  if (op == "<" || op == "<=" || op == ">" || op == ">=") {
    error = "cannot order '" + a + "' and '" + b + "' (not numbers)";
    return false;
  }
  error = "unknown operator '" + op + "' (use == != < <= > >=)";
  return false;
}

}  // namespace

Console::Console(World& world) : world_(world) {
  expect_from_ = log().capture_end();
  register_core_commands();
}

// A name added twice keeps the later command, and that goes for built-in names too, since the
// constructor registers those first.
void Console::add(std::string name, std::string usage, Command fn) {
  commands_[std::move(name)] = {std::move(usage), std::move(fn)};
}

// Splits at spaces, tabs and carriage returns; # starts a comment only where a word would start,
// so a#b is one word. Quotes keep blanks, and "" gives an empty word. On false, out may hold the
// words read so far and must not be run.
bool Console::tokenize(std::string_view line, std::vector<std::string>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
          continue;
        }
        // The closing quote ends the word even without a blank after it: "ab"cd is two words.
        if (d == '"') { closed = true; ++i; break; }
        word += d;
        ++i;
      }
      if (!closed) {
        error = "unterminated string";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    out.push_back(std::move(word));
  }
  return true;
}

// What the console writes may hold words of its input: they are shown, never obeyed.
void Console::print(const std::string& text) {
  std::string shown = printable_text(text);
  std::fprintf(stdout, "%s\n", shown.c_str());
  std::fflush(stdout);
  history_.push_back(std::move(shown));
  if (history_.size() > kHistoryLimit) history_.pop_front();
}

// The words must hold at least the command's name. A std::exception from the command becomes a
// refusal, so a throwing command fails its script line instead of ending the program.
Console::Result Console::run(const Args& words) {
  Result r;
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) {
    r = Result::fail("unknown command " + quoted_word(words[0]) + " (try help)");
  } else {
    try {
      r = it->second.second(*this, words);
    } catch (const std::exception& e) {
      r = Result::fail(words[0] + ": " + e.what());
    }
  }
  // A refusal quotes the words it was given; whoever shows it gets them escaped.
  if (!r.ok) r.error = printable_text(r.error);
  return r;
}

// Runs one line for a caller, to whom any wait in the Result is left, since no script is involved.
// A line that is blank or cannot be split leaves no trace in the history; others are echoed before
// they run, so their output follows them.
Console::Result Console::execute_line(std::string_view line) {
  Args words;
  std::string error;
  if (!tokenize(line, words, error)) return Result::fail(error);
  if (words.empty()) return {};
  history_.push_back("> " + printable_text(line));
  return run(words);
}

bool Console::add_script_file(const std::string& path) {
  std::string text;
  if (path == "-") {
    std::stringstream ss;
    ss << std::cin.rdbuf();
    text = ss.str();
  } else {
    // Binary, so the bytes arrive as stored; the carriage return of a Windows line end is then a
    // blank to tokenize.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s:0: cannot open script\n", printable_text(path).c_str());
      failed_ = true;
      world_.request_quit(1);
      return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  add_script_text(path == "-" ? "<stdin>" : path, text);
  return true;
}

void Console::add_script_text(std::string name, std::string_view text) {
  Script s;
  s.name = std::move(name);
  // Editors may start a file with a byte-order mark: UTF-8's is skipped, UTF-16 is refused
  // (its every other byte is a zero, which no command would ever match).
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
    return fail(s, 1, "the script is UTF-16; save it as UTF-8");
  size_t start = 0;
  // The text "a", newline, "b" gives two lines, and start becomes 4, past the size of 3, which
  // ends the loop. With <=, text that ends in a newline also yields one last empty line, which
  // update passes over.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    s.lines.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  scripts_.push_back(std::move(s));
  had_scripts_ = true;
}

void Console::fail(const Script& s, size_t line, const std::string& message) {
  std::fprintf(stderr, "%s:%zu: %s\n", printable_text(s.name).c_str(), line, printable_text(message).c_str());
  std::fflush(stderr);
  failed_ = true;
  // When update calls this, s is the front element of scripts_, so clear destroys it: its name has
  // to be printed first, and s must not be touched afterwards.
  scripts_.clear();
  world_.request_quit(1);
}

void Console::update() {
  while (!scripts_.empty() && !world_.quit_requested()) {
    Script& s = scripts_.front();
    // After "frames 3" the next two calls count down to 2 and 1 and return; the third reaches 0
    // and runs the next line.
    if (s.wait_frames > 0 && --s.wait_frames > 0) return;
    // Negative means no timed wait; the 1e-9 keeps a tiny rounding error in the clock from costing
    // an extra frame.
    if (s.wait_until_real >= 0) {
      if (world_.time().real_time + 1e-9 < s.wait_until_real) return;
      s.wait_until_real = -1;
    }
    if (s.next >= s.lines.size()) {
      scripts_.pop_front();
      continue;
    }
    size_t line_no = s.next + 1;
    const std::string& line = s.lines[s.next++];
    Args words;
    std::string error;
    if (!tokenize(line, words, error)) return fail(s, line_no, error);
    if (words.empty()) continue;
    Result r = run(words);
    if (!r.ok) return fail(s, line_no, r.error);
    if (world_.quit_requested()) {
      scripts_.clear();
      return;
    }
    if (r.wait_frames > 0) {
      s.wait_frames = r.wait_frames;  // counted down at the start of each following frame
      return;
    }
    if (r.wait_seconds > 0) {
      // Measured on the real clock, so the wait ends even at time scale 0.
      s.wait_until_real = world_.time().real_time + r.wait_seconds;
      return;
    }
  }
}

SceneObject* Console::object_arg(const std::string& selector, std::string& error) {
  return select_object(world_, selector, error);
}

// Splits at the first dot: "Light.color.r" gives type Light and field color.r. The field is filled
// in before the component is looked up, and the call command uses that second part as a handler
// name.
Component* Console::component_arg(SceneObject& obj, const std::string& comp_dot_field, std::string& field,
                                  std::string& error) {
  size_t dot = comp_dot_field.find('.');
  if (dot == std::string::npos) {
    error = "expected Component.field, got '" + comp_dot_field + "'";
    return nullptr;
  }
  std::string type = comp_dot_field.substr(0, dot);
  field = comp_dot_field.substr(dot + 1);
  Component* c = obj.get_component(type);
  if (!c) error = unique_path(obj) + " has no component " + type;
  return c;
}

// Gives the value as text, the form that get prints and assert compares. The fixed Object and
// Transform names are tried first; other names go to the component lookup.
bool Console::read_field(SceneObject& obj, const std::string& cf, std::string& value, std::string& error) {
  auto& t = obj.transform();
  if (cf == "Object.name") { value = obj.name(); return true; }
  if (cf == "Object.tag") { value = obj.tag(); return true; }
  if (cf == "Object.active") { value = obj.active_self() ? "true" : "false"; return true; }
  if (cf == "Object.activeInHierarchy") { value = obj.active_in_hierarchy() ? "true" : "false"; return true; }
  if (cf == "Object.layer") { value = std::to_string(obj.layer()); return true; }
  if (cf == "Object.children") { value = std::to_string(obj.child_count()); return true; }
  if (cf == "Transform.position") { value = FieldTraits<Vec3>::to_text(t.position()); return true; }
  if (cf == "Transform.localPosition") { value = FieldTraits<Vec3>::to_text(t.local_position()); return true; }
  if (cf == "Transform.eulerAngles") { value = FieldTraits<Vec3>::to_text(t.euler_angles()); return true; }
  if (cf == "Transform.localEulerAngles") { value = FieldTraits<Vec3>::to_text(t.local_euler_angles()); return true; }
  if (cf == "Transform.localScale") { value = FieldTraits<Vec3>::to_text(t.local_scale()); return true; }
  if (cf == "Transform.forward") { value = FieldTraits<Vec3>::to_text(t.forward()); return true; }
  std::string field;
  Component* c = component_arg(obj, cf, field, error);
  if (!c) return false;
  // Tested before the declared fields, so a declared field of that name would never be reached.
  if (field == "enabled") { value = c->enabled() ? "true" : "false"; return true; }
  const FieldInfo* f = c->type().field(field);
  if (!f) {
    error = c->type().name() + " has no field '" + field + "'";
    return false;
  }
  value = f->get(*c);
  return true;
}

// The counterpart of read_field with fewer names: activeInHierarchy, layer, children and forward
// have no case here and go on to the component lookup. On false, error says why.
bool Console::write_field(SceneObject& obj, const std::string& cf, const std::string& value, std::string& error) {
  auto& t = obj.transform();
  FieldContext ctx{&world_, nullptr};
  Vec3 v;
  // Parses into v and applies it only if the text was good, so a bad vector leaves the transform
  // as it was. The lambdas passed in read the same v.
  auto vec = [&](auto apply) {
    error = FieldTraits<Vec3>::from_text(v, value, ctx);
    if (error.empty()) apply();
    return error.empty();
  };
  if (cf == "Object.name") { obj.set_name(value); return true; }
  if (cf == "Object.tag") { obj.set_tag(value); return true; }
  if (cf == "Object.active") {
    bool b;
    if (!parse_bool(value, b)) { error = "expected true or false"; return false; }
    obj.set_active(b);
    return true;
  }
  if (cf == "Transform.position") return vec([&] { t.set_position(v); });
  if (cf == "Transform.localPosition") return vec([&] { t.set_local_position(v); });
  if (cf == "Transform.eulerAngles") return vec([&] { t.set_euler_angles(v); });
  if (cf == "Transform.localEulerAngles") return vec([&] { t.set_local_euler_angles(v); });
  if (cf == "Transform.localScale") return vec([&] { t.set_local_scale(v); });
  std::string field;
  Component* c = component_arg(obj, cf, field, error);
  if (!c) return false;
  if (field == "enabled") {
    bool b;
    if (!parse_bool(value, b)) { error = "expected true or false"; return false; }
    c->set_enabled(b);
    return true;
  }
  const FieldInfo* f = c->type().field(field);
  if (!f) {
    error = c->type().name() + " has no field '" + field + "'";
    return false;
  }
  error = f->set(*c, value, ctx);
  if (!error.empty()) error = c->type().name() + "." + field + ": " + error;
  return error.empty();
}

namespace {

// One built-in command, as its table lists it.
struct CoreCommandEntry {
  const char* name;
  const char* usage;  // shown by help; up to its first ": " or " (" it is the usage error's text
  size_t min_args, max_args;
  Console::Result (*run)(Console&, const Console::Args&);
  const char* number_name = nullptr;  // the numeric argument, whose range help adds to the usage
  // An entry with a range needs number_name too, since register_core_commands puts both into the
  // usage.
  const NumberRange* range = nullptr;
};

}  // namespace

// The built-in commands. Each handler gets its words already counted against the table.
struct Console::CoreCommands {
  using R = Result;

  static R help(Console& c, const Args&) {
    for (auto& [name, entry] : c.commands_) c.print(entry.first);
    return R{};
  }
  // The numbers the built-in commands take; help shows each range with its command's usage.
  static constexpr NumberRange kFrames{"a frame count", 0, 100000000, true};
  static constexpr NumberRange kSeconds{"seconds", 0, 10000000};
  static constexpr NumberRange kTimeScale{"a number", 0, 100};
  static constexpr NumberRange kExitCode{"a code", 0, 255, true};

  // Only hands back the count; update does the waiting. The range ends at 100000000, which fits an
  // int, so the cast cannot overflow.
  static R frames(Console&, const Args& a) {
    double n;
    R r;
    if (!number_args(a, 1, 1, kFrames, &n, r)) return r;
    r.wait_frames = static_cast<int>(n);
    return r;
  }
  static R wait(Console&, const Args& a) {
    double s;
    R r;
    if (!number_args(a, 1, 1, kSeconds, &s, r)) return r;
    r.wait_seconds = s;
    return r;
  }
  static R load(Console& c, const Args& a) {
    // Resolved here so that a wrong name fails this line, not the later load at the end of the
    // frame.
    if (!c.world().scenes().resolve(a[1])) return R::fail("load: no scene '" + a[1] + "'");
    c.world().load_scene(a[1]);
    return R{};
  }
  static R scene(Console& c, const Args&) {
    c.print(c.world().active_scene_name());
    return R{};
  }
  // No match is a result, not a failure: it prints "found 0". Only an error that starts with "bad
  // selector" fails the command.
  static R find(Console& c, const Args& a) {
    std::string error;
    auto all = select_objects(c.world(), a[1], error);
    if (all.empty() && error.rfind("bad selector", 0) == 0) return R::fail(error);
    for (auto* o : all) c.print(unique_path(*o));
    c.print("found " + std::to_string(all.size()));
    return R{};
  }
  static R active(Console& c, const Args& a) {
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    c.print(unique_path(*o) + " active=" + (o->active_self() ? "true" : "false") +
            " inHierarchy=" + (o->active_in_hierarchy() ? "true" : "false"));
    return R{};
  }
  static R setactive(Console& c, const Args& a) {
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    bool on;
    if (!parse_bool(a[2], on)) return R::fail("setactive: expected true or false");
    o->set_active(on);
    return R{};
  }
  static R destroy(Console& c, const Args& a) {
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    c.world().destroy(o);
    return R{};
  }
  static R get(Console& c, const Args& a) {
    std::string error, value;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    if (!c.read_field(*o, a[2], value, error)) return R::fail(error);
    c.print(unique_path(*o) + " " + a[2] + " = " + value);
    return R{};
  }
  static R set(Console& c, const Args& a) {
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    if (!c.write_field(*o, a[2], a[3], error)) return R::fail(error);
    return R{};
  }
  static R assert_field(Console& c, const Args& a) {
    std::string error, value;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    if (!c.read_field(*o, a[2], value, error)) return R::fail(error);
    bool ok = compare_values(value, a[3], a[4], error);
    // A false from compare_values can also mean that it could not compare, so error is looked at
    // before ok.
    if (!error.empty()) return R::fail("assert: " + error);
    if (!ok) return R::fail("assert failed: " + unique_path(*o) + " " + a[2] + " is " + value + ", expected " + a[3] + " " + a[4]);
    return R{};
  }
  static R call(Console& c, const Args& a) {
    std::string error, handler;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    Component* comp = c.component_arg(*o, a[2], handler, error);
    if (!comp) return R::fail(error);
    const HandlerInfo* h = comp->type().handler(handler);
    if (!h) return R::fail(comp->type().name() + " has no handler '" + handler + "'");
    // The argument goes to the handler as text, even when it looks like a number, whereas
    // broadcast converts integers. It is required only by handlers that declare one.
    HandlerArg arg;
    if (a.size() > 3) arg = a[3];
    if (h->arg != ArgKind::None && a.size() < 4) return R::fail("call: handler " + handler + " needs an argument");
    std::string err;
    // The throw lets guarded deal with a returned error as with an exception; err lives outside
    // the lambda, so its text is still here to fail the command.
    c.world().guarded(comp, h->name.c_str(), [&] {
      err = h->call(*comp, arg);
      if (!err.empty()) throw std::runtime_error(err);
    });
    if (!err.empty()) return R::fail("call: " + err);
    return R{};
  }
  static R broadcast(Console& c, const Args& a) {
    std::string error;
    SceneObject* o = c.object_arg(a[1], error);
    if (!o) return R::fail(error);
    HandlerArg arg;
    if (a.size() > 3) {
      long long n;
      // "7" goes out as the int 7; "3000000000" does not fit an int and goes out as text.
      if (parse_int(a[3], n) && n >= INT32_MIN && n <= INT32_MAX) arg = static_cast<int>(n);
      else arg = a[3];
    }
    o->broadcast(a[2], arg);
    return R{};
  }
  static R timescale(Console& c, const Args& a) {
    if (a.size() == 1) {
      c.print(format_float(c.world().time().time_scale));
      return R{};
    }
    double v;
    R r;
    if (!number_args(a, 1, 1, kTimeScale, &v, r)) return r;
    c.world().set_time_scale(static_cast<float>(v));
    return r;
  }
  static R log_echo(Console&, const Args& a) {
    if (a[1] != "on" && a[1] != "off") return R::fail("log: expected on or off");
    log().set_stdout(a[1] == "on");
    return R{};
  }
  static R quit(Console& c, const Args& a) {
    double code = 0;
    R r;
    if (a.size() > 1 && !number_args(a, 1, 1, kExitCode, &code, r)) return r;
    c.world().request_quit(static_cast<int>(code));
    return r;
  }
  // expect / expect-not: looks at the log since the previous expect, then moves the mark on.
  static R expect_log(Console& c, const Args& a, bool want) {
    bool found = log().captured_contains(c.expect_from_, a[1]);
    // The mark moves on whether the check passed or not, so each stretch of log is searched once:
    // after "expect A", text logged before that line can no longer satisfy "expect B".
    c.expect_from_ = log().capture_end();
    if (found != want)
      return R::fail(want ? "expected the log to contain \"" + a[1] + "\""
                          : "expected the log not to contain \"" + a[1] + "\"");
    return R{};
  }
  static R expect(Console& c, const Args& a) { return expect_log(c, a, true); }
  static R expect_not(Console& c, const Args& a) { return expect_log(c, a, false); }

  using Entry = CoreCommandEntry;
  // No word count exceeds SIZE_MAX, so help and scene accept and ignore extra words.
  static constexpr size_t kAny = SIZE_MAX;
  // Static, because the registered commands keep references to these entries for as long as they
  // exist.
  static constexpr Entry kTable[] = {
      {"help", "help: list the commands", 0, kAny, help},
      {"frames", "frames N: run N frames", 1, 1, frames, "N", &kFrames},
      {"wait", "wait S: run S simulated unscaled seconds", 1, 1, wait, "S", &kSeconds},
      {"load", "load SCENE: load a scene by index or name at the end of the frame", 1, 1, load},
      {"scene", "scene: print the active scene's name", 0, kAny, scene},
      {"find", "find SEL: print each match's path, then found N", 1, 1, find},
      {"active", "active SEL: print whether the object is active (self, in hierarchy)", 1, 1, active},
      {"setactive", "setactive SEL true|false", 2, 2, setactive},
      {"destroy", "destroy SEL: destroy at the end of the frame", 1, 1, destroy},
      {"get", "get SEL Comp.field: print a field", 2, 2, get},
      {"set", "set SEL Comp.field VALUE", 3, 3, set},
      {"assert", "assert SEL Comp.field OP VALUE (OP: == != < <= > >=)", 4, 4, assert_field},
      {"call", "call SEL Comp.Handler [ARG]: call a handler by name", 2, 3, call},
      {"broadcast", "broadcast SEL Handler [ARG]: call a handler on every component of the object", 2, 3, broadcast},
      {"timescale", "timescale [V]: print or set the time scale", 0, 1, timescale, "V", &kTimeScale},
      {"log", "log on|off: echo the log to standard output", 1, 1, log_echo},
      {"quit", "quit [CODE]: end the run", 0, 1, quit, "CODE", &kExitCode},
      {"expect", "expect TEXT: the log since the last expect contains TEXT", 1, 1, expect},
      {"expect-not", "expect-not TEXT: the log since the last expect does not contain TEXT", 1, 1, expect_not},
  };
};

namespace {

// "frames N: run N frames" -> "frames N"; "assert SEL ... VALUE (OP: ...)" -> "assert SEL ... VALUE".
std::string short_usage(std::string_view usage) {
  // The value npos is the largest size_t, so min picks the separator that was found, or the
  // earlier of two; with neither, as in "setactive SEL true|false", substr keeps the whole text.
  size_t cut = std::min(usage.find(": "), usage.find(" ("));
  return std::string(usage.substr(0, cut));
}

}  // namespace

// Turns each table row into a command, so a new built-in needs a handler and a row. The lambda
// checks the word count before the handler runs, which is why handlers read their required words
// without checking the size.
void Console::register_core_commands() {
  for (const CoreCommands::Entry& e : CoreCommands::kTable) {
    std::string usage = e.usage;
    if (e.range) usage += std::string(" (") + e.number_name + " " + range_text(*e.range) + ")";
    add(e.name, std::move(usage), Command([this, &e](CommandHost&, const Args& a) {
          // The name is not counted: "frames 5" is two words, so n is 1.
          size_t n = a.size() - 1;
          if (n < e.min_args || n > e.max_args) return Result::fail("usage: " + short_usage(e.usage));
          return e.run(*this, a);
        }));
  }
}

}  // namespace tf
