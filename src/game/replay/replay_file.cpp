/*
 * Turns a Replay into lines of text and back. write puts out the header, the frames as differences
 * from the frame before, the result with its hash, and a checksum over the text so far. read
 * checks the format line and the checksum before it parses anything, then read_body sends each
 * line to read_frame or read_header_line, and the game version is compared last. A LineReader
 * carries the file name, line number and error text through the parsing, so the first fault ends
 * it with one message.
 */
#include "game/replay/replay_file.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace tf::replay {

namespace {

constexpr const char* kMagic = "tankfront replay ";
constexpr uint64_t kMaxFrames = 10'000'000;  // days of play: more is a damaged count

// Writes the float's bits rather than a decimal, so it reads back exactly: 1.0 becomes "3f800000".
std::string hex32(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08" PRIx32, std::bit_cast<uint32_t>(v));
  return buf;
}
std::string hex64(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
  return buf;
}

// Takes exactly `digits` lowercase hex digits, the form hex32 and hex64 write. On failure `out`
// may hold a partial value.
bool parse_hex(const std::string& s, size_t digits, uint64_t& out) {
  if (s.size() != digits) return false;
  out = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    out = out << 4 | static_cast<uint64_t>(d);
  }
  return true;
}
bool parse_float(const std::string& s, float& out) {
  uint64_t bits = 0;
  if (!parse_hex(s, 8, bits)) return false;
  out = std::bit_cast<float>(static_cast<uint32_t>(bits));
  return out == out;  // a NaN is no control value
}
bool parse_uint(const std::string& s, uint64_t& out) {
  // Nineteen nines still fit in 64 bits, so the multiplication below cannot wrap.
  if (s.empty() || s.size() > 19) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

// A frame's line: its time step, then each part that changed since `was`.
std::string frame_line(const Frame& f, const Frame& was) {
  // The time step is written even when unchanged. A 1/60 s frame where just the buttons changed to
  // 1 reads "f 3c888889 b 1".
  std::string line = "f " + hex32(f.dt);
  const Controls& c = f.controls;
  // Both axes are written when either changed, because read_frame expects the pair.
  if (c.joy_x != was.controls.joy_x || c.joy_y != was.controls.joy_y) line += " j " + hex32(c.joy_x) + " " + hex32(c.joy_y);
  if (c.turn_x != was.controls.turn_x || c.turn_y != was.controls.turn_y)
    line += " t " + hex32(c.turn_x) + " " + hex32(c.turn_y);
  if (c.buttons != was.controls.buttons) line += " b " + std::to_string(c.buttons);
  return line + "\n";
}

void write_frames(const std::vector<Frame>& frames, std::string& out) {
  // The first frame is compared with a default Frame; read_body starts from the same default, and
  // the two must stay alike.
  Frame was;
  size_t i = 0;
  while (i < frames.size()) {
    out += frame_line(frames[i], was);
    was = frames[i++];
    // Counts the repeats after the written frame, so frames A A A B become A's line, "r 2" and B's
    // line. The time step must match too for a frame to count.
    size_t run = 0;
    while (i < frames.size() && frames[i] == was) ++i, ++run;
    if (run > 0) out += "r " + std::to_string(run) + "\n";
  }
}

// The reader of the lines between the header's first line and the checksum.
struct LineReader {
  // References to the strings given to read, so a LineReader must not outlive that call.
  const std::string& file;
  std::string& error;
  // Starts at 1 for the format line, which read_body skips before counting on.
  int line_no = 1;
  // Returns false so that a parser can report and leave in one statement.
  bool fail(const std::string& what) {
    error = file + ": line " + std::to_string(line_no) + ": " + what;
    return false;
  }
};

bool read_frame(std::istringstream& words, Frame& f, LineReader& r) {
  std::string w, a, b;
  // `f` arrives holding the previous frame's values; the time step is required and must lie
  // between 0 and 1 second.
  if (!(words >> w) || !parse_float(w, f.dt) || !(f.dt >= 0 && f.dt <= 1)) return r.fail("bad time step");
  while (words >> w) {
    if (w == "j" || w == "t") {
      float& x = w == "j" ? f.controls.joy_x : f.controls.turn_x;
      float& y = w == "j" ? f.controls.joy_y : f.controls.turn_y;
      if (!(words >> a >> b) || !parse_float(a, x) || !parse_float(b, y)) return r.fail("bad " + w + " values");
    } else if (w == "b") {
      uint64_t bits = 0;
      // The range is checked before the cast below, which would otherwise drop the high bits.
      if (!(words >> a) || !parse_uint(a, bits) || bits > 0xffffffffu) return r.fail("bad buttons");
      f.controls.buttons = static_cast<uint32_t>(bits);
    } else {
      return r.fail("unknown part '" + w + "' of a frame");
    }
  }
  return true;
}

bool read_header_line(const std::string& key, std::istringstream& words, Header& h, LineReader& r) {
  std::string a, b;
  uint64_t n = 0;
  // Takes the rest of the line, so a version may contain spaces.
  if (key == "version") return std::getline(words >> std::ws, h.game_version) ? true : r.fail("no version");
  if (key == "level") {
    if (!(words >> a >> b) || !parse_uint(a, n) || n > 11 || !parse_hex(b, 16, h.level_hash)) return r.fail("bad level");
    h.level = static_cast<int>(n);
    return true;
  }
  if (key == "tank") {
    if (!(words >> a) || !parse_uint(a, n) || n > 9) return r.fail("bad tank");
    h.tank = static_cast<int>(n);
    return true;
  }
  if (key == "seed") return (words >> a) && parse_uint(a, h.seed) ? true : r.fail("bad seed");
  if (key == "setting") {
    long long v = 0;
    if (!(words >> a >> v)) return r.fail("bad setting");
    h.settings.emplace_back(a, static_cast<int>(v));
    return true;
  }
  return r.fail("unknown line '" + key + "'");
}

bool read_body(const std::string& body, Replay& out, LineReader& r) {
  std::istringstream lines(body);
  std::string line;
  std::getline(lines, line);  // the format line, checked already
  bool have_hash = false;
  while (std::getline(lines, line)) {
    ++r.line_no;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "f") {
      // Starting from the previous frame keeps the parts this line leaves out.
      Frame f = out.frames.empty() ? Frame{} : out.frames.back();
      if (!read_frame(words, f, r)) return false;
      out.frames.push_back(f);
    } else if (key == "r") {
      std::string a;
      uint64_t n = 0;
      // The total is checked before the insert, so a huge count is refused instead of filling
      // memory.
      if (out.frames.empty() || !(words >> a) || !parse_uint(a, n) || out.frames.size() + n > kMaxFrames)
        return r.fail("bad repeat");
      out.frames.insert(out.frames.end(), n, out.frames.back());
    } else if (key == "result:") {
      // Keeps the whole line with its "result:" key, since the hash is taken over all of it.
      out.result = line;
    } else if (key == "hash") {
      uint64_t h = 0;
      std::string a;
      // Compares with the result read so far, so the result line has to come before its hash.
      if (!(words >> a) || !parse_hex(a, 16, h) || h != hash_bytes(out.result)) return r.fail("the result's hash does not match it");
      have_hash = true;
    } else if (!read_header_line(key, words, out.header, r)) {
      return false;
    }
  }
  if (out.result.empty() || !have_hash) return r.fail("no result line and hash (the battle did not end)");
  return true;
}

}  // namespace

uint64_t hash_bytes(std::string_view bytes, uint64_t h) {
  // Passing one piece's hash as `h` continues it over the next piece. Bytes are taken unsigned so
  // that those above 127 are not sign-extended.
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::string write(const Replay& replay) {
  const Header& h = replay.header;
  std::string out = kMagic + std::to_string(kFormat) + "\n";
  out += "version " + h.game_version + "\n";
  out += "level " + std::to_string(h.level) + " " + hex64(h.level_hash) + "\n";
  out += "tank " + std::to_string(h.tank) + "\n";
  out += "seed " + std::to_string(h.seed) + "\n";
  for (const auto& [name, value] : h.settings) out += "setting " + name + " " + std::to_string(value) + "\n";
  write_frames(replay.frames, out);
  out += replay.result + "\n";
  out += "hash " + hex64(hash_bytes(replay.result)) + "\n";
  // The hash is worked out before the append, so it covers everything above this line and not the
  // line itself.
  out += "check " + hex64(hash_bytes(out)) + "\n";
  return out;
}

std::optional<Replay> read(const std::string& text, const std::string& file, const std::string& game_version,
                           std::string& error) {
  const std::string magic = kMagic;
  if (text.compare(0, magic.size(), magic) != 0) {
    error = file + ": not a replay file";
    return std::nullopt;
  }
  // The newline is part of the comparison, so format 1 does not match a file of format 10.
  if (text.compare(0, magic.size() + std::to_string(kFormat).size() + 1, magic + std::to_string(kFormat) + "\n") != 0) {
    error = file + ": a replay of another format (this game reads format " + std::to_string(kFormat) + ")";
    return std::nullopt;
  }
  // The checksum line closes the file: without it the file was cut short.
  const size_t at = text.rfind("check ");
  uint64_t check = 0;
  // The last "check " must start a line and be followed by exactly 16 hex digits and a newline,
  // hence 6 + 16 + 1. Anything after it is refused as well.
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n') || text.size() != at + 6 + 16 + 1 ||
      text.back() != '\n' || !parse_hex(text.substr(at + 6, 16), 16, check)) {
    error = file + ": cut short (the file does not end with its checksum)";
    return std::nullopt;
  }
  // The same bytes that write hashed: all the text before the checksum line.
  const std::string body = text.substr(0, at);
  if (check != hash_bytes(body)) {
    error = file + ": damaged (its checksum does not match its contents)";
    return std::nullopt;
  }
  Replay out;
  LineReader r{file, error};
  if (!read_body(body, out, r)) return std::nullopt;
  // Can only be checked once read_body has filled the header, so a bad line is reported ahead of a
  // version mismatch.
  if (out.header.game_version != game_version) {
    error = file + ": recorded by version " + out.header.game_version + "; this is version " + game_version;
    return std::nullopt;
  }
  return out;
}

}  // namespace tf::replay
