// The progress state: everything that outlives one screen.
//
// These are process-wide globals that the screens and the puzzle scenes read
// and write directly; they are defined once (app/progress.cpp), start with
// the values below when the program loads and are never freed. Three kinds
// of stored-settings keys keep the balance, the owned categories and the
// unlocked levels across restarts:
//   "CoinScore"  integer  the coin balance
//   ownership    boolean  category k owned (read back as int 1)
//   level key    boolean  level 2 .. 10 of a category unlocked; level 1 has none
// (the key patterns are in app/categories.h).
//
// The store pointers all refer to the engine's one settings object. The
// category and level selection builds record them (and flush the store) right
// before their first use; every later writer goes through them. A writer
// reached before its pointer was recorded (a screen opened directly, as tests
// do) falls back to that same store instead of dereferencing null.
#pragma once

#include <string>

#include "app/categories.h"

namespace engine {
class UserDefault;
class Json;
}  // namespace engine

/// The live coin balance, mirrored to "CoinScore".
extern int RuntimeAddCoinValue;
/// Stars (1 .. 3) of the last rated move; 0 until the first one; never reset.
extern int starManage;
/// 1 while the leave-the-puzzle popup is open.
extern int open_check;
/// Entries 1 .. 6 one-hot for the selected category; entry 0 unused.
extern int TEmpCategoryIdentity[7];
/// Entry k is 1 when category k is owned; entry 0 unused.
extern int LevelNumInLvlScr[7];
/// Entries 1 .. 10: the open levels of the selected category.
extern bool IsLevelOpen[50];

/// The store through which "CoinScore" is written.
extern engine::UserDefault* UserDCoinManage;
/// Entries 1 .. 6: the store of the ownership keys.
extern engine::UserDefault* OpenLevelInLevel[7];
/// Entries 2 .. 10: the store of the per-level keys.
extern engine::UserDefault* Level_[50];

/// The device frame height in pixels, recorded at launch; the divisor of the
/// banner squeeze.
extern float Device_Resosultion_Height;

/// The level global of category k (1 .. 6), or nullptr for any other k.
int* levelGlobal(int category);
/// The selected category (the first entry of TEmpCategoryIdentity that is 1),
/// or 0 when none is selected yet.
int selectedCategory();
/// Makes TEmpCategoryIdentity one-hot for k.
void selectCategory(int category);

/// Coins a category costs: 0, 300, 500, 500, 800, 800 (0 outside 1 .. 6).
int CategoryPrice(int category);
/// The level-completed reward: 100, 150, 200 coins for 1, 2, 3 stars, else 0.
int starReward(int stars);

/// Adds `coins` to RuntimeAddCoinValue, stopping at the largest int.
void creditCoins(int coins);
/// Takes `coins` from RuntimeAddCoinValue. The balance may go below zero (a
/// payment still under way when the next one is checked), stopping at the
/// smallest int.
void debitCoins(int coins);

/// kOwnershipKeyPattern of k.
std::string ownershipKey(int category);
/// The category's level key pattern filled with `level`; empty for a
/// category outside 1 .. 6.
std::string levelKey(int category, int level);

/// The category-selection load: ownership keys into LevelNumInLvlScr, then
/// the first-run rule (until category 1 was opened once the balance is reset
/// to 201 and stored), then the balance from "CoinScore".
void loadOwnershipAndBalance();
/// Applied by loadOwnershipAndBalance(); the starting balance of a new player.
inline constexpr int kFirstRunCoins = 201;
/// The level-selection load: IsLevelOpen[1] := true, [2..10] from the keys of
/// the selected category.
void loadOpenLevels();
/// Writes "CoinScore" := RuntimeAddCoinValue (no flush).
void storeCoinScore();
/// Stores category k's ownership key as true and marks it owned in memory.
void storeOwnership(int category);
/// Stores the level key of `level` of `category` as true.
void storeLevelUnlocked(int category, int level);

/// Every progress global under its own name, for the dump.
void describeProgressGlobals(engine::Json& globals);
/// Puts every global back to its value at load (tests start from a clean
/// process state this way).
void resetProgressGlobals();
