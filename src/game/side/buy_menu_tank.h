#pragma once
// BuyMenuTank: a small immediate-mode shop for defence towers. It lists the towers on sale as
// buttons with their prices, shows the money and the kill score in the top right corner, and
// once an affordable tower is chosen, places a copy of it where the player next presses on a
// surface, paying its price. Escape leaves for the scene named "Menu".
//
// Sound behaviour where the scene data is off: a tower without a template or without a price
// gets no button (one warning each); a negative price means not for sale; money never goes below
// zero or wraps; a press that starts on a shop button never places a tower; the label style the
// shop sets is put back when the shop goes away, so other scenes' labels keep theirs.
#include <optional>
#include <set>

#include "engine/scene/component.h"
#include "engine/ui/gui.h"

namespace tf {

class SceneObject;

class BuyMenuTank : public Component {
  TF_COMPONENT(BuyMenuTank)
 public:
  // The towers on sale, in button order.
  Array<Ref<SceneObject>> Towers;
  // Price of each tower, same indices as Towers; negative: not for sale.
  Array<int> TowersPrice;
  // Money available; only placing a tower changes it.
  int Money = 0;
  // Kills shown; nothing here changes it.
  int Score = 0;

  // Places a copy of the chosen tower at a world position if it is affordable, paying for it.
  void PlaceTower(const Vec3& position);

  // The chosen tower's index, -1 for none.
  int selected() const { return indexSelected; }
  // True when tower i has a template and a price (it gets a button).
  bool listed(int i) const;
  // True when tower i is listed, for sale and affordable now.
  bool affordable(int i) const;

  void on_frame() override;
  void on_gui() override;
  void on_destroy() override;

  // Screen rectangle of tower i's button (pixels, origin top-left).
  static UiRect button_rect(int i);

 private:
  void draw_button(int i);
  void warn_unlisted(int i);

  int indexSelected = -1;
  // The label style before the shop changed it.
  std::optional<gui::LabelStyle> style_before_;
  std::set<int> warned_;
};

}  // namespace tf
