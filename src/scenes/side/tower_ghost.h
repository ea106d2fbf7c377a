#pragma once
// TowerGhost: while the shop has a tower chosen, a see-through copy of it follows the pointer
// on the ground (where a press would place it): green when the money covers it. The copies are
// made once per tower, take no rays and collide with nothing.
#include <map>

#include "engine/scene/component.h"

namespace tf {
class BuyMenuTank;
}

namespace tf::side {

class TowerGhost : public Component {
  TF_COMPONENT(TowerGhost)
 public:
  Ref<BuyMenuTank> shop;
  void on_frame() override;

  // The copy shown now, or nullptr.
  SceneObject* shown() const;

 private:
  SceneObject* ghost_for(int index);
  void hide_all(SceneObject* except);
  std::map<int, Ref<SceneObject>> ghosts_;
};

}  // namespace tf::side
