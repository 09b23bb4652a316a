// Category selection: the starting balance, buying and opening categories,
// the input timing and the not-enough-coins popup.
#include "screens/category_selection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/label.h"
#include "screen_fixture.h"

namespace {

using CategorySelection = ScreenTest;

// No key for category 1 is in the store here, since seasonedPlayer() is not called, and that is
// what makes each visit start at 201. The 650 written between visits is the probe: it is
// overwritten while category 1 is unopened and kept once its key has been written.
TEST_F(CategorySelection, NewPlayerGets201CoinsAgainUntilCartoonHasBeenOpened) {
    openCategories();
    EXPECT_EQ(RuntimeAddCoinValue, 201);
    EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), 201);
    EXPECT_EQ(h->find<engine::Label>("coinLabel")->getString(), "201");
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(LevelNumInLvlScr[k], 0) << k;

    // Whatever the store says meanwhile, the next visit resets it.
    store().setIntegerForKey("CoinScore", 650);
    // The key steps back one screen: from category selection to the title here, and from level
    // selection to category selection further down.
    h->key();
    ASSERT_EQ(h->sceneName(), "Main_Screen");
    h->tap(node("playButton"));
    ASSERT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(RuntimeAddCoinValue, 201);
    EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), 201);

    // Opening the free category ends the rule.
    openLevels(1);
    // This is read after openLevels(1), so the key has been written by the time level selection is
    // up. The fixture marks the same key through setBoolForKey, so it must read back as 1 through
    // the integer getter as well.
    EXPECT_EQ(store().getIntegerForKey("LevelNumber1", 0), 1);
    store().setIntegerForKey("CoinScore", 650);
    h->key();
    ASSERT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(RuntimeAddCoinValue, 650);
    EXPECT_EQ(h->find<engine::Label>("coinLabel")->getString(), "650");
}

// The first two pairs of rows sit one coin below and exactly on a price: 299 is refused and 300 is
// accepted for category 2, likewise 799 and 800 for category 5. Category 6 with 1000 coins leaves
// 200, so its price is 800. The owned rows must open without a charge, even with 0 coins.
TEST_F(CategorySelection, PriceBoundariesAndOwnedCategories) {
    const struct {
        int category;
        int coins;
        bool owned;
        bool opens;
        int balanceAfter;
    } cases[] = {
        {2, 299, false, false, 299}, {2, 300, false, true, 0}, {5, 799, false, false, 799},
        {5, 800, false, true, 0},    {3, 500, false, true, 0}, {6, 1000, false, true, 200},
        {2, 0, true, true, 0},       {5, 10, true, true, 10},  {4, 900, true, true, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << ", " << c.coins
                                        << " coins, owned " << c.owned);
        // Running the fixture's own pair by hand gives each row a new harness, an empty store and
        // cleared counters. Without it the interstitial count would add up: the second row leaves
        // 1 and the fourth would then find 2. The calls stay balanced with the SetUp before the
        // body and the TearDown after it.
        TearDown();
        SetUp();
        seasonedPlayer(c.coins);
        // Ownership has to be in the store before openCategories(), because the screen picks it up
        // when it is built.
        if (c.owned) store().setBoolForKey("LevelNumber" + std::to_string(c.category), true);
        openCategories();
        EXPECT_EQ(RuntimeAddCoinValue, c.coins);
        h->wait(3.3);
        h->tap(node("categoryTile[" + std::to_string(c.category) + "]"));
        // State 2 follows an accepted tap and a refused one alike, so it says that input is held,
        // not that the category opened. The balance and the selection tell the two outcomes apart.
        EXPECT_EQ(stateOf("inputState"), 2);
        EXPECT_EQ(RuntimeAddCoinValue, c.balanceAfter);
        if (c.opens) {
            EXPECT_EQ(TEmpCategoryIdentity[c.category], 1);
            EXPECT_EQ(LevelNumInLvlScr[c.category], 1);
            // Paid and owned in the store at once, before level selection.
            EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), c.balanceAfter);
            EXPECT_EQ(store().getIntegerForKey("LevelNumber" + std::to_string(c.category), 0), 1);
            // The checks at 0.8 s and 1.0 s bracket the 0.9 s delay before level selection, so a
            // change that comes too early fails as well as one that comes too late.
            h->wait(0.8);
            EXPECT_EQ(h->sceneName(), "LevelScr");
            h->wait(0.2);
            EXPECT_EQ(h->sceneName(), "SubLvlscr");
            EXPECT_EQ(simulatedAdState().interstitialRequests, 1);
        } else {
            // A refused tap must leave nothing selected and no ownership key behind; otherwise the
            // next visit would treat the category as bought.
            EXPECT_EQ(selectedCategory(), 0);
            EXPECT_EQ(store().getIntegerForKey("LevelNumber" + std::to_string(c.category), 0), 0);
            h->wait(1.0);
            EXPECT_EQ(h->sceneName(), "LevelScr");
            EXPECT_EQ(node("popupLayer")->getScale(), 1.0f);
            EXPECT_EQ(simulatedAdState().interstitialRequests, 0);
        }
    }
}

TEST_F(CategorySelection, APurchaseIsPaidInTheStoreEvenIfTheGameEndsAtOnce) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    // A leftover from an earlier process with the same id is removed first, so the store starts
    // empty.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mosaico-quit-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::headless::HarnessOptions options;
    options.dataDir = dir.string();
    // The old harness is destroyed before the new one is built. A plain assignment would construct
    // the second while the first still existed, and the two would overlap on the engine's global
    // instances.
    h.reset();
    h = std::make_unique<engine::headless::Harness>(app, options);
    // The coins are written after the harness has been replaced, so that they land in the store
    // kept in the directory that the second run will use.
    seasonedPlayer(350);
    openCategories();
    h->wait(3.3);
    h->tap(node("categoryTile[2]"));
    // The process ends within the 0.9 s before level selection; the next run
    // reads the same store.
    h.reset();
    // The progress globals belong to the process and outlive the harness. Clearing them imitates a
    // real restart, so the ownership and balance checked below can come only from the store.
    resetProgressGlobals();
    h = std::make_unique<engine::headless::Harness>(app, options);
    openCategories();
    EXPECT_EQ(LevelNumInLvlScr[2], 1);
    // 350 coins less the price of 300 leaves 50, which shows that payment and ownership were saved
    // together.
    EXPECT_EQ(RuntimeAddCoinValue, 50);
    // The harness goes first, so that nothing is still using the directory when it is deleted.
    h.reset();
    std::filesystem::remove_all(dir);
}

TEST_F(CategorySelection, TilesAnswerOnlyFrom3Point2SecondsTheBackButtonAtOnce) {
    seasonedPlayer(1000);
    openCategories();
    h->wait(3.1);
    h->tap(node("categoryTile[1]"));
    EXPECT_EQ(stateOf("inputState"), 0);
    EXPECT_FALSE(played("P042_flower.mp3"));
    // This brings the time to about 3.25 s, just past the limit, while the ignored tap came at 3.1
    // s.
    h->wait(0.15);
    EXPECT_EQ(stateOf("inputState"), 1);
    h->tap(node("categoryTile[1]"));
    EXPECT_EQ(stateOf("inputState"), 2);
    EXPECT_TRUE(played("P042_flower.mp3"));

    // While level selection is pending, tiles are ignored; back still works.
    h->clearTrace();
    // The trace was cleared just before, so a flower sound found now could come only from this
    // second tap. The selection made by the first tap must survive it.
    h->tap(node("categoryTile[4]"));
    EXPECT_FALSE(played("P042_flower.mp3"));
    EXPECT_EQ(TEmpCategoryIdentity[1], 1);

    TearDown();
    SetUp();
    openCategories();
    // There is no wait after the screen is built, so the tap falls well inside the time in which
    // tiles are still ignored.
    h->tap(node("backButton"));
    EXPECT_EQ(h->sceneName(), "Main_Screen");
    EXPECT_TRUE(played("category_selection_1.mp3"));
}

TEST_F(CategorySelection, ArrivalSoundsComeInTwoSeriesOfSixAsTheTilesFlyAndLand) {
    ASSERT_TRUE(h->launch());
    h->wait(1.5);  // past the title's own arrival sounds
    h->clearTrace();
    // The clock is read before the tap that builds the screen, and the sound times below are
    // measured from it.
    const double built = h->time();
    h->tap(node("playButton"));
    ASSERT_EQ(h->sceneName(), "LevelScr");
    h->wait(3.5);

    std::vector<std::pair<double, std::string>> arrivals;
    for (const engine::Json& e : h->events("sound")) {
        const std::string name = e["name"].asString();
        // The button click shares the trace with the arrival sounds and has to be left out of the
        // count of 12.
        if (name != "category_selection_1.mp3")
            arrivals.emplace_back(e["t"].asDouble() - built, name);
    }
    // A fatal check, because the loop below indexes 12 entries.
    ASSERT_EQ(arrivals.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // 0.2 ... 1.2 s while the tiles fly in, 1.8 ... 2.8 s once they landed.
        const double at = i < 6 ? 0.2 * (i + 1) : 1.6 + 0.2 * (i - 5);
        EXPECT_NEAR(arrivals[i].first, at, 0.02) << i;
        EXPECT_EQ(arrivals[i].second, i < 6 ? "general_tools_back_to_place.mp3" : "return_tool.mp3")
            << i;
    }
    EXPECT_EQ(stateOf("soundCount"), 12);
}

TEST_F(CategorySelection, NotEnoughCoinsPopupOpensIgnoresTapsWhileMovingAndCloses) {
    seasonedPlayer(10);
    openCategories();
    h->wait(3.3);
    engine::Node* popup = node("popupLayer");
    h->tap(node("categoryTile[6]"));
    h->wait(0.3);  // EnoughCoin ran at 0.1 s; the popup is opening
    EXPECT_GT(popup->getScale(), 0.0f);
    // The scale is only required to differ from 1, not to be smaller, so an opening movement that
    // overshoots its final size is accepted.
    EXPECT_NE(popup->getScale(), 1.0f);
    h->tap(node("backButton"));
    h->tap(node("popupClose"));
    EXPECT_EQ(h->sceneName(), "LevelScr");
    EXPECT_EQ(stateOf("inputState"), 2);

    h->wait(1.8);
    EXPECT_EQ(popup->getScale(), 1.0f);
    EXPECT_TRUE(played("scale_up.mp3"));
    EXPECT_TRUE(played("nocin.mp3"));
    EXPECT_NE(h->findNode("sparkParticle"), nullptr);
    // Open: the back button does not answer, only the close sign.
    h->tap(node("backButton"));
    EXPECT_EQ(h->sceneName(), "LevelScr");
    h->tap(node("popupClose"));
    // The close tap returns the input state to 1 at once, although the popup is still on the
    // screen. The opacity of 254 marks the close sign as used, and reopening must put it back to
    // 255.
    EXPECT_EQ(stateOf("inputState"), 1);
    EXPECT_EQ(node("popupClose")->getOpacity(), 254);
    h->wait(0.5);  // closing
    // The state is already 1 here and the back button still does not answer, so the input state
    // alone does not decide whether it may leave the screen.
    h->tap(node("backButton"));
    EXPECT_EQ(h->sceneName(), "LevelScr");
    h->wait(0.6);
    EXPECT_EQ(popup->getScale(), 0.0f);

    // A second opening works the same way, and a closed popup lets the
    // back button through again.
    h->tap(node("categoryTile[5]"));
    h->wait(0.9);
    EXPECT_EQ(popup->getScale(), 1.0f);
    EXPECT_EQ(node("popupClose")->getOpacity(), 255);
    h->tap(node("popupClose"));
    h->wait(1.1);
    h->tap(node("backButton"));
    EXPECT_EQ(h->sceneName(), "Main_Screen");
}

TEST_F(CategorySelection, PriceTagsOfOwnedCategoriesAreParkedAndMarked) {
    seasonedPlayer(0);
    // Together with seasonedPlayer() this makes categories 1 and 4 owned. Both keys must be stored
    // before the screen is built, as the tags are checked without any wait.
    store().setBoolForKey("LevelNumber4", true);
    openCategories();
    for (int k : {1, 4}) {
        engine::Node* tag = node("priceTag[" + std::to_string(k) + "]");
        EXPECT_EQ(tag->getPosition(), (engine::Vec2{2000, 2000})) << k;
    }
    // An opacity of 254 looks the same as 255 on the screen but can be told apart in code, so it
    // serves as the mark of an owned category.
    EXPECT_EQ(node("priceTag[4]")->getOpacity(), 254);
    EXPECT_EQ(node("priceTag[2]")->getOpacity(), 255);
    EXPECT_NE(node("priceTag[2]")->getPosition(), (engine::Vec2{2000, 2000}));
}

}  // namespace
