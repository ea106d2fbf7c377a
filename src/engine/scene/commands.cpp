#include "engine/scene/commands.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/component.h"  // parse_int, parse_double (reflect.h needs the component)

namespace tf {

namespace {

std::string bound_text(double v) {
  char buf[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", v);
  else std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The length of the well-formed UTF-8 sequence at s[i] (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0 when none starts there.
size_t utf8_sequence(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  unsigned char c = byte(0);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // shorter forms are overlong
    if (c == 0xED) hi = 0x9F;  // beyond are the surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // beyond is past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() - i < n || byte(1) < lo || byte(1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return n;
}

// C0 controls but the line break, DEL, and C1 controls (U+0080..U+009F, which some terminals
// obey as escapes too).
bool is_control(std::string_view seq) {
  auto c = static_cast<unsigned char>(seq[0]);
  if (seq.size() == 1) return (c < 0x20 && c != '\n') || c == 0x7F;
  return c == 0xC2 && static_cast<unsigned char>(seq[1]) < 0xA0;
}

void append_escaped(std::string& out, std::string_view bytes) {
  for (char b : bytes) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(b)));
    out += buf;
  }
}

}  // namespace

std::string range_text(const NumberRange& range) {
  return "from " + bound_text(range.lo) + " to " + bound_text(range.hi);
}

bool number_arg(std::string_view text, const NumberRange& range, double& out, std::string& error) {
  bool ok = false;
  if (range.integer) {
    long long n = 0;  // parse_int refuses what overflows it
    ok = parse_int(text, n);
    out = static_cast<double>(n);
  } else {
    ok = parse_double(text, out);
  }
  ok = ok && out >= range.lo && out <= range.hi;  // false for nan
  if (!ok) error = std::string("expected ") + range.what + " " + range_text(range) + ", got " + quoted_word(text);
  return ok;
}

bool number_args(const CommandArgs& args, size_t first, size_t count, const NumberRange& range, double* out,
                 CommandResult& refusal) {
  std::string error;
  for (size_t i = 0; i < count; ++i) {
    if (number_arg(args.at(first + i), range, out[i], error)) continue;
    refusal = CommandResult::fail(args.at(0) + ": " + error);
    return false;
  }
  return true;
}

std::string printable_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t n = utf8_sequence(text, i);
    std::string_view seq = text.substr(i, n ? n : 1);
    if (n == 0 || is_control(seq)) append_escaped(out, seq);
    else out += seq;
    i += seq.size();
  }
  return out;
}

std::string quoted_word(std::string_view word) {
  constexpr size_t kShown = 64;
  if (word.size() <= kShown) return "'" + printable_text(word) + "'";
  return "'" + printable_text(word.substr(0, kShown)) + "...'";
}

}  // namespace tf
