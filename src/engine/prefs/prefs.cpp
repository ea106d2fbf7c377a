#include "engine/prefs/prefs.h"

#include <climits>

#include "engine/scene/commands.h"
#include "engine/scene/reflect.h"
#include "engine/scene/world.h"

namespace tf {

PrefStore& prefs(World& world) {
  if (auto* m = world.module<PrefsModule>()) return m->store();
  return world.add_module(std::make_unique<PrefsModule>(PrefStore::open_memory()))->store();
}

namespace {

using R = CommandResult;

// What `pref set KEY int N` stores: a 32-bit integer.
constexpr NumberRange kPrefInt{"an integer", INT32_MIN, INT32_MAX, true};

R pref_get(PrefStore& store, const CommandArgs& a, CommandHost& c) {
  if (a.size() != 3) return R::fail("usage: pref get KEY");
  c.print(store.describe(a[2]));
  return {};
}

R pref_set(PrefStore& store, const CommandArgs& a) {
  if (a.size() != 5 || (a[3] != "int" && a[3] != "str")) return R::fail("usage: pref set KEY int N | pref set KEY str TEXT");
  bool stored = false;
  if (a[3] == "int") {
    double n;
    R refusal;
    if (!number_args(a, 4, 1, kPrefInt, &n, refusal)) return refusal;
    stored = store.set_int(a[2], static_cast<int32_t>(n));
  } else {
    stored = store.set_string(a[2], a[4]);
  }
  if (!stored) return R::fail("pref set: " + a[2] + " was not stored (see the log)");
  return {};
}

// Compares the value stored under the key (a missing key matches what a reader would see: 0 or
// the empty string). A refusal says which value it compared, and what the game reads instead
// when that differs (a value below the key's floor reads as the floor).
R pref_expect(PrefStore& store, const CommandArgs& a) {
  if (a.size() != 4) return R::fail("usage: pref expect KEY VALUE");
  const std::string& key = a[2];
  const std::string& want = a[3];
  const std::string stored = store.describe(key);  // "KEY = 5", "KEY = \"text\"", "KEY is not set"
  bool ok = false;
  std::string read;
  switch (store.kind(key)) {
    case PrefStore::Kind::Missing: ok = want == "0" || want.empty(); break;
    case PrefStore::Kind::Int: {
      std::string number = stored.substr(key.size() + 3);
      long long n;
      ok = parse_int(want, n) && std::to_string(n) == number;
      std::string reads = std::to_string(store.get_int(key));
      if (reads != number) read = " (the game reads " + reads + ")";
      break;
    }
    case PrefStore::Kind::Text: ok = want == store.get_string(key); break;
    case PrefStore::Kind::Other: ok = false; break;
  }
  if (!ok) return R::fail("pref expect: stored " + stored + read + ", expected " + want);
  return {};
}

}  // namespace

void PrefsModule::register_commands(CommandHost& console) {
  console.add("pref", "pref get KEY | pref set KEY int N | pref set KEY str TEXT | pref expect KEY VALUE | pref list (N " +
                          range_text(kPrefInt) + ")",
              [this](CommandHost& c, const CommandArgs& a) -> R {
                const std::string sub = a.size() > 1 ? a[1] : "";
                if (sub == "get") return pref_get(*store_, a, c);
                if (sub == "set") return pref_set(*store_, a);
                if (sub == "expect") return pref_expect(*store_, a);
                if (sub == "list" && a.size() == 2) {
                  for (const auto& k : store_->keys()) c.print(store_->describe(k));
                  c.print("keys " + std::to_string(store_->keys().size()));
                  return {};
                }
                return R::fail("usage: pref get KEY | pref set KEY int N | pref set KEY str TEXT | pref expect KEY VALUE | pref list");
              });
}

}  // namespace tf
