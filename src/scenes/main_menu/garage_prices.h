#pragma once
// What each garage tank costs, by tank (0..9; tank 0 is owned from the start and costs nothing).
// Buy slot p (1..9) sells tank p. Slot 10 sells nothing the carousel shows; it is priced as the
// last tank. Prices rise with each tank's strength (armour, speed and firepower together, as the
// garage's stats show them), not with its place in the carousel; the second tank is within
// reach of a first win (three kills).
#include <array>

namespace tf {

//                                                  Scout Ranger Viper Bulwark Falcon Warden Tempest Goliath Phantom Titan
inline constexpr std::array<int, 10> kTankPrices = {0,    3000,  2000, 6000,   2500,  20000, 5000,   12000,  8000,   35000};

// The price of buy slot 1..10.
inline constexpr int garage_slot_price(int slot) { return kTankPrices[static_cast<size_t>(slot >= 10 ? 9 : slot)]; }

}  // namespace tf
