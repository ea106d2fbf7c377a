#pragma once
// FinderPoolTank: the weapon system's target finder. It keeps one TargetCollector per tag that
// was ever asked for and rebuilds a tag's list at most once a frame, only after a frame in which
// somebody asked for it.
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/weapons/target_collector.h"

namespace tf {

class FinderPoolTank : public Component {
  TF_COMPONENT(FinderPoolTank)
 public:
  // The collector of `tag`. The first request for a tag creates its collector (already filled)
  // and returns nullptr; every later request, also in the same frame, returns it. The pointer
  // stays valid until ClearTarget() or the finder's destruction: ask again each frame.
  TargetCollector* FindTargetTag(std::string_view tag);
  // Forgets every collector.
  void ClearTarget();

  // The largest number of tag lists refreshed in one frame so far (a statistic).
  int TargetTypeCount = 0;

  void on_frame() override;
  void on_destroy() override;

  // Number of tags asked for so far.
  size_t tag_count() const { return TargetList.size(); }

 private:
  std::map<std::string, TargetCollector, std::less<>> TargetList;
};

}  // namespace tf
