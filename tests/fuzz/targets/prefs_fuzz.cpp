// The preference store's file: whatever bytes sit in prefs.sqlite3 (a damaged or hand-edited
// file), opening the store never fails, every value reads back as something, and a write after
// it either sticks or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "fuzz_world.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    tf::log().set_stderr(false);
    return fs::path(tf::fuzzing::process_folder("tf-fuzz-prefs"));
  }();
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / tf::PrefStore::kFileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    auto store = tf::PrefStore::open(dir.string());
    for (const auto& key : store->keys()) {
      (void)store->get_int(key);
      (void)store->get_string(key);
      (void)store->describe(key);
    }
    (void)store->get_int("KillPrice");
    bool stored = store->update([](const tf::PrefStore& now, std::vector<tf::PrefWrite>& writes) {
      writes.emplace_back("KillPrice", now.get_int("KillPrice") / 2 + 1);
    });
    if (stored && store->persistent()) {
      int32_t want = store->get_int("KillPrice");
      store.reset();
      auto again = tf::PrefStore::open(dir.string());
      if (again->get_int("KillPrice") != want) std::abort();  // a committed write is on disk
    }
  }
  return 0;
}
