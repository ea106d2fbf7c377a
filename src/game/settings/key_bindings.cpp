/*
 * Ties each Action to at most two named inputs and tells the battle whether they are held, pressed
 * or released. Lookups go through current(), which refills a process-wide cache from the
 * preferences when the store or the settings stamp differs; read_pair falls back to the defaults
 * for missing or bad text. bind and reset_bindings gather their edits in one PrefChange, save it,
 * then call note_change. The cache has no lock, and the table of actions is indexed by the enum's
 * value.
 */
#include "game/settings/key_bindings.h"

#include <algorithm>
#include <cctype>

#include "engine/core/class_statics.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/core/progress_steps.h"
#include "game/settings/settings.h"

namespace tf::settings {

namespace {

using A = Action;

// The battle's inputs as they were before they could be rebound. The intro's skip is its own
// context: it shares Space and Return with firing without a conflict, as both never run at once.
constexpr std::array<ActionInfo, static_cast<size_t>(Action::Count)> kActions = {{
    {A::DriveForward, "DriveForward", "Drive forward", {"w", "up"}},
    {A::DriveBack, "DriveBack", "Drive back", {"s", "down"}},
    {A::TurnLeft, "TurnLeft", "Turn left", {"a", "left"}},
    {A::TurnRight, "TurnRight", "Turn right", {"d", "right"}},
    {A::TurretLeft, "TurretLeft", "Turret left", {"z", ""}},
    {A::TurretRight, "TurretRight", "Turret right", {"x", ""}},
    {A::Fire, "Fire", "Fire", {"space", "mouse0"}},
    {A::SwitchWeapon, "SwitchWeapon", "Switch weapon", {"q", "e"}},
    {A::Pause, "Pause", "Pause", {"escape", "p"}},
    {A::Help, "Help", "Controls help", {"f1", "h"}},
    {A::SkipIntro, "SkipIntro", "Skip intro", {"space", "return"}},
}};

// Inputs a player may bind, with the names a player reads. Keys not listed (a comma, which
// separates the stored pair, the console's backquote) cannot be bound.
struct InputName {
  // The name the input module is asked for and the preferences store.
  const char* input;
  const char* label;
};
// Letters, digits and F1 to F12 are not listed: bindable accepts them by rule and input_label puts
// them in capitals.
constexpr InputName kNamedInputs[] = {
    {"space", "Space"},        {"return", "Enter"},        {"escape", "Esc"},
    {"tab", "Tab"},            {"backspace", "Backspace"}, {"delete", "Delete"},
    {"insert", "Insert"},      {"home", "Home"},           {"end", "End"},
    {"page up", "Page Up"},    {"page down", "Page Down"}, {"up", "Up arrow"},
    {"down", "Down arrow"},    {"left", "Left arrow"},     {"right", "Right arrow"},
    {"left shift", "Left Shift"}, {"right shift", "Right Shift"}, {"left ctrl", "Left Ctrl"},
    {"right ctrl", "Right Ctrl"}, {"left alt", "Left Alt"}, {"right alt", "Right Alt"},
    {"mouse0", "Left mouse"},  {"mouse1", "Right mouse"},  {"mouse2", "Middle mouse"},
    {".", "."},                {"/", "/"},                 {";", ";"},
    {"'", "'"},                {"[", "["},                 {"]", "]"},
    {"-", "-"},                {"=", "="},                 {"\\", "\\"},
};

bool bindable(std::string_view input) {
  // Capitals are refused, as input names are lowercase. The cast matters because the character
  // tests are undefined for negative values.
  if (input.size() == 1 && (std::islower(static_cast<unsigned char>(input[0])) || std::isdigit(static_cast<unsigned char>(input[0]))))
    return true;
  // A lone "f" was accepted above as a letter. "f12" gives 12 and passes, "f13" is refused.
  if (input.size() >= 2 && input.size() <= 3 && input[0] == 'f') {
    int n = 0;
    for (char c : input.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12;
  }
  for (const InputName& n : kNamedInputs)
    if (input == n.input) return true;
  return false;
}

// Splits the actions into two groups, the intro's skip and the rest; inputs conflict only within a
// group.
bool intro_context(Action a) { return a == Action::SkipIntro; }

// For example "Bind.Fire". Changing a key in kActions would leave players' saved bindings unread.
std::string stored_key(Action a) { return std::string("Bind.") + action_info(a).key; }

using Pair = std::array<std::string, 2>;

Pair defaults_of(Action a) {
  const ActionInfo& i = action_info(a);
  return {i.defaults[0], i.defaults[1]};
}

// "first,second", "first" or ",second"; nullopt when it is not a pair of bindable inputs.
std::optional<Pair> parse(std::string_view text) {
  // "q,e" fills both slots, "w" the first and ",e" the second. "a,b,c" fails, since its second
  // part would be "b,c". Empty text gives two empty slots, an unbound action.
  Pair out;
  size_t comma = text.find(',');
  out[0] = std::string(text.substr(0, comma));
  if (comma != std::string_view::npos) out[1] = std::string(text.substr(comma + 1));
  for (const std::string& s : out)
    if (!s.empty() && !bindable(s)) return std::nullopt;
  // One input in both slots is refused; bind trades the slots rather than store such a pair.
  if (!out[0].empty() && out[0] == out[1]) return std::nullopt;
  return out;
}

// The reverse of parse; the comma is left out when there is no second input.
std::string format(const Pair& p) { return p[1].empty() ? p[0] : p[0] + "," + p[1]; }

// The bindings as last read, kept until the store or a binding changes: the controls ask every
// frame, and a steady frame allocates nothing.
struct Cache {
  const PrefStore* store = nullptr;
  uint64_t stamp = ~uint64_t{0};
  std::array<Pair, static_cast<size_t>(Action::Count)> pairs;
  std::array<std::string, static_cast<size_t>(Action::Count)> warned;  // the bad text warned of
};
Cache& cache() {
  static Cache c;
  return c;
}
// The first function empties the cache and the second reports whether it is empty, going by the
// store pointer that current() sets on a fill.
const bool kCacheRegistered = ClassStatics::add_entry(
    {"settings::bindings cache", StaticsLife::Process, [] { cache() = Cache{}; },
     [] { return cache().store == nullptr; }});

Pair read_pair(World& world, Action a) {
  PrefStore& store = prefs(world);
  std::string key = stored_key(a);
  // A missing key means the defaults, while stored empty text means the player has nothing bound.
  if (store.kind(key) == PrefStore::Kind::Missing) return defaults_of(a);
  std::string text = store.get_string(key, format(defaults_of(a)));
  if (std::optional<Pair> p = parse(text)) return *p;
  std::string& warned = cache().warned[static_cast<size_t>(a)];
  // A refill reads every action again, so without this check the same bad text would be logged
  // each time.
  if (warned != text) {
    warned = text;
    log_warning("settings: \"", key, "\" does not hold key names; using the defaults");
  }
  return defaults_of(a);
}

// The reference points into the cache and its contents change at the next refill, so copy the pair
// before editing or keeping it.
const Pair& current(World& world, Action a) {
  Cache& c = cache();
  PrefStore& store = prefs(world);
  uint64_t now = stamp(world);
  if (c.store != &store || c.stamp != now) {
    c.store = &store;
    c.stamp = now;
    // All actions are read together, so the one stamp holds for the whole cache.
    for (const ActionInfo& i : kActions) c.pairs[static_cast<size_t>(i.id)] = read_pair(world, i.id);
  }
  return c.pairs[static_cast<size_t>(a) < c.pairs.size() ? static_cast<size_t>(a) : 0];
}

}  // namespace

std::span<const ActionInfo> all_actions() { return kActions; }

const ActionInfo& action_info(Action id) {
  size_t i = static_cast<size_t>(id);
  // Needs kActions to list the actions in the enum's order. A value out of range gets the first
  // row.
  return kActions[i < kActions.size() ? i : 0];
}

const std::array<std::string, 2>& bindings(World& world, Action action) { return current(world, action); }

bool held(World& world, const InputModule& input, Action action) {
  // Either slot is enough, and an empty slot is passed over.
  for (const std::string& s : current(world, action))
    if (!s.empty() && input.key(s)) return true;
  return false;
}

bool pressed(World& world, const InputModule& input, Action action) {
  for (const std::string& s : current(world, action))
    if (!s.empty() && input.key_down(s)) return true;
  return false;
}

bool released(World& world, const InputModule& input, Action action) {
  for (const std::string& s : current(world, action))
    if (!s.empty() && input.key_up(s)) return true;
  return false;
}

std::optional<Action> action_using(World& world, std::string_view input, Action except) {
  if (input.empty()) return std::nullopt;
  for (const ActionInfo& i : kActions) {
    // `except` also sets the group searched: asked about Space for Fire, this does not report
    // SkipIntro, though it uses Space too.
    if (i.id == except || intro_context(i.id) != intro_context(except)) continue;
    for (const std::string& s : current(world, i.id))
      if (s == input) return i.id;
  }
  return std::nullopt;
}

bool bind(World& world, Action action, int slot, std::string_view input, bool swap) {
  if (slot < 0 || slot > 1 || static_cast<size_t>(action) >= kActions.size()) return false;
  if (!input.empty() && !bindable(input)) return false;
  // A copy, so a refused change leaves the cached pair untouched.
  Pair mine = current(world, action);
  const std::string old = mine[static_cast<size_t>(slot)];
  // Nothing to change, so nothing is saved and the answer is false.
  if (old == input) return false;
  // Both actions of a swap go into this one change and are saved by a single call.
  PrefChange change("a key binding");
  if (std::optional<Action> other = action_using(world, input, action)) {
    if (!swap) return false;
    Pair theirs = current(world, *other);
    // The other action takes over the replaced input. Putting "q" in Fire's first slot turns Fire
    // into "q,mouse0" and SwitchWeapon into "space,e".
    for (std::string& s : theirs)
      if (s == input) s = old;
    // If the replaced slot was empty, the other action may lose its first input, so its second
    // moves up: "q,e" losing "q" becomes "e".
    if (theirs[0].empty()) std::swap(theirs[0], theirs[1]);
    change.set(stored_key(*other), format(theirs));
  }
  // action_using skips the action itself, so a clash between its own slots is settled here. Giving
  // Fire's first slot "mouse0" yields "mouse0,space".
  std::string& other_slot = mine[static_cast<size_t>(1 - slot)];
  // The action's own other slot holding it: the two slots trade places.
  if (other_slot == input) other_slot = old;
  mine[static_cast<size_t>(slot)] = std::string(input);
  // Keeps the first slot filled while the action has an input: emptying Fire's first slot leaves
  // "mouse0" there.
  if (mine[0].empty()) std::swap(mine[0], mine[1]);
  change.set(stored_key(action), format(mine));
  PrefStore::Saved saved = progress::save(prefs(world), change);
  // Comes after the save, so a refill that follows reads the new text.
  note_change();
  // A save still pending counts as success.
  return saved == PrefStore::Saved::Stored || saved == PrefStore::Saved::Pending;
}

void reset_bindings(World& world) {
  PrefChange change("the key bindings' defaults");
  // Stores the defaults as text rather than removing the keys, so a later change to kActions would
  // not reach a player who has reset.
  for (const ActionInfo& i : kActions) change.set(stored_key(i.id), format(defaults_of(i.id)));
  progress::save(prefs(world), change);
  note_change();
}

std::string input_label(std::string_view input) {
  if (input.empty()) return "-";
  for (const InputName& n : kNamedInputs)
    if (input == n.input) return n.label;
  // An input without a listed label is shown in capitals: "w" as "W", "f1" as "F1".
  std::string out(input);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string binding_text(World& world, Action action) {
  const Pair& p = current(world, action);
  if (p[0].empty() && p[1].empty()) return "unbound";
  // With one slot filled, its label stands alone without the separator.
  if (p[1].empty() || p[0].empty()) return input_label(p[0].empty() ? p[1] : p[0]);
  return input_label(p[0]) + " / " + input_label(p[1]);
}

std::span<const GamepadRow> gamepad_mapping() {
  // Static, because the returned span points at these rows after the call ends.
  static constexpr GamepadRow kRows[] = {
      {"Drive", "Left stick"},
      {"Turn the turret", "Right stick"},
      {"Fire", "Either trigger"},
      {"Switch weapon", "Shoulder buttons"},
      {"Pause", "Start"},
      {"Skip intro", "A"},
  };
  return kRows;
}

}  // namespace tf::settings
