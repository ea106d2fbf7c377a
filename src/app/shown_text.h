#pragma once
// Text from outside the game (a file name, an option's value, a word of a batch file) as a
// message may quote it: a value could hold terminal control sequences, so nothing but printable
// ASCII is written raw.
#include <cstddef>
#include <string>
#include <string_view>

namespace tf {

// `text` with every byte outside printable ASCII written as \xNN and, past `max_bytes`, cut
// with "..." after it.
std::string shown(std::string_view text, size_t max_bytes = 80);

}  // namespace tf
