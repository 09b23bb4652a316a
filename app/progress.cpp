/*
 * Holds the process-wide progress state and moves it between memory and the settings store. The
 * two load functions record the store pointers and read keys into the globals, and the store
 * functions write single keys back through those pointers. Crediting and debiting change memory
 * alone, so storeCoinScore has to follow before the new balance is in the store. A category must
 * be selected before loadOpenLevels, because the selection decides which level keys it reads.
 */
#include "app/progress.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/services/json.h"
#include "engine/services/settings.h"

int CartoonNumber = 1;
int FlowerNumber = 1;
int AquiriumNumber = 1;
int FoodNumber = 1;
int NatureNumber = 1;
int GraffitiNumber = 1;

int RuntimeAddCoinValue = 0;
int starManage = 0;
int open_check = 0;
// Seven entries let the category numbers 1 to 6 serve as indexes directly.
int TEmpCategoryIdentity[7] = {};
int LevelNumInLvlScr[7] = {};
bool IsLevelOpen[50] = {};

engine::UserDefault* UserDCoinManage = nullptr;
engine::UserDefault* OpenLevelInLevel[7] = {};
engine::UserDefault* Level_[50] = {};

float Device_Resosultion_Height = 0;

namespace {

engine::UserDefault& theStore() {
    return *engine::UserDefault::getInstance();
}

// A writer reached before its pointer was recorded uses the one store
// directly: all pointers refer to it anyway.
engine::UserDefault& storeOr(engine::UserDefault* recorded) {
    return recorded ? *recorded : theStore();
}

// A stored balance may be anything a player or a tool wrote, up to the
// largest int: a reward on top of it must not wrap around to a debt.
int saturatedSum(int balance, long long change) {
    // The sum is formed in long long and cut afterwards: 2147483647 + 100 is held as 2147483747,
    // then clamped to 2147483647.
    long long sum = balance + change;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

int* levelGlobal(int category) {
    const Category* row = categoryRow(category);
    return row ? row->levelGlobal : nullptr;
}

int selectedCategory() {
    for (int k = 1; k <= kCategories; ++k) {
        if (TEmpCategoryIdentity[k] == 1) return k;
    }
    return 0;
}

void selectCategory(int category) {
    // Clearing comes first, so a number outside 1 to 6 leaves nothing selected and
    // selectedCategory() then returns 0.
    for (int k = 1; k <= kCategories; ++k) TEmpCategoryIdentity[k] = 0;
    if (isCategory(category)) TEmpCategoryIdentity[category] = 1;
}

int CategoryPrice(int category) {
    const Category* row = categoryRow(category);
    return row ? row->price : 0;
}

int starReward(int stars) {
    if (stars < 1 || stars > 3) return 0;
    // Each star after the first adds 50 coins: 3 stars give 100 + 50 * 2 = 200.
    return 100 + 50 * (stars - 1);
}

std::string ownershipKey(int category) {
    return formatNumbered(kOwnershipKeyPattern, category);
}

std::string levelKey(int category, int level) {
    const Category* row = categoryRow(category);
    return row ? formatNumbered(row->levelKeyPattern, level) : std::string();
}

void loadOwnershipAndBalance() {
    for (int k = 1; k <= kCategories; ++k) {
        OpenLevelInLevel[k] = &theStore();
        OpenLevelInLevel[k]->flush();
        // The entry's present value is passed as the default, so a category without a stored key
        // keeps what memory says about it.
        LevelNumInLvlScr[k] =
            OpenLevelInLevel[k]->getIntegerForKey(ownershipKey(k).c_str(), LevelNumInLvlScr[k]);
    }
    // Until the cartoon category has been opened once, every build gives the
    // starting balance again: a player cannot lose the free start by
    // spending nothing.
    if (LevelNumInLvlScr[1] == 0) {
        RuntimeAddCoinValue = kFirstRunCoins;
        UserDCoinManage = &theStore();
        UserDCoinManage->flush();
        UserDCoinManage->setIntegerForKey("CoinScore", kFirstRunCoins);
    }
    UserDCoinManage = &theStore();
    UserDCoinManage->flush();
    // Runs on both paths: after a first-run reset it reads back the 201 just written, otherwise
    // the saved balance. A stored balance replaces the one in memory, so coins credited but not
    // yet written by storeCoinScore are lost here.
    RuntimeAddCoinValue = UserDCoinManage->getIntegerForKey("CoinScore", RuntimeAddCoinValue);
}

void loadOpenLevels() {
    IsLevelOpen[1] = true;
    const int category = selectedCategory();
    // Without a selection there is no key pattern to fill, and entries 2 to 10 keep their earlier
    // values.
    if (category == 0) return;
    for (int i = 2; i <= kLevelsInCategory; ++i) {
        Level_[i] = &theStore();
        Level_[i]->flush();
        // The default is false rather than the old entry, so levels opened in a previously
        // selected category do not carry over to this one.
        IsLevelOpen[i] = Level_[i]->getBoolForKey(levelKey(category, i).c_str(), false);
    }
}

void creditCoins(int coins) {
    RuntimeAddCoinValue = saturatedSum(RuntimeAddCoinValue, coins);
}

void debitCoins(int coins) {
    // The value is widened before it is negated, because the negative of INT_MIN does not fit in
    // an int.
    RuntimeAddCoinValue = saturatedSum(RuntimeAddCoinValue, -static_cast<long long>(coins));
}

void storeCoinScore() {
    storeOr(UserDCoinManage).setIntegerForKey("CoinScore", RuntimeAddCoinValue);
}

void storeOwnership(int category) {
    if (!isCategory(category)) return;
    storeOr(OpenLevelInLevel[category]).setBoolForKey(ownershipKey(category).c_str(), true);
    // Memory is updated along with the store, so the ownership shows without another load. For
    // category 1 the non-zero entry also ends the first-run reset of the balance.
    LevelNumInLvlScr[category] = 1;
}

void storeLevelUnlocked(int category, int level) {
    // Checked before Level_ is indexed, so a level outside 2 to 10 neither leaves the array nor
    // creates a key.
    if (!isCategory(category) || level < 2 || level > kLevelsInCategory) return;
    storeOr(Level_[level]).setBoolForKey(levelKey(category, level).c_str(), true);
}

void describeProgressGlobals(engine::Json& globals) {
    globals.set("CartoonNumber", CartoonNumber);
    globals.set("FlowerNumber", FlowerNumber);
    globals.set("AquiriumNumber", AquiriumNumber);
    globals.set("FoodNumber", FoodNumber);
    globals.set("NatureNumber", NatureNumber);
    globals.set("GraffitiNumber", GraffitiNumber);
    globals.set("RuntimeAddCoinValue", RuntimeAddCoinValue);
    globals.set("starManage", starManage);
    globals.set("open_check", open_check);
    engine::Json identity = engine::Json::array();
    engine::Json owned = engine::Json::array();
    // Starts at the unused entry 0, so that positions in the dumped arrays equal the category
    // numbers.
    for (int k = 0; k <= kCategories; ++k) {
        identity.push(TEmpCategoryIdentity[k]);
        owned.push(LevelNumInLvlScr[k]);
    }
    globals.set("TEmpCategoryIdentity", std::move(identity));
    globals.set("LevelNumInLvlScr", std::move(owned));
    engine::Json open = engine::Json::array();
    for (int i = 0; i <= kLevelsInCategory; ++i) open.push(IsLevelOpen[i]);
    globals.set("IsLevelOpen", std::move(open));
    globals.set("Device_Resosultion_Height", Device_Resosultion_Height);
}

// Resets memory only; stored keys stay as they are. With the pointers null again, the writers
// reach the store through storeOr until the next load records them.
void resetProgressGlobals() {
    for (int k = 1; k <= kCategories; ++k) *levelGlobal(k) = 1;
    RuntimeAddCoinValue = 0;
    starManage = 0;
    open_check = 0;
    for (int k = 0; k <= kCategories; ++k) {
        TEmpCategoryIdentity[k] = 0;
        LevelNumInLvlScr[k] = 0;
        OpenLevelInLevel[k] = nullptr;
    }
    for (int i = 0; i < 50; ++i) {
        IsLevelOpen[i] = false;
        Level_[i] = nullptr;
    }
    UserDCoinManage = nullptr;
    Device_Resosultion_Height = 0;
}
