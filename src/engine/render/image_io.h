#pragma once
// PNG files: screenshots and the images tests compare.
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

// Writes RGBA8 rows top to bottom; false (and an error line) when it cannot.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
// Reads a PNG as RGBA8 rows top to bottom; false when it cannot.
bool read_png(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);

}  // namespace tf
