#pragma once
// PurchaseConfirm: the garage's "buy this tank?" dialog. A buy button asks it first; it names the
// tank, its price and the cash the purchase leaves, and only its BUY runs the garage's buy handler
// for that slot. A purchase that cannot go through (the cash does not cover it) or costs nothing
// (the tank is owned) skips the question and goes to the handler at once, which refuses or does
// nothing as it always does.
#include <string>

#include "engine/scene/component.h"

namespace tf {

class Label;
class TankSelection;

class PurchaseConfirm : public Component {
  TF_COMPONENT(PurchaseConfirm)
 public:
  // The garage whose buy handlers a confirmed purchase runs.
  Ref<TankSelection> garage;
  // "BUY RANGER?"
  Ref<Label> Question;
  // "Price 3000  ·  cash left 100"
  Ref<Label> Detail;

  // A buy button pressed for slot 1..10: the question, or the handler at once (see above).
  void Ask(int slot);
  // Runs the asked slot's buy handler ("BuyTank<slot>Fn") and closes the dialog.
  void Confirm();
  // Closes the dialog; nothing is bought.
  void Cancel();
  // The slot asked about while the dialog shows; 0 when none.
  int asked() const { return asked_; }

  // Hidden with the garage: a question left open is called off, never answered later.
  void on_deactivate() override { asked_ = 0; }
  // Shown again with the garage after a question was called off: it closes.
  void on_frame() override;

 private:
  void run_buy_handler(int slot);
  int asked_ = 0;
};

}  // namespace tf
