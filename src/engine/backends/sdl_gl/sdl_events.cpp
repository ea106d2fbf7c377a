/*
 * Keeps a static list of id and call-back pairs and hands each dispatched event to them in the
 * order they were added. Ids count up from 1, so a removed id is not reused.
 */
#include "engine/backends/sdl_gl/sdl_events.h"

#include <utility>
#include <vector>

namespace tf {

namespace {
std::vector<std::pair<int, SdlEventListener>>& listeners() {
  static std::vector<std::pair<int, SdlEventListener>> l;
  return l;
}
int next_id = 1;
}  // namespace

int add_sdl_event_listener(SdlEventListener listener) {
  listeners().emplace_back(next_id, std::move(listener));
  return next_id++;
}

void remove_sdl_event_listener(int id) {
  std::erase_if(listeners(), [id](const auto& p) { return p.first == id; });
}

void dispatch_sdl_event(const SDL_Event& event) {
  for (auto& [id, fn] : listeners()) fn(event);
}

}  // namespace tf
