#pragma once
// The sorting layers and tags the game's code tests by name. Scene files spell the same names;
// keeping the code's copies in one place means a rename is one line here plus the scenes.

namespace GameLayers {
inline constexpr const char* kPlatformDefault = "Default";  // the platform's layer, behind the game's own
inline constexpr const char* kDefault = "Default_Layer";
inline constexpr const char* kDrag = "Drag_Layer";
inline constexpr const char* kCharacter = "Character_Layer";
inline constexpr const char* kUi = "UI_Layer";
}  // namespace GameLayers

namespace Tags {
inline constexpr const char* kCharacter = "Character";
inline constexpr const char* kGround = "Ground";
inline constexpr const char* kMop = "mop";
inline constexpr const char* kViper = "viper";
inline constexpr const char* kTrash = "trash";
inline constexpr const char* kHandObject = "handObject";
inline constexpr const char* kLock = "lock";
inline constexpr const char* kRefillButton = "refillButton";
inline constexpr const char* kPracticalButton = "practicalButton";
inline constexpr const char* kDropDownButton = "DropDownButton";
// The car park: the free bay's trigger, and what the car must not knock.
inline constexpr const char* kParkingSpot = "parkingSpot";
inline constexpr const char* kObstacle = "obstacle";
inline constexpr const char* kLiquid = "liquid";              // a glass that can be filled and drunk
inline constexpr const char* kCan = "can";                    // drunk, not eaten
inline constexpr const char* kFridgeObject = "fridgeObject";  // a fridge shelf holding its stock
inline constexpr const char* kBird = "bird";  // the bird shooter's targets
}  // namespace Tags
