/*
 * Stands between a garage buy button and the garage's own handler. Ask either forwards the slot at
 * once or stores it in asked_ and shows the dialog; Confirm and Cancel then consume that slot.
 * Payment and ownership changes stay in the garage, reached by handler name.
 */
#include "game/menus/purchase_confirm.h"

#include <algorithm>
#include <cctype>

#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/tank_models.h"
#include "game/menus/tank_selection.h"

namespace tf {

TF_COMPONENT_TYPE(PurchaseConfirm) {
  t.field("garage", &PurchaseConfirm::garage);
  t.field("Question", &PurchaseConfirm::Question);
  t.field("Detail", &PurchaseConfirm::Detail);
  t.handler("Ask", &PurchaseConfirm::Ask);
  t.handler("Confirm", &PurchaseConfirm::Confirm);
  t.handler("Cancel", &PurchaseConfirm::Cancel);
}

namespace {

// Slot p (1..9) sells the tank at carousel position p; slot 10 is priced as the last tank.
std::string tank_name(int slot) {
  // The table is indexed by carousel position, so slot 3 reads entry 3, and the clamp turns slot
  // 10 into entry 9.
  std::string name = kTankModels[static_cast<size_t>(std::clamp(slot, 1, 9))].name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

void PurchaseConfirm::Ask(int slot) {
  TankSelection* g = garage.get();
  if (!g || slot < 1 || slot > 10) return;
  PrefStore& store = prefs(world());
  long long cash = store.get_int(keys::KillPrice);
  const int price = g->price(slot);
  bool owned = store.get_int(keys::TankPurchase[static_cast<size_t>(slot - 1)]) == 1;
  if (owned || cash < price) {
    run_buy_handler(slot);
    return;
  }
  // Must be set before the dialog is shown, because on_frame hides it whenever asked_ is 0.
  asked_ = slot;
  if (Label* q = Question.get()) q->text = "BUY " + tank_name(slot) + "?";
  if (Label* d = Detail.get())
    d->text = "Price " + std::to_string(price) + "   \xC2\xB7   cash left " + std::to_string(cash - price);
  object().set_active(true);
}

void PurchaseConfirm::Confirm() {
  // Copied first, since Cancel zeroes asked_; a repeated Confirm then finds 0 and buys nothing.
  int slot = asked_;
  Cancel();
  if (slot > 0) run_buy_handler(slot);
}

void PurchaseConfirm::Cancel() {
  asked_ = 0;
  object().set_active(false);
}

void PurchaseConfirm::on_frame() {
  if (asked_ == 0) object().set_active(false);
}

void PurchaseConfirm::run_buy_handler(int slot) {
  if (TankSelection* g = garage.get()) g->call_handler("BuyTank" + std::to_string(slot) + "Fn");
}

}  // namespace tf
