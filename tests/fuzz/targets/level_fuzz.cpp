// Level layouts: any bytes given to the JSON loader give a layout or an error naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scenes/common/level_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto layout = tf::parse_level_layout(text, "fuzz.json", error);
  if (!layout && error.empty()) std::abort();  // a refusal must say why
  if (layout && !error.empty()) std::abort();
  return 0;
}
