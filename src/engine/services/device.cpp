/*
 * Reports the host's memory, screen, network and build type, and holds the quality level. Memory
 * comes from an override or the OS, and network state from two override flags or a briefly cached
 * scan of the interfaces. A quality change goes through set_quality, which stores it and then
 * calls the listeners; the console commands go through these same methods.
 */
#include "engine/services/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"

namespace tf {

const char* quality_name(QualityLevel level) {
  switch (level) {
    case QualityLevel::Low: return "Low";
    case QualityLevel::Medium: return "Medium";
    case QualityLevel::High: return "High";
  }
  return "High";
}

// Matches without regard to case, so "MEDIUM" and "1" both give Medium. On failure level is left
// untouched, and callers must test the result before reading it.
bool parse_quality(std::string_view text, QualityLevel& level) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::pair<const char*, QualityLevel> names[] = {
      {"low", QualityLevel::Low}, {"medium", QualityLevel::Medium}, {"high", QualityLevel::High},
      {"0", QualityLevel::Low},   {"1", QualityLevel::Medium},      {"2", QualityLevel::High}};
  for (auto& [name, value] : names) {
    if (lower == name) {
      level = value;
      return true;
    }
  }
  return false;
}

int os_memory_mb() {
  long pages = sysconf(_SC_PHYS_PAGES);
  long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  // The product is formed in long long because long may be 32 bits: 4194304 pages of 4096 bytes
  // are 17179869184 bytes, which gives 16384 MB.
  return static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024));
}

bool os_network_reachable() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    // The null test comes first because getifaddrs may list interfaces without an address, and
    // sa_family is read below.
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
      continue;
    if (a->ifa_addr->sa_family == AF_INET) up = true;
    if (a->ifa_addr->sa_family == AF_INET6) {
      // A link-local address alone (fe80::/10) reaches no one beyond the cable.
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
      up = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
    }
  }
  freeifaddrs(list);
  return up;
}

Device::Device(const DeviceOptions& options) : offline_(options.offline), quality_(options.quality) {
  set_memory_mb(options.memory_mb);
}

// Zero or a negative value selects the OS figure, which is itself 0 when sysconf cannot tell.
void Device::set_memory_mb(int mb) { memory_mb_ = mb > 0 ? mb : os_memory_mb(); }

void Device::set_quality(QualityLevel level) {
  if (level == quality_) return;
  quality_ = level;
  log_info("quality level ", quality_name(level));
  // Calls run over a copy, so a listener removed during this round may still be called once more,
  // and one added now first hears the next change.
  auto listeners = listeners_;  // a listener may remove itself
  for (auto& [id, fn] : listeners) fn(level);
}

int Device::add_quality_listener(std::function<void(QualityLevel)> listener) {
  listeners_.emplace_back(next_listener_, std::move(listener));
  // Ids count upwards and are not reused after a removal, so an old id cannot remove a newer
  // listener.
  return next_listener_++;
}

void Device::remove_quality_listener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

Resolution Device::screen_resolution() const {
  if (!world_) return {};
  return {world_->screen().width, world_->screen().height};
}

bool Device::network_reachable() const {
  // The offline setting wins over assume_online_, and neither path touches the cache.
  if (offline_) return false;
  if (assume_online_) return true;
  // Readers may ask every frame; the interface list costs a system call.
  constexpr auto kRefresh = std::chrono::seconds(2);
  auto now = std::chrono::steady_clock::now();
  // An empty checked_at_ forces the first scan. After a scan at 0 s, a call at 1.9 s gets the
  // stored answer and one at 2 s scans again, so a change can go unseen for up to two seconds.
  if (!checked_at_ || now - *checked_at_ >= kRefresh) {
    reachable_ = os_network_reachable();
    checked_at_ = now;
  }
  return reachable_;
}

bool Device::debug_build() {
#ifdef TF_DEBUG_BUILD
  return true;
#else
  return false;
#endif
}

void Device::register_commands(CommandHost& console) {
  using R = CommandResult;
  console.add("device", "device: print memory, quality, screen, network and build", [this](CommandHost& c, const CommandArgs& a) {
    if (a.size() != 1) return R::fail("usage: device");
    Resolution r = screen_resolution();
    c.print(cat("memory ", system_memory_mb(), " MB, quality ", quality_name(quality()), ", screen ", r.width, "x",
                r.height, ", network ", network_reachable() ? "reachable" : "not reachable", ", ",
                debug_build() ? "debug" : "release", " build"));
    return R{};
  });
  console.add("quality", "quality [Low|Medium|High]: print or set the quality level", [this](CommandHost& c, const CommandArgs& a) {
    if (a.size() > 2) return R::fail("usage: quality [Low|Medium|High]");
    if (a.size() == 1) {
      c.print(quality_name(quality()));
      return R{};
    }
    QualityLevel level;
    if (!parse_quality(a[1], level)) return R::fail("quality: expected Low, Medium or High");
    set_quality(level);
    return R{};
  });
}

Device& device(World& world) {
  if (auto* d = world.module<Device>()) return *d;
  // The first request creates the module with default options; later ones find it in the world,
  // which owns it.
  return *world.add_module(std::make_unique<Device>());
}

}  // namespace tf
