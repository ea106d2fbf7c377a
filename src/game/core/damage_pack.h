#pragma once
// DamagePack: the damage record a damage dealer sends with the "ApplyDamage" named-call
// broadcast to the object it hit.
#include <functional>
#include <optional>

#include "engine/scene/reflect.h"
#include "engine/scene/ref.h"

namespace tf {

class SceneObject;

struct DamagePack {
  // Hit points to take away.
  int Damage = 0;
  // The object that dealt the damage (the dealer's owner); may be empty.
  Ref<SceneObject> Owner;
};

// The named call that carries damage.
inline constexpr const char* kApplyDamage = "ApplyDamage";

// Sends `pack` to every component of `target` that declares an "ApplyDamage" handler.
int send_damage(SceneObject& target, const DamagePack& pack);

// A plain int handed to a DamagePack handler (the console's `broadcast SEL ApplyDamage 50`, a
// button bound with a number) becomes a record with that damage and no owner. Declared here, next
// to the record, so every unit that declares such a handler sees it: no start-up step to forget.
template <>
struct RecordConversion<DamagePack> {
  static inline std::function<std::optional<DamagePack>(int)> from_int = [](int damage) {
    return std::optional<DamagePack>(DamagePack{damage, {}});
  };
  static inline std::function<std::optional<DamagePack>(float)> from_float;
};

}  // namespace tf
