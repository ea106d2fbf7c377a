#pragma once
// A setting read again only when the settings have changed (settings::version()), for what lays
// out or draws every frame: it asks the store once per change, not once per frame.
#include <cstdint>

#include "game/settings/settings.h"

namespace tf {

class SettingWatch {
 public:
  explicit SettingWatch(settings::Setting setting) : setting_(setting) {}
  // The setting's value; `changed`, when given, says whether it is new since the last call (true
  // at the first).
  int get(World& world, bool* changed = nullptr) {
    const uint64_t v = settings::version();
    const bool fresh = !read_ || v != seen_;
    if (fresh) {
      const int before = value_;
      value_ = settings::get(world, setting_);
      seen_ = v;
      if (changed) *changed = !read_ || value_ != before;
      read_ = true;
    } else if (changed) {
      *changed = false;
    }
    return value_;
  }

 private:
  settings::Setting setting_;
  uint64_t seen_ = 0;
  int value_ = 0;
  bool read_ = false;
};

}  // namespace tf
