#pragma once
// The game's icon for desktop menus, made from the loader's logo: its gold letters, in the same
// bold font with the same shadow, on the loader's dark green, as a square PNG.
#include <string>

namespace tf {

// Writes the icon, `size` pixels square, to `path`; false with a reason.
bool write_desktop_icon(const std::string& path, int size, std::string& error);

}  // namespace tf
