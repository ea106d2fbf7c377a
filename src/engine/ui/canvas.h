#pragma once
// Canvas: the root of a UI hierarchy. It covers the whole canvas; canvases draw in sort_order
// (lower first), widgets inside one in hierarchy order (parents before children).
#include "engine/ui/widget.h"

namespace tf {

class Canvas : public Widget {
  TF_COMPONENT(Canvas)
 public:
  int sort_order = 0;
  Canvas() { raycast_target = false; }
};

}  // namespace tf
