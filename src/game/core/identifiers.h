#pragma once
// The fixed texts the code and the scenes share: preference keys, tags, compared object names,
// scene indices and names, and animation-controller parameter names. Every reader and writer
// goes through these constants so a typo cannot split one value into two.
#include <array>

namespace tf {

// Preference store keys. A missing integer reads 0, a missing string reads "".
namespace keys {
// Level to play, 0..10 (the label shows it plus 1).
inline constexpr const char* CurrentLevels = "CurrentLevels";
// Highest level index the player may choose; level 0 is always open. At most 11.
inline constexpr const char* UnlockLevels = "UnlockLevels";
// The player's cash.
inline constexpr const char* KillPrice = "KillPrice";
// 1 once garage buy slot N (1..10) has been bought.
inline constexpr const char* TankPurchase1 = "TankPurchase1";
inline constexpr const char* TankPurchase2 = "TankPurchase2";
inline constexpr const char* TankPurchase3 = "TankPurchase3";
inline constexpr const char* TankPurchase4 = "TankPurchase4";
inline constexpr const char* TankPurchase5 = "TankPurchase5";
inline constexpr const char* TankPurchase6 = "TankPurchase6";
inline constexpr const char* TankPurchase7 = "TankPurchase7";
inline constexpr const char* TankPurchase8 = "TankPurchase8";
inline constexpr const char* TankPurchase9 = "TankPurchase9";
inline constexpr const char* TankPurchase10 = "TankPurchase10";
// The ten buy-slot keys in slot order: TankPurchase[0] is slot 1.
inline constexpr std::array<const char*, 10> TankPurchase = {
    TankPurchase1, TankPurchase2, TankPurchase3, TankPurchase4, TankPurchase5,
    TankPurchase6, TankPurchase7, TankPurchase8, TankPurchase9, TankPurchase10};
// Chosen avatar index, 0..9.
inline constexpr const char* PlayerSet = "PlayerSet";
// Chosen flag index, 0..9.
inline constexpr const char* FlagSet = "FlagSet";
// Commander name (string).
inline constexpr const char* playerName = "playerName";
// 1 once the profile panel was confirmed.
inline constexpr const char* PlayerSelectionPanelCheck = "PlayerSelectionPanelCheck";
// Music switch: 0 on, 1 off.
inline constexpr const char* Sound = "Sound";
// Interface-sound switch: 0 on, 1 off.
inline constexpr const char* Click = "Click";
}  // namespace keys

// Tags compared by the code.
namespace tags {
// The player's tank and its colliders.
inline constexpr const char* Player = "Player";
// Every damageable enemy; the default target tag of weapons.
inline constexpr const char* Enemy = "Enemy";
// Enemy projectiles that hurt the player.
inline constexpr const char* newBullet = "newBullet";
// The health-box pickup.
inline constexpr const char* Healthbox = "Healthbox";
// The scene's main camera.
inline constexpr const char* MainCamera = "MainCamera";
}  // namespace tags

// Scene object names the code compares (an object's own name or its parent's).
namespace object_names {
inline constexpr const char* BlackTrack = "Black Track";
inline constexpr const char* ThunderTrack = "Thunder Track";
inline constexpr const char* GreenTank = "GreenTank";
inline constexpr const char* WarTank = "WarTank";
inline constexpr const char* GrayTank = "GrayTank";
inline constexpr const char* BaseTank = "BaseTank";
inline constexpr const char* Soldier01 = "Soldier01";
inline constexpr const char* Airplane = "Airplane";
inline constexpr const char* Turret = "Turret";
inline constexpr const char* Jet = "Jet";
inline constexpr const char* Blaster = "Blaster";
inline constexpr const char* van = "van";
inline constexpr const char* MixTank = "MixTank";
inline constexpr const char* Shank = "Shank";
inline constexpr const char* Reban = "Reban";
}  // namespace object_names

// Scenes by index and name.
namespace scenes {
// The loader scene; it carries the ad orchestrator.
inline constexpr int kLoaderIndex = 0;
// The main menu scene and the name it is loaded and compared by.
inline constexpr int kMainMenuIndex = 1;
inline constexpr const char* kMainMenuName = "MainMenu";
// The battle scene.
inline constexpr int kBattleIndex = 2;
inline constexpr const char* kBattleName = "Battle";
// The scene the tower buy menu loads by name.
inline constexpr const char* kTowerMenuName = "Menu";
}  // namespace scenes

// Integer parameters of animation controllers set by the code.
namespace anim_params {
// Tyre smoke: 1 driving, 0 stopped.
inline constexpr const char* TSmoke4 = "TSmoke4";
// Hatch: 1 driving, 0 stopped.
inline constexpr const char* tankUP = "tankUP";
// Menu camera position: 1 or 2.
inline constexpr const char* CamPos = "CamPos";
// Soldier: 1 while the player is in range, 2 when the player leaves.
inline constexpr const char* pa = "pa";
// Intro caption panels.
inline constexpr const char* panmov = "panmov";
}  // namespace anim_params

}  // namespace tf
