/*
 * Runs the garage carousel and its purchases around one shared position, countingR. An arrow, a
 * key or TurnTo moves that position by single steps; ShowPosition then draws it as if nothing were
 * owned, and TankSelectionFn hides the buying controls of owned slots, so the two must run in that
 * order. Buy checks the stored cash, commits through the progress helpers and redraws from the
 * store. Each frame compares the cash version and the pending count with the last ones shown,
 * which picks up changes made elsewhere.
 */
#include "game/menus/tank_selection.h"

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/progress_steps.h"
#include "game/menus/kept_tank.h"

namespace tf {

TF_COMPONENT_TYPE(TankSelection) {
// The slot number is pasted into both the registered name and the member, so slot 3 binds "Tank3"
// to Tank3. The families below follow the same pattern.
#define TF_F(n) t.field("Tank" #n, &TankSelection::Tank##n);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
#define TF_F(n) t.field("Stats_" #n, &TankSelection::Stats_##n);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
#define TF_F(n) t.field("Tank" #n "Price", &TankSelection::Tank##n##Price);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
#define TF_F(n) t.field("t" #n, &TankSelection::t##n);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
  t.field("NotEnoughCash", &TankSelection::NotEnoughCash);
  t.field("RightBtn1", &TankSelection::RightBtn1);
  t.field("LeftBtn1", &TankSelection::LeftBtn1);
  t.field("BuyBtn", &TankSelection::BuyBtn);
  t.field("SelectBtn", &TankSelection::SelectBtn);
  t.field("NoCash", &TankSelection::NoCash);
  t.static_field("countingR", &TankSelection::countingR);
  t.static_field("countingL", &TankSelection::countingL);
  t.field("TotalCash", &TankSelection::TotalCash);
#define TF_F(n) t.field("BuyTank" #n "Btn", &TankSelection::BuyTank##n##Btn);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
#define TF_F(n) t.field("PriceImage" #n, &TankSelection::PriceImage##n);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
  t.field("PurchaseSound", &TankSelection::PurchaseSound);
  t.handler("RightFn", &TankSelection::RightFn);
  t.handler("LeftFn", &TankSelection::LeftFn);
  t.handler("TankSelectionFn", &TankSelection::TankSelectionFn);
  t.handler("CashCounter", &TankSelection::CashCounter);
// These names are also called as text: the purchase dialog builds "BuyTank3Fn" for slot 3, so
// renaming them breaks its lookup.
#define TF_F(n) t.handler("BuyTank" #n "Fn", &TankSelection::BuyTank##n##Fn);
  TF_GARAGE_SLOTS(TF_F)
#undef TF_F
  t.handler("nocash", &TankSelection::nocash);
}

namespace {

// Takes a pointer to the reference because the family lists hold member addresses; an empty
// reference is skipped.
void set(const Ref<SceneObject>* o, bool on) {
  if (SceneObject* p = o->get()) p->set_active(on);
}

// Switches the label itself on or off and leaves its scene object's active state alone.
void show_label(const Ref<Label>* l, bool on) {
  if (Label* label = l->get()) label->set_enabled(on);
}

}  // namespace

// Each list is written out by TF_GARAGE_SLOTS, as the members themselves are.
#define TF_MEMBER(n) &Tank##n,
// Expands to &Tank1, &Tank2 and so on to &Tank10. The pointers lead into this component, so they
// must not be kept beyond its lifetime.
std::array<Ref<SceneObject>*, 10> TankSelection::tanks() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER
#define TF_MEMBER(n) &Stats_##n,
std::array<Ref<SceneObject>*, 10> TankSelection::stats() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER
#define TF_MEMBER(n) &BuyTank##n##Btn,
std::array<Ref<SceneObject>*, 10> TankSelection::buy_buttons() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER
#define TF_MEMBER(n) &PriceImage##n,
std::array<Ref<SceneObject>*, 10> TankSelection::price_images() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER
#define TF_MEMBER(n) &t##n,
std::array<Ref<Label>*, 10> TankSelection::price_labels() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER
#define TF_MEMBER(n) &Tank##n##Price,
std::array<int*, 10> TankSelection::prices() { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
std::array<const int*, 10> TankSelection::prices() const { return {TF_GARAGE_SLOTS(TF_MEMBER)}; }
#undef TF_MEMBER

int TankSelection::price(int slot) const {
  // Slots count from 1 and the list from 0: slot 3 reads entry 2, which is Tank3Price.
  return slot >= 1 && slot <= 10 ? *prices()[static_cast<size_t>(slot - 1)] : 0;
}

bool TankSelection::owned(const PrefStore& store, int position) {
  if (position == 0) return true;
  if (position < 1 || position > 9) return false;
  // Position 4 uses key entry 3, the same entry Buy(4) writes. Position 0 has no key, which is why
  // it is answered above.
  return store.get_int(keys::TankPurchase[static_cast<size_t>(position - 1)]) == 1;
}

void TankSelection::on_first_frame() {
  instance = this;
  set(&Tank1, true);
  set(&LeftBtn1, false);
  // The position is static and survives scene loads, so it is put back to 0 to match the first
  // tank shown here; TurnTo then steps from there.
  countingR = 0;
  TankSelectionFn();
  CashCounter();
  // Then the tank last taken into battle, if the player still owns it.
  TurnTo(kept_tank(world()));
}

void TankSelection::TurnTo(int p) {
  // This check also guarantees that the loops end: RightFn stops at 9 and LeftFn at 0, so a target
  // outside that range would never be reached.
  if (p < 0 || p > 9) return;
  while (countingR > p) LeftFn();
  while (countingR < p) RightFn();
}

void TankSelection::on_destroy() {
  // Clears the reference only if it still names this component, so a garage that has registered
  // since is kept.
  if (instance.get() == this) instance = nullptr;
}

void TankSelection::on_activate() {
  if (cash_shown_ != progress::cash_version()) CashCounter();
}

void TankSelection::on_frame() {
  // A credit or debit anywhere (the rewarded video's among them) shows here from its own frame.
  if (cash_shown_ != progress::cash_version()) CashCounter();
  // A changed pending count may mean a purchase was dropped. ShowPosition has to run first to
  // bring the buy controls back, since TankSelectionFn only hides them.
  if (size_t pending = prefs(world()).pending_count(); pending != pending_shown_) {
    pending_shown_ = pending;
    ShowPosition(countingR);
    TankSelectionFn();
  }
  // Left / right keys and a gamepad's shoulder buttons turn the carousel as the arrows do.
  InputModule* in = InputModule::of(world());
  if (!in) return;
  // Keys obey the arrows' visibility, so they do nothing at either end of the carousel or while
  // the arrows' parents are hidden.
  auto arrow_shown = [](const Ref<SceneObject>& b) { return b.get() && b->active_in_hierarchy(); };
  if ((in->key_down("right") || in->button_down("NextItem")) && arrow_shown(RightBtn1)) RightFn();
  else if ((in->key_down("left") || in->button_down("PreviousItem")) && arrow_shown(LeftBtn1)) LeftFn();
}

void TankSelection::RightFn() {
  // Every battle list has ten entries: the carousel stops at position 9.
  if (countingR < 9) {
    ++countingR;
    ShowPosition(countingR);
  }
  TankSelectionFn();
}

void TankSelection::LeftFn() {
  if (countingR >= 1) {
    // Changed before drawing, because TankSelectionFn reads countingR to decide whether Select may
    // show.
    --countingR;
    ShowPosition(countingR);
  }
  TankSelectionFn();
}

// Draws a position without looking at ownership, so callers follow it with TankSelectionFn.
// Position 3 shows Tank4 and Stats_4 with slot 3's button, price and image; position 0 matches no
// slot, so all buying controls go off.
void TankSelection::ShowPosition(int p) {
  if (p < 0 || p > 9) return;
  // The slot on display: p for 1..8, 9 for position 9, none at position 0.
  const int slot = p;
  auto tank = tanks();
  for (int i = 0; i < 10; ++i) set(tank[static_cast<size_t>(i)], i == p);
  set(&LeftBtn1, p != 0);
  set(&RightBtn1, p != 9);
  auto labels = price_labels();
  // Position 0 has no slot, and slot - 1 would index before the start of the list.
  if (slot >= 1)
    if (Label* l = labels[static_cast<size_t>(slot - 1)]->get()) l->text = std::to_string(price(slot));
  for (int n = 1; n <= 10; ++n) show_label(labels[static_cast<size_t>(n - 1)], n == slot);
  auto buy = buy_buttons();
  for (int n = 1; n <= 10; ++n) set(buy[static_cast<size_t>(n - 1)], n == slot);
  set(&SelectBtn, p == 0);
  auto panels = stats();
  for (int i = 0; i < 10; ++i) set(panels[static_cast<size_t>(i)], i == p);
  auto images = price_images();
  for (int n = 1; n <= 10; ++n) set(images[static_cast<size_t>(n - 1)], n == slot);
}

void TankSelection::TankSelectionFn() {
  PrefStore& store = prefs(world());
  auto buy = buy_buttons();
  auto labels = price_labels();
  auto images = price_images();
  for (int n = 1; n <= 10; ++n) {
    // Slots that are not owned are left as they are; showing the current one is ShowPosition's
    // work.
    if (store.get_int(keys::TankPurchase[static_cast<size_t>(n - 1)]) != 1) continue;
    set(buy[static_cast<size_t>(n - 1)], false);
    show_label(labels[static_cast<size_t>(n - 1)], false);
    set(images[static_cast<size_t>(n - 1)], false);
  }
  // Select only a tank the player owns: one bought slot must not open all ten.
  set(&SelectBtn, owned(store, countingR));
  CashCounter();
}

void TankSelection::CashCounter() {
  // Records the version being shown, so on_frame and on_activate do not rewrite the labels until
  // the cash changes again.
  cash_shown_ = progress::cash_version();
  PrefStore& store = prefs(world());
  for (long long i = 0; i < static_cast<long long>(TotalCash.size()); ++i)
    if (Label* l = TotalCash[i].get()) l->text = std::to_string(store.get_int(keys::KillPrice));
}

// Checks ownership, then cash, then commits. Whatever the outcome, the final TankSelectionFn reads
// the store again, so the buttons follow what it holds rather than what was attempted.
void TankSelection::Buy(int slot) {
  if (slot < 1 || slot > 10) return;
  PrefStore& store = prefs(world());
  const char* key = keys::TankPurchase[static_cast<size_t>(slot - 1)];
  if (store.get_int(key) == 1) {
    TankSelectionFn();  // already owned: nothing to pay
    return;
  }
  int cash = store.get_int(keys::KillPrice);
  // Keeps the balance as read for the shortfall message, as try_spend is handed the other
  // variable.
  const int before = cash;
  if (progress::try_spend(cash, price(slot))) {
    // Both keys in one commit, checked again against what the file holds then; a failed commit
    // leaves both as they were (and logs why), a busy file keeps the purchase pending.
    auto saved = progress::save(store, progress::purchase(key, price(slot)));
    // A pending purchase counts as made and plays the sound too; other outcomes stay silent.
    if (saved == PrefStore::Saved::Stored || saved == PrefStore::Saved::Pending)
      if (SoundSource* s = PurchaseSound.get()) s->play();
  } else {
    set(&NoCash, true);
    // A second refusal shows the notice for its own full 2 s.
    cancel_calls("nocash");
    call_later("nocash", 2);
    log_info("no");
    if (Label* l = NotEnoughCash.get()) {
      // A negative balance counts as 0. With a price of 3000, cash of 2500 gives 500 missing and
      // cash of -200 gives 3000. A result of 0 or less means cash was not the obstacle, so the
      // other text is used.
      long long missing = static_cast<long long>(price(slot)) - std::max(before, 0);
      l->text = missing > 0 ? "Not enough cash: " + std::to_string(missing) + " more needed" : "This tank cannot be bought";
    }
  }
  TankSelectionFn();
}

void TankSelection::nocash() { set(&NoCash, false); }

}  // namespace tf
