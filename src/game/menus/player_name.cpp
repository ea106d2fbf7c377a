/*
 * Reduces a typed or stored name to at most kPlayerNameMax printable code points. The text is
 * decoded into pieces that remember their byte position, length and whether they are white space;
 * trimming and cutting work on those pieces, so the output, copied from the original bytes, can't
 * split a character.
 */
#include "game/menus/player_name.h"

#include <cstdint>
#include <vector>

namespace tf {

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 for an invalid one (overlong
// forms, surrogates and values above U+10FFFF are invalid too).
size_t decode(std::string_view s, size_t i, uint32_t& cp) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte gives the length; E2 82 AC starts with 1110, so len is 3 and the loop builds
  // 0x20AC.
  size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // Smallest value allowed per length: C0 80 decodes to 0, below 0x80, and is rejected.
  static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool is_control(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
         cp == 0xFEFF;
}

bool is_space(uint32_t cp) {
  return cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

}  // namespace

std::string clean_player_name(std::string_view typed) {
  struct Piece {
    size_t at, len;
    bool space;
  };
  std::vector<Piece> kept;
  for (size_t i = 0; i < typed.size();) {
    uint32_t cp = 0;
    size_t len = decode(typed, i, cp);
    if (len == 0) {
      // Skipping one byte, not a whole sequence, lets a valid character right after the bad byte
      // survive.
      ++i;  // a stray byte
      continue;
    }
    // A tab counts as control, so it vanishes instead of becoming a space.
    if (!is_control(cp)) kept.push_back({i, len, is_space(cp)});
    i += len;
  }
  size_t first = 0, last = kept.size();
  while (first < last && kept[first].space) ++first;
  while (last > first && kept[last - 1].space) --last;
  if (last - first > kPlayerNameMax) last = first + kPlayerNameMax;
  while (last > first && kept[last - 1].space) --last;  // the cut may end on a space
  std::string out;
  for (size_t k = first; k < last; ++k) out.append(typed.substr(kept[k].at, kept[k].len));
  return out;
}

}  // namespace tf
