// The progress rules that need no screen: prices, rewards, key names and the
// loads from the stored settings.
#include "app/progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/services/settings.h"

namespace {

// Indexes 0 and 7 lie just outside the six categories and cost 0, but so does category 1, so a
// price of 0 alone does not tell a free category from a bad index.
TEST(ProgressRules, PricesRewardsAndKeyNames) {
    const int prices[] = {0, 0, 300, 500, 500, 800, 800, 0};
    for (int k = 0; k <= 7; ++k) EXPECT_EQ(CategoryPrice(k), prices[k]) << k;
    // One to three stars pay out. The values around that range, 0, 4 and the -1 below, pay
    // nothing.
    const int rewards[] = {0, 100, 150, 200, 0};
    for (int stars = 0; stars <= 4; ++stars) EXPECT_EQ(starReward(stars), rewards[stars]);
    EXPECT_EQ(starReward(-1), 0);

    EXPECT_EQ(ownershipKey(3), "LevelNumber3");
    // Entry 0 is a filler so that keys[k] belongs to category k. The spellings must match letter
    // for letter, because a key spelled differently names a different stored setting.
    const char* keys[] = {"",           "Cartoonlevel7", "Flowerlevel7",  "Aquiriumlevel7",
                          "Foodlevel7", "Naturelevel7",  "Graffitilevel7"};
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(levelKey(k, 7), keys[k]);
    EXPECT_EQ(levelKey(0, 7), "");
    EXPECT_EQ(levelKey(7, 7), "");
    EXPECT_EQ(levelKey(1, 10), "Cartoonlevel10");
}

TEST(ProgressRules, CreditsStopAtTheLargestBalanceDebitsAtTheSmallest) {
    // Each row credits first and then debits, and the order shows at the limits: INT_MAX + 200
    // stops at INT_MAX, and the debit of 100 then leaves INT_MAX - 100. In the last row -5 -
    // INT_MAX would lie 4 below INT_MIN, so it stops at INT_MIN.
    const struct {
        int balance;
        int credit;
        int debit;
        int after;
    } cases[] = {
        {201, 150, 0, 351},
        {201, 0, 300, -99},  // a payment under way may take the balance below zero
        {INT_MAX, 200, 0, INT_MAX},
        {INT_MAX - 10, 100, 0, INT_MAX},
        {INT_MAX, 200, 100, INT_MAX - 100},
        {INT_MIN, 0, 100, INT_MIN},
        {INT_MIN + 50, 0, 100, INT_MIN},
        {INT_MIN, 100, 0, INT_MIN + 100},
        {-5, 0, INT_MAX, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " +" << c.credit << " -" << c.debit);
        RuntimeAddCoinValue = c.balance;
        creditCoins(c.credit);
        debitCoins(c.debit);
        EXPECT_EQ(RuntimeAddCoinValue, c.after);
    }
    // The balance is a global that outlives this test, so the last row's value is cleared for
    // whatever runs next.
    resetProgressGlobals();
}

class ProgressStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the directory, so tests of this fixture running at the same
        // time do not share a settings file.
        dir_ = std::filesystem::temp_directory_path() /
               ("mosaico-progress-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        // The old settings object goes before the path changes, so the next getInstance() starts
        // from this test's file.
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setPath((dir_ / "settings.db").string());
        resetProgressGlobals();
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        std::filesystem::remove_all(dir_);
        resetProgressGlobals();
    }
    engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

    std::filesystem::path dir_;
};

TEST_F(ProgressStore, FirstRunGivesTheStartingBalanceUntilCartoonIsOwned) {
    loadOwnershipAndBalance();
    EXPECT_EQ(RuntimeAddCoinValue, 201);
    // The default of -1 would show a missing key, so this proves that the load also writes the
    // starting balance back to the store.
    EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), 201);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(LevelNumInLvlScr[k], 0);

    // Coins spent or won before the first opening of cartoon do not count.
    store().setIntegerForKey("CoinScore", 900);
    loadOwnershipAndBalance();
    EXPECT_EQ(RuntimeAddCoinValue, 201);

    storeOwnership(kCartoon);
    store().setIntegerForKey("CoinScore", 900);
    loadOwnershipAndBalance();
    EXPECT_EQ(RuntimeAddCoinValue, 900);
    EXPECT_EQ(LevelNumInLvlScr[1], 1);
}

TEST_F(ProgressStore, OwnershipStoredAsTrueReadsBackAsOne) {
    storeOwnership(kNature);
    EXPECT_EQ(LevelNumInLvlScr[kNature], 1);
    // Clearing the global first means that the 1 expected below can only come from the store.
    LevelNumInLvlScr[kNature] = 0;
    loadOwnershipAndBalance();
    EXPECT_EQ(LevelNumInLvlScr[kNature], 1);
    EXPECT_EQ(LevelNumInLvlScr[kFood], 0);
}

TEST_F(ProgressStore, OpenLevelsFollowTheSelectedCategorysKeysInAnyOrder) {
    storeLevelUnlocked(kFlower, 7);
    storeLevelUnlocked(kFood, 3);
    storeLevelUnlocked(kFlower, 1);   // level 1 has no key
    storeLevelUnlocked(kFlower, 11);  // nor has anything past 10
    // Flower and food keys are both stored by now, so the load has to filter by the selected
    // category: food's level 3 must stay closed here.
    selectCategory(kFlower);
    loadOpenLevels();
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(IsLevelOpen[i], i == 1 || i == 7) << i;
    EXPECT_FALSE(store().getBoolForKey("Flowerlevel1", false));
    EXPECT_FALSE(store().getBoolForKey("Flowerlevel11", false));

    // Both categories share IsLevelOpen, so the second load must also close levels. A flag left
    // over from flower would show level 7 as open in food.
    selectCategory(kFood);
    loadOpenLevels();
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(IsLevelOpen[i], i == 1 || i == 3) << i;
}

}  // namespace
