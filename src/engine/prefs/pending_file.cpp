/*
 * Turns pending preference changes into JSON text and back, and keeps that text in a locked side
 * file. A caller takes the lock, reads the entries, and writes back the full list or an empty one.
 * Writing builds the JSON from each change's steps before it touches the disk. Reading checks the
 * file, then the list, then each entry and step, and a single bad part rejects the whole text. The
 * store replays entries in list order, so both directions keep that order.
 */
#include "engine/prefs/pending_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"

namespace tf {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// A file with any other number is refused by pending_from_json, and PendingFile::read then moves
// it aside, so raising this gives up files already on disk unless the reader learns the old form.
constexpr int kVersion = 1;
// Bounds of a sound side file, far above what the game writes.
constexpr size_t kMaxChanges = 10000, kMaxSteps = 64, kMaxText = 64 * 1024;

struct OpName {
  PrefStep::Op op;
  const char* name;
};
// Used in both directions, by op_name and read_op. These words are the file format: renaming one
// makes existing files read as damaged, and a new Op needs a row here to survive a round trip.
constexpr OpName kOpNames[] = {
    {PrefStep::Op::Add, "add"},
    {PrefStep::Op::Set, "set"},
    {PrefStep::Op::Raise, "raise"},
    {PrefStep::Op::RequireAtLeast, "require_at_least"},
    {PrefStep::Op::RequireNot, "require_not"},
};

const char* op_name(PrefStep::Op op) {
  for (const OpName& o : kOpNames)
    if (o.op == op) return o.name;
  return "";
}

std::string errno_text() { return std::strerror(errno); }

Json step_json(const PrefStep& s) {
  Json j = {{"op", op_name(s.op)}, {"key", s.key}};
  if (const int32_t* n = std::get_if<int32_t>(&s.value)) j["value"] = *n;
  else j["value"] = std::get<std::string>(s.value);
  // Only an Add has a range. read_step demands both bounds for it, so they are written even when
  // they span all 32 bits.
  if (s.op == PrefStep::Op::Add) {
    j["lo"] = s.lo;
    j["hi"] = s.hi;
  }
  return j;
}

bool read_int32(const Json& j, const char* name, int32_t& out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return false;
  const int64_t v = it->get<int64_t>();
  // Refuses a number such as 3000000000 instead of letting the cast turn it into a different
  // amount.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool read_text(const Json& j, const char* name, std::string& out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string() || it->get_ref<const std::string&>().size() > kMaxText) return false;
  out = it->get<std::string>();
  return true;
}

bool read_op(const Json& j, PrefStep::Op& op) {
  std::string name;
  if (!read_text(j, "op", name)) return false;
  for (const OpName& o : kOpNames)
    if (name == o.name) {
      op = o.op;
      return true;
    }
  return false;
}

// One step; false when it is not one this version writes.
bool read_step(const Json& j, PrefStep& s) {
  if (!j.is_object() || !read_op(j, s.op) || !read_text(j, "key", s.key) || s.key.empty()) return false;
  int32_t n = 0;
  std::string text;
  // The number is tried first, for every op. Text is accepted for a Set alone, since the other
  // steps compare or add integers.
  if (read_int32(j, "value", n)) s.value = n;
  else if (s.op == PrefStep::Op::Set && read_text(j, "value", text)) s.value = std::move(text);
  else return false;
  if (s.op != PrefStep::Op::Add) return true;
  // held_sum passes these bounds to std::clamp, which is undefined when lo is above hi, so such a
  // step must not get past here.
  return read_int32(j, "lo", s.lo) && read_int32(j, "hi", s.hi) && s.lo <= s.hi;
}

bool read_entry(const Json& j, PendingEntry& e, std::string& reason) {
  std::string what;
  auto steps = j.is_object() ? j.find("steps") : j.end();
  // The tests run left to right, so the members are looked up only once j is known to be an
  // object. An entry without steps is refused, as it would change nothing.
  if (!j.is_object() || !read_text(j, "id", e.id) || e.id.empty() || !read_text(j, "what", what) ||
      steps == j.end() || !steps->is_array() || steps->empty() || steps->size() > kMaxSteps) {
    reason = "a change without its id, name or steps";
    return false;
  }
  e.change = PrefChange(what);
  for (const Json& step : *steps) {
    PrefStep s;
    if (!read_step(step, s)) {
      reason = "a step of \"" + e.id + "\" is not one this version writes";
      return false;
    }
    e.change.steps().push_back(std::move(s));
  }
  // It came from the file, so it counts as written down. gather_pending in the store re-adds only
  // unsaved entries, and takes a saved one that has left the file as already stored.
  e.saved = true;
  return true;
}

}  // namespace

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool pending_to_json(std::span<const PendingEntry> entries, std::string& out) {
  Json changes = Json::array();
  for (const PendingEntry& e : entries) {
    Json steps = Json::array();
    for (const PrefStep& s : e.change.steps()) steps.push_back(step_json(s));
    changes.push_back({{"id", e.id}, {"what", e.change.what()}, {"steps", std::move(steps)}});
  }
  try {
    // dump throws on a string that is not UTF-8. The text is assigned only after it succeeds, so
    // out is untouched on failure.
    out = Json{{"version", kVersion}, {"changes", std::move(changes)}}.dump(1) + "\n";
  } catch (const Json::exception&) {
    return false;  // a string that is not UTF-8
  }
  return true;
}

bool pending_from_json(std::string_view text, std::vector<PendingEntry>& out, std::string& reason) {
  out.clear();
  // The last argument turns exceptions off: bad text gives a discarded value, which the next test
  // catches.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    reason = "not JSON text";
    return false;
  }
  int32_t version = 0;
  auto changes = j.find("changes");
  if (!read_int32(j, "version", version) || version != kVersion || changes == j.end() || !changes->is_array() ||
      changes->size() > kMaxChanges) {
    reason = "not a list of changes of version " + std::to_string(kVersion);
    return false;
  }
  for (const Json& c : *changes) {
    PendingEntry e;
    if (!read_entry(c, e, reason)) {
      // Drops the entries read so far: replaying only the first part of a damaged list would make
      // some changes without the ones that follow.
      out.clear();
      return false;
    }
    out.push_back(std::move(e));
  }
  return true;
}

PendingFile::PendingFile(std::string dir) : dir_(std::move(dir)), path_((fs::path(dir_) / kFileName).string()) {}

bool PendingFile::lock(int wait_ms, std::string& reason) {
  // A second call on the same object succeeds at once. The lock is not counted, so one unlock
  // releases it.
  if (lock_fd_ >= 0) return true;
  const std::string file = path_ + ".lock";
  // The lock has its own file because write replaces the side file by rename: a lock on the side
  // file would stay with the old one while another process locked the new. O_CLOEXEC keeps a
  // program started by the game from inheriting the lock.
  lock_fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (lock_fd_ < 0) {
    reason = "cannot open " + file + ": " + errno_text();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    // The deadline is tested after a try, so a wait_ms of 0 still makes one attempt. Errors other
    // than a held lock or an interrupted call end the wait at once.
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      reason = errno == EWOULDBLOCK ? "another copy of the game is writing it" : "cannot lock " + file + ": " + errno_text();
      // Resets lock_fd_ as well as closing it; otherwise the next lock call would take the open
      // descriptor for a held lock. The reason is built first, because close may change errno.
      unlock();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void PendingFile::unlock() {
  if (lock_fd_ < 0) return;
  ::close(lock_fd_);  // lets go of the lock
  lock_fd_ = -1;
}

bool PendingFile::exists() const {
  // lstat does not follow links, so a symbolic link counts as existing even when its target is
  // gone. read then refuses it through O_NOFOLLOW and moves the link itself aside.
  struct stat st{};
  return ::lstat(path_.c_str(), &st) == 0;
}

std::vector<PendingEntry> PendingFile::read() {
  std::vector<PendingEntry> out;
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // No file is the normal case, with nothing pending, and gives no warning.
  if (fd < 0 && errno == ENOENT) return out;
  std::string text, reason;
  // Filled from the open descriptor, so the type and size checked are those of the very file that
  // is read, even if the path is replaced meanwhile.
  struct stat st{};
  if (fd < 0) {
    reason = errno_text();
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxBytes) {
    reason = "not a plain file of at most " + std::to_string(kMaxBytes) + " bytes";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    if (n != static_cast<ssize_t>(text.size())) reason = "cannot read it: " + errno_text();
  }
  if (fd >= 0) ::close(fd);
  // An empty file passes the size check but is not JSON, so it goes the damaged way below.
  if (reason.empty() && pending_from_json(text, out, reason)) return out;
  std::error_code ec;
  const std::string aside = path_ + ".corrupt-" + utc_stamp();
  // Moving it keeps the content for inspection and frees the name, so the next read finds no file
  // and the next write does not replace the damaged one.
  fs::rename(path_, aside, ec);
  if (ec)
    log_warning("preference store: ", path_, " is damaged (", reason, ") and cannot be moved aside (", ec.message(),
                "); the changes it held are not stored");
  else
    log_warning("preference store: ", path_, " is damaged (", reason, "); moved it to ", aside,
                "; the changes it held are not stored");
  return {};
}

bool PendingFile::write(std::span<const PendingEntry> entries, std::string& reason) {
  if (entries.empty()) {
    // An already missing file counts as removed, so clearing twice succeeds.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
      reason = "cannot remove " + path_ + ": " + errno_text();
      return false;
    }
    return sync_folder(dir_, reason);
  }
  std::string text;
  // Done before any file is opened, so text that cannot be written leaves the old file as it was.
  if (!pending_to_json(entries, text)) {
    reason = "a value is not UTF-8 text";
    return false;
  }
  // In the same folder, so the rename stays within one file system and replaces the old file in a
  // single step. The fixed name relies on the caller holding the lock: two writers would share it.
  const std::string temp = path_ + ".tmp";
  if (!write_file_synced(temp, text, reason)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    reason = "cannot rename " + temp + ": " + errno_text();
    ::unlink(temp.c_str());
    return false;
  }
  return sync_folder(dir_, reason);
}

}  // namespace tf
