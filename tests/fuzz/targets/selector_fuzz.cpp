// Selectors: any text selects some objects of the scene, or none with an error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/scene/scene_object.h"
#include "engine/scene/selector.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (tf::fuzzing::reset_fuzz_scene(), true);
  (void)ready;
  std::string_view selector(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto found = tf::select_objects(tf::fuzzing::fuzz_world(), selector, error);
  for (tf::SceneObject* o : found)
    if (!o) std::abort();
  std::string first_error;
  tf::SceneObject* first = tf::select_object(tf::fuzzing::fuzz_world(), selector, first_error);
  if ((first != nullptr) != !found.empty()) std::abort();  // the two forms agree
  if (!first && first_error.empty()) std::abort();
  return 0;
}
