/*
 * Registers the Canvas component type, adding sort_order to what Widget provides.
 */
#include "engine/ui/canvas.h"

namespace tf {

TF_COMPONENT_TYPE(Canvas) {
  t.inherit<Widget>();
  t.field("sort_order", &Canvas::sort_order);
}

}  // namespace tf
