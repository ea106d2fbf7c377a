/*
 * Makes outside text printable by copying plain ASCII and escaping every other byte in one pass.
 */
#include "app/shown_text.h"

namespace tf {

std::string shown(std::string_view text, size_t max_bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The limit counts input bytes: 80 control bytes at a limit of 80 give 320 characters.
  const size_t kept = text.size() > max_bytes ? max_bytes : text.size();
  out.reserve(kept + 3);
  for (size_t i = 0; i < kept; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7f) {
      out += static_cast<char>(byte);
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  if (kept < text.size()) out += "...";
  return out;
}

}  // namespace tf
