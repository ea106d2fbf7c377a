#pragma once
// The commander name is typed by the player (or read back from a store someone may have edited),
// so it is cleaned before it is stored or shown: invalid UTF-8 and control characters (including
// line breaks and the invisible direction overrides) are dropped, surrounding white space is
// trimmed, and the rest is cut to kPlayerNameMax code points on a code-point boundary.
#include <string>
#include <string_view>

namespace tf {

inline constexpr size_t kPlayerNameMax = 16;
// The name stored when the player confirms the profile without one.
inline constexpr const char* kDefaultPlayerName = "Player";

// The cleaned name; empty when nothing printable is left (a name of spaces counts as empty).
std::string clean_player_name(std::string_view typed);

}  // namespace tf
