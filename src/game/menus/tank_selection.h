#pragma once
// TankSelection: the garage. The player turns a carousel of ten tanks with two arrows, buys tanks
// with battle cash and leaves with the tank on display, whose position (countingR) the battle
// reads to pick the player's tank. Position 0 is the first tank, owned from the start; position
// p of 1..9 shows the tank numbered p + 1 and is buy slot p (its button, price image, price label,
// price and ownership key "TankPurchase<p>"). Buy slot 10 has no position; its key still counts.
//
// A purchase takes the cash and marks the slot owned in one commit of the preference store, so
// a crash at any moment leaves both changed or neither; when the store's file is busy the
// purchase is kept pending (and shown as made) until it is stored.
#include <array>
#include <cstdint>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class Label;
class PrefStore;
class SoundSource;

// Expands X(1) .. X(10): the ten numbered members of each family.
#define TF_GARAGE_SLOTS(X) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10)

class TankSelection : public Component {
  TF_COMPONENT(TankSelection)
 public:
  // The garage component, set when it starts; empty once it is gone.
  static inline Ref<TankSelection> instance;

#define TF_TANK(n) Ref<SceneObject> Tank##n;
  TF_GARAGE_SLOTS(TF_TANK)
#undef TF_TANK
#define TF_STATS(n) Ref<SceneObject> Stats_##n;
  TF_GARAGE_SLOTS(TF_STATS)
#undef TF_STATS
#define TF_PRICE(n) int Tank##n##Price = 0;
  TF_GARAGE_SLOTS(TF_PRICE)
#undef TF_PRICE
#define TF_LABEL(n) Ref<Label> t##n;
  TF_GARAGE_SLOTS(TF_LABEL)
#undef TF_LABEL
  // Says how much cash a refused purchase lacks.
  Ref<Label> NotEnoughCash;
  Ref<SceneObject> RightBtn1;
  Ref<SceneObject> LeftBtn1;
  // Kept beside the numbered buy buttons; no code uses it.
  Ref<SceneObject> BuyBtn;
  Ref<SceneObject> SelectBtn;
  Ref<SceneObject> NoCash;
  // Carousel position 0..9: the tank on display and the tank taken into battle.
  static inline int countingR = 0;
  // Kept beside countingR; no code reads it.
  static inline int countingL = 0;
  // Every label that shows the player's cash.
  Array<Ref<Label>> TotalCash;
#define TF_BUY(n) Ref<SceneObject> BuyTank##n##Btn;
  TF_GARAGE_SLOTS(TF_BUY)
#undef TF_BUY
#define TF_IMAGE(n) Ref<SceneObject> PriceImage##n;
  TF_GARAGE_SLOTS(TF_IMAGE)
#undef TF_IMAGE
  // Played when a purchase goes through.
  Ref<SoundSource> PurchaseSound;

  void RightFn();
  void LeftFn();
  // Turns the carousel to position p (0..9) through LeftFn and RightFn, as a player would.
  void TurnTo(int p);
  // Re-applies ownership to the buy and select buttons, then the cash labels.
  void TankSelectionFn();
  // Writes the stored cash into every TotalCash label.
  void CashCounter();
#define TF_BUY_FN(n) void BuyTank##n##Fn() { Buy(n); }
  TF_GARAGE_SLOTS(TF_BUY_FN)
#undef TF_BUY_FN
  void nocash();
  // Buys slot 1..10: cash and ownership in one commit; refused (NoCash for 2 s) when short.
  void Buy(int slot);
  // Shows position p (0..9): its tank and stats, the arrows, its buy button, price and image.
  void ShowPosition(int p);

  void on_first_frame() override;
  // Shown again: the cash labels catch up with a change made while the garage was hidden.
  void on_activate() override;
  // Turns the carousel by keys; refreshes the cash labels when the cash has changed.
  void on_frame() override;
  void on_destroy() override;

  // True when carousel position p is owned: 0 always, 1..9 when "TankPurchase<p>" holds 1.
  static bool owned(const PrefStore& store, int position);
  // The price of buy slot 1..10 (0 for other numbers).
  int price(int slot) const;

  // The numbered families as lists of their ten members, entry 0 first: entry i is carousel
  // position i's tank and stats card, and buy slot i + 1's button, price image, price label and
  // price. The one place the garage's builders and readers get the slots from.
  std::array<Ref<SceneObject>*, 10> tanks();
  std::array<Ref<SceneObject>*, 10> stats();
  std::array<Ref<SceneObject>*, 10> buy_buttons();
  std::array<Ref<SceneObject>*, 10> price_images();
  std::array<Ref<Label>*, 10> price_labels();
  std::array<int*, 10> prices();
  std::array<const int*, 10> prices() const;

 private:
  // progress::cash_version() when the cash labels were last written.
  uint64_t cash_shown_ = 0;
  // The store's pending changes when ownership and cash were last shown: a pending purchase
  // dropped when it is finally stored (the cash no longer covers it) shows as not bought again.
  size_t pending_shown_ = 0;
};

TF_CLASS_STATIC(Scene, TankSelection::instance, {});
// The garage's choice outlives scene loads: the battle reads it.
TF_CLASS_STATIC(Process, TankSelection::countingR, 0);
TF_CLASS_STATIC(Process, TankSelection::countingL, 0);

}  // namespace tf
