/*
 * Moves RGBA8 pixels between memory and PNG files through stb, reporting failure by return value.
 */
#include "engine/render/image_io.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/log.h"

namespace tf {

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // Widening to size_t first keeps the byte count from overflowing int. A larger buffer is
  // accepted and its tail ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
    log_error("png: bad image for ", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    log_error("png: cannot write ", path);
    return false;
  }
  return true;
}

bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba) {
  int channels = 0;
  // The final 4 makes stb expand any source to RGBA, so the size below holds whatever `channels`
  // reports.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace tf
