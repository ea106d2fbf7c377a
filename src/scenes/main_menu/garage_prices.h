#pragma once
// What each garage tank costs, by tank (0..9; tank 0 is owned from the start and costs nothing).
// Buy slot p (1..9) sells tank p. Slot 10 sells nothing the carousel shows; it is priced as the
// last tank. Prices rise with each tank's strength (armour, speed and firepower with its splash,
// as the garage's stats card shows it), not with its place in the carousel; the cheapest tank
// for sale is within reach of a first win (three kills). By strength the order is Scout, Viper,
// Ranger, Bulwark, Tempest, Phantom, Falcon, Warden, Goliath, Titan.
#include <array>

namespace tf {

//                                                  Scout Ranger Viper Bulwark Falcon Warden Tempest Goliath Phantom Titan
inline constexpr std::array<int, 10> kTankPrices = {0,    3000,  2000, 4000,   8000,  15000, 5000,   20000,  6500,   35000};

// The price of buy slot 1..10.
inline constexpr int garage_slot_price(int slot) { return kTankPrices[static_cast<size_t>(slot >= 10 ? 9 : slot)]; }

}  // namespace tf
