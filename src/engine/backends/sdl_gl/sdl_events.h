#pragma once
// The windowed backend pumps SDL events once per frame and hands each to these listeners
// (input, text entry, gamepads), so only one place polls the event queue.
#include <SDL2/SDL.h>

#include <functional>

namespace tf {

using SdlEventListener = std::function<void(const SDL_Event&)>;

// Adds a listener; returns an id for remove_sdl_event_listener.
int add_sdl_event_listener(SdlEventListener listener);
void remove_sdl_event_listener(int id);
// Called by the window module for each polled event.
void dispatch_sdl_event(const SDL_Event& event);

}  // namespace tf
