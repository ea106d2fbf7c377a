#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/backends/null/input_null.h"
#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/progress_steps.h"
#include "game/menus/kept_tank.h"
#include "game/menus/purchase_confirm.h"
#include "game/menus/tank_selection.h"

namespace tf::testing {

// A garage of plain objects; buy slot n costs n x 100.
class GarageTest : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    TankSelection::countingR = 5;  // left over from an earlier visit
  }
  SceneObject* make(const std::string& name, bool active) {
    SceneObject* o = world->create_object(name);
    o->set_active(active);
    return o;
  }
  TankSelection* build(bool start = true) {
    g = make("Garage", true)->add_component<TankSelection>();
    for (int i = 0; i < 10; ++i) {
      std::string n = std::to_string(i + 1);
      *tank(i) = make("Tank" + n, i == 0);
      *stats(i) = make("Stats_" + n, i == 0);
      *buy(i + 1) = make("BuyTank" + n + "Btn", false);
      *image(i + 1) = make("PriceImage" + n, false);
      Label* l = make("t" + n, true)->add_component<Label>();
      l->set_enabled(false);
      *label(i + 1) = l;
    }
    g->RightBtn1 = make("RightBtn1", true);
    g->LeftBtn1 = make("LeftBtn1", true);
    g->SelectBtn = make("SelectBtn", true);
    g->NoCash = make("NoCash", false);
    g->NotEnoughCash = make("NotEnoughCash", true)->add_component<Label>();
    for (int i = 0; i < 2; ++i) g->TotalCash.push_back(Ref<Label>(make("Cash" + std::to_string(i), true)->add_component<Label>()));
    auto prices = g->prices();
    for (int n = 1; n <= 10; ++n) *prices[static_cast<size_t>(n - 1)] = n * 100;
    if (start) step();
    return g;
  }
  // Position i's tank and stats card; buy slot n's button, price image and price label.
  Ref<SceneObject>* tank(int i) { return g->tanks()[static_cast<size_t>(i)]; }
  Ref<SceneObject>* stats(int i) { return g->stats()[static_cast<size_t>(i)]; }
  Ref<SceneObject>* buy(int n) { return g->buy_buttons()[static_cast<size_t>(n - 1)]; }
  Ref<SceneObject>* image(int n) { return g->price_images()[static_cast<size_t>(n - 1)]; }
  Ref<Label>* label(int n) { return g->price_labels()[static_cast<size_t>(n - 1)]; }
  PrefStore& store() { return prefs(*world); }
  void go_to(int p) {
    while (TankSelection::countingR < p) g->RightFn();
    while (TankSelection::countingR > p) g->LeftFn();
  }
  TankSelection* g = nullptr;
};

TEST_F(GarageTest, StartUpShowsTheFirstTankAndTheCash) {
  // The cash is stored before build() because the labels are compared right after start-up; both
  // must show it.
  store().set_int(keys::KillPrice, 750);
  build();
  EXPECT_EQ(TankSelection::countingR, 0);
  EXPECT_EQ(TankSelection::instance.get(), g);
  EXPECT_TRUE((*tank(0))->active_self());
  EXPECT_FALSE(g->LeftBtn1->active_self());
  EXPECT_TRUE(g->SelectBtn->active_self());
  for (long long i = 0; i < 2; ++i) EXPECT_EQ(g->TotalCash[i]->text, "750");
}

// The display of every position: one tank and one stats card, the arrows at the ends, the buy
// button, image and shown price of the slot (none at position 0), and select at position 0.
TEST_F(GarageTest, DisplayTableForEveryPosition) {
  build();
  // Walks up to 9 and back to 0, so each position is entered from both sides where it has two, and
  // anything left on by the previous position shows up.
  for (int p : {1, 2, 3, 4, 5, 6, 7, 8, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}) {
    go_to(p);
    ASSERT_EQ(TankSelection::countingR, p);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ((*tank(i))->active_self(), i == p) << "position " << p << " tank " << i;
      EXPECT_EQ((*stats(i))->active_self(), i == p) << "position " << p << " stats " << i;
    }
    for (int n = 1; n <= 10; ++n) {
      // n starts at 1, so at position 0 this expects no slot at all to be on, and slot 10 is
      // expected off throughout.
      EXPECT_EQ((*buy(n))->active_self(), n == p) << "position " << p << " buy " << n;
      EXPECT_EQ((*image(n))->active_self(), n == p) << "position " << p << " image " << n;
      EXPECT_EQ((*label(n))->enabled(), n == p) << "position " << p << " label " << n;
    }
    if (p > 0) {
      EXPECT_EQ((*label(p))->text, std::to_string(p * 100));
    }
    EXPECT_EQ(g->LeftBtn1->active_self(), p != 0);
    EXPECT_EQ(g->RightBtn1->active_self(), p != 9);
    EXPECT_EQ(g->SelectBtn->active_self(), p == 0) << "nothing bought: select only on the first tank";
  }
}

TEST_F(GarageTest, ArrowsStopAtTheEnds) {
  build();
  g->LeftFn();
  EXPECT_EQ(TankSelection::countingR, 0);
  go_to(9);
  // Two presses beyond the end: a counter that ran on would now stand at 11.
  g->RightFn();
  g->RightFn();
  EXPECT_EQ(TankSelection::countingR, 9);
  EXPECT_TRUE(g->Tank10->active_self());
}

// Owned slots lose their buy button, price and image; select shows exactly on owned tanks.
TEST_F(GarageTest, OwnershipOverlay) {
  // Only the value 1 counts as owned. Slot 5 holds 2 and stays for sale, and owning slot 10 does
  // not bring up select at position 9.
  store().write_all({{keys::TankPurchase3, 1}, {keys::TankPurchase10, 1}, {keys::TankPurchase5, 2}});
  build();
  for (int p = 0; p <= 9; ++p) {
    go_to(p);
    bool owned = p == 0 || p == 3;
    EXPECT_EQ(g->SelectBtn->active_self(), owned) << p;
    if (p > 0) {
      EXPECT_EQ((*buy(p))->active_self(), !owned) << p;
      EXPECT_EQ((*image(p))->active_self(), !owned) << p;
      EXPECT_EQ((*label(p))->enabled(), !owned) << p;
    }
  }
  EXPECT_FALSE((*buy(10))->active_self());
  EXPECT_FALSE((*label(10))->enabled());
}

TEST_F(GarageTest, Buying) {
  struct Case {
    int slot, cash, owned_before;
    int cash_after;
    bool owned_after, refused;
  } cases[] = {
      {3, 1000, 0, 700, true, false},  // enough
      {4, 400, 0, 0, true, false},     // exactly enough
      {5, 499, 0, 499, false, true},   // one short
      {2, 50, 1, 50, true, false},     // owned already: nothing charged, no notice
      {10, 5000, 0, 4000, true, false},  // the slot no position shows
      {6, -20, 0, -20, false, true},   // a tampered negative cash buys nothing
  };
  for (const Case& c : cases) {
    const char* key = keys::TankPurchase[static_cast<size_t>(c.slot - 1)];
    // The world and its store live through all the rows, so each row writes both of its keys
    // before building a new garage.
    store().write_all({{keys::KillPrice, c.cash}, {key, c.owned_before}});
    build();
    // Slot 10 cannot be reached by the arrows, so its purchase is made from position 0 by calling
    // Buy directly.
    go_to(c.slot == 10 ? 0 : c.slot);
    // Marks the log after start-up and the walk to the slot, so the check below concerns the
    // purchase alone.
    mark_log();
    g->Buy(c.slot);
    EXPECT_EQ(store().get_int(keys::KillPrice), c.cash_after) << "slot " << c.slot;
    EXPECT_EQ(store().get_int(key) == 1, c.owned_after) << "slot " << c.slot;
    EXPECT_EQ(g->NoCash->active_self(), c.refused) << "slot " << c.slot;
    EXPECT_EQ(log_has("no"), c.refused) << "slot " << c.slot;
    EXPECT_EQ(g->TotalCash[1]->text, std::to_string(c.cash_after));
    // Slot 10 is bought from position 0, where select is on whatever was bought, so the check
    // would prove nothing there.
    if (c.slot < 10) {
      EXPECT_EQ(g->SelectBtn->active_self(), c.owned_after) << "slot " << c.slot;
    }
    // Removes the garage component with its object, and the step lets that finish before the next
    // row builds. The row's tanks, buttons and labels stay in the world unused.
    world->destroy(&g->object());
    step();
  }
}

// A credit or debit made elsewhere through the cash path reaches the garage's cash labels by
// itself: a shown garage's at its next frame, a hidden garage's as soon as it shows again.
TEST_F(GarageTest, CashLabelsFollowTheCashPath) {
  store().set_int(keys::KillPrice, 500);
  build();
  struct Change {
    const char* what;
    PrefChange change;
    bool hidden;
    int expected;
  } changes[] = {
      {"a win's pay", progress::win_credit(3000, 0), false, 3500},
      {"a reward while the garage is hidden", progress::reward_credit(100), true, 3600},
      {"a purchase", progress::purchase(keys::TankPurchase[5], 600), false, 3000},
  };
  for (const Change& c : changes) {
    if (c.hidden) g->object().set_active(false);
    progress::save(store(), c.change);
    if (c.hidden) g->object().set_active(true);
    else step();
    for (long long i = 0; i < 2; ++i) EXPECT_EQ(g->TotalCash[i]->text, std::to_string(c.expected)) << c.what;
  }
}

// A purchase asks first: the question names the tank, its price and the cash left, and nothing is
// paid until BUY; CANCEL pays nothing. A purchase the cash does not cover is refused at once, and
// an owned tank is not asked about.
TEST_F(GarageTest, APurchaseAsksBeforeTheBuyHandlerRuns) {
  store().set_int(keys::KillPrice, 1000);
  build();
  SceneObject* dialog = make("PurchaseConfirm", false);
  auto* confirm = dialog->add_component<PurchaseConfirm>();
  confirm->garage = g;
  confirm->Question = make("Question", true)->add_component<Label>();
  confirm->Detail = make("Detail", true)->add_component<Label>();
  confirm->Ask(3);
  EXPECT_TRUE(dialog->active_self());
  EXPECT_EQ(confirm->Question->text, "BUY BULWARK?");
  EXPECT_EQ(confirm->Detail->text, "Price 300   \xC2\xB7   cash left 700");
  EXPECT_EQ(store().get_int(keys::KillPrice), 1000) << "nothing paid before the answer";
  confirm->Cancel();
  EXPECT_FALSE(dialog->active_self());
  EXPECT_EQ(store().get_int(keys::TankPurchase[2]), 0);
  confirm->Confirm();
  EXPECT_EQ(store().get_int(keys::KillPrice), 1000) << "a BUY after CANCEL buys nothing";
  confirm->Ask(3);
  confirm->Confirm();
  EXPECT_FALSE(dialog->active_self());
  EXPECT_EQ(store().get_int(keys::KillPrice), 700);
  EXPECT_EQ(store().get_int(keys::TankPurchase[2]), 1);
  confirm->Ask(3);
  EXPECT_FALSE(dialog->active_self()) << "an owned tank is not asked about";
  EXPECT_EQ(store().get_int(keys::KillPrice), 700);
  confirm->Ask(8);
  EXPECT_FALSE(dialog->active_self()) << "a purchase the cash does not cover is refused at once";
  EXPECT_TRUE(g->NoCash->active_self());
  EXPECT_EQ(g->NotEnoughCash->text, "Not enough cash: 100 more needed");
  confirm->Ask(7);  // exactly the cash there is
  EXPECT_EQ(confirm->Detail->text, "Price 700   \xC2\xB7   cash left 0");
  // Hidden with the garage, the question is called off: it shows no more and buys nothing.
  dialog->set_active(false);
  dialog->set_active(true);
  step();
  EXPECT_FALSE(dialog->active_self());
  confirm->Confirm();
  EXPECT_EQ(store().get_int(keys::KillPrice), 700);
}

TEST_F(GarageTest, NoCashShowsTwoSecondsFromTheLastRefusal) {
  store().set_int(keys::KillPrice, 0);
  build();
  go_to(7);
  g->BuyTank7Fn();
  // The notice gives the shortfall: price 700 less cash 0.
  EXPECT_EQ(g->NotEnoughCash->text, "Not enough cash: 700 more needed");
  // The second refusal comes at 1.5 s. At 2.5 s the notice must still show, though a timer running
  // from the first would have ended at 2 s; at 3.6 s, 2.1 s after the second, it must be gone.
  step_seconds(1.5);
  g->BuyTank7Fn();
  step_seconds(1);
  EXPECT_TRUE(g->NoCash->active_self()) << "the second refusal restarts the 2 s";
  step_seconds(1.1);
  EXPECT_FALSE(g->NoCash->active_self());
}

TEST_F(GarageTest, KeysAndShouldersTurnTheCarousel) {
  auto* input = world->add_module(std::make_unique<InputModule>(std::make_unique<NullInput>()));
  build();
  // The rows build on each other: left at 0 stays at 0, right goes to 1, NextItem to 2 and
  // PreviousItem back to 1.
  struct Press {
    const char* what;
    bool key;
    int expected;
  } presses[] = {{"left", true, 0}, {"right", true, 1}, {"NextItem", false, 2}, {"PreviousItem", false, 1}};
  for (const Press& p : presses) {
    if (p.key) input->push_key(p.what, true);
    else input->push_button(p.what, true);
    step();
    // Each press is released and stepped before the check, so a release that also moved the
    // carousel would be caught and the next press starts from an idle input.
    if (p.key) input->push_key(p.what, false);
    else input->push_button(p.what, false);
    step();
    EXPECT_EQ(TankSelection::countingR, p.expected) << p.what;
  }
}

TEST_F(GarageTest, InstanceIsEmptyOnceTheGarageIsGone) {
  build();
  EXPECT_EQ(TankSelection::instance.get(), g);
  // `g` dangles once the object is gone, so only the static instance is looked at until build()
  // sets `g` again.
  world->destroy(&g->object());
  step();
  EXPECT_EQ(TankSelection::instance.get(), nullptr);
  build(false);
  EXPECT_EQ(TankSelection::instance.get(), nullptr) << "not set before the new garage starts";
  step();
  EXPECT_EQ(TankSelection::instance.get(), g);
}

// A purchase is one commit of both keys: when the ownership write fails inside the commit, the
// cash stays too, on disk and in memory.
class GaragePurchaseFile : public GarageTest {
 protected:
  void SetUp() override {
    GarageTest::SetUp();
    // Added after the base SetUp, which makes the world. From here store() works on a database
    // file in `dir`, which a second connection can read.
    world->add_module(std::make_unique<PrefsModule>(PrefStore::open(dir.str())));
  }
  std::string file() const { return dir.str() + "/" + PrefStore::kFileName; }
  TestDir dir;
};

TEST_F(GaragePurchaseFile, BothKeysInOneCommitOrNeither) {
  store().set_int(keys::KillPrice, 1000);
  build();
  go_to(2);
  {
    RawDb raw(file());
    // The ownership key cannot be written: the cash written before it in the same transaction
    // must be rolled back with it.
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'TankPurchase2' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              "");
    mark_log();
    g->BuyTank2Fn();
    EXPECT_EQ(log_count(LogLevel::Error), 1u);
    EXPECT_EQ(store().get_int(keys::KillPrice), 1000);
    EXPECT_EQ(store().get_int(keys::TankPurchase2), 0);
    EXPECT_EQ(raw.value("KillPrice"), "1000");
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs WHERE key = 'TankPurchase2'"), "0");
    EXPECT_TRUE((*buy(2))->active_self()) << "still for sale";
    ASSERT_EQ(raw.exec("DROP TRIGGER refuse"), "");
  }
  g->BuyTank2Fn();
  RawDb raw(file());
  EXPECT_EQ(raw.value("KillPrice"), "800");
  EXPECT_EQ(raw.value("TankPurchase2"), "1");
}

// Another process holds the store's write lock past the (here short) busy timeout while the
// player buys, and spends the cash itself before letting go: the purchase shows as made while it
// is pending, then is dropped with a warning and the tank is for sale again.
TEST_F(GarageTest, APurchaseKeptPendingIsDroppedWhenTheCashNoLongerCoversIt) {
  TestDir dir;
  PrefStoreOptions quick;
  quick.busy_timeout_ms = 20;
  quick.retry_timeout_ms = 5;
  quick.retry_every_ms = 0;
  world->add_module(std::make_unique<PrefsModule>(PrefStore::open(dir.str(), quick)));
  store().set_int(keys::KillPrice, 1000);
  build();
  go_to(2);
  LockHolder other(dir.file(PrefStore::kFileName), "UPDATE prefs SET value = 100 WHERE key = 'KillPrice'");
  ASSERT_TRUE(other.holding());
  g->BuyTank2Fn();
  EXPECT_TRUE(store().pending(keys::TankPurchase2));
  EXPECT_FALSE((*buy(2))->active_self());
  EXPECT_EQ(g->TotalCash[0]->text, "800");
  ASSERT_TRUE(other.release());
  mark_log();
  step(2);  // tried again at the end of a frame, shown from the next
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_has("dropped a purchase (TankPurchase2) kept from earlier"));
  EXPECT_TRUE((*buy(2))->active_self()) << "for sale again";
  EXPECT_EQ(g->TotalCash[0]->text, "100");
  EXPECT_EQ(RawDb(dir.file(PrefStore::kFileName)).value(keys::TankPurchase2), "");
}

// The tank last taken into battle ("LastTank"): the garage turns to it after its start-up
// through its own arrows, when the player owns it; anything else gives the first tank.
struct KeptCase {
  const char* what;
  bool text;
  int kept;
  bool owned;
  int want;
  bool warns;
  friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.what; }
};

class KeptTank : public GarageTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(KeptTank, StartUpTurnsToTheKeptTankWhenItIsOwned) {
  const KeptCase& c = GetParam();
  store().set_int(keys::TankPurchase[3], c.owned ? 1 : 0);
  if (c.text) store().set_string(kLastTankKey, "four");
  else store().set_int(kLastTankKey, c.kept);
  mark_log();
  build();
  EXPECT_EQ(TankSelection::countingR, c.want);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(tank(i)->get()->active_self(), i == c.want) << i;
  EXPECT_EQ(log_count(LogLevel::Warning) > 0, c.warns);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptTank,
                         ::testing::Values(KeptCase{"owned", false, 4, true, 4, false},
                                           KeptCase{"not_owned", false, 4, false, 0, false},
                                           KeptCase{"out_of_range", false, 42, true, 0, true},
                                           KeptCase{"negative", false, -3, true, 0, true},
                                           KeptCase{"text", true, 0, true, 0, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace tf::testing
