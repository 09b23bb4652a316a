// Level selection, the level-completed screen and the loading screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/label.h"
#include "engine/core/progress_timer.h"
#include "engine/core/sprite.h"
#include "screen_fixture.h"
#include "screens/level_completed.h"
#include "screens/loading.h"

namespace {

using LevelFlow = ScreenTest;

// A null node or one that is not a sprite fails the cast, so the caller sees a failed comparison
// instead of a crash.
std::string imageOf(const engine::Node* node) {
    auto sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite ? sprite->getImageFile() : "";
}

TEST_F(LevelFlow, LevelKeysOpenLevelsInAnyOrder) {
    seasonedPlayer(100);
    store().setBoolForKey("LevelNumber2", true);
    store().setBoolForKey("Flowerlevel7", true);
    store().setBoolForKey("Flowerlevel3", true);
    store().setBoolForKey("Cartoonlevel5", true);  // another category's key
    openCategories();
    openLevels(2);
    EXPECT_EQ(imageOf(node("categoryBanner")), "namesbflower.png");
    for (int i = 1; i <= 10; ++i) {
        // Level 1 is open without a key of its own. Levels 3 and 7 have flower keys, with the gap
        // between them still locked, and level 5 stays locked because its key belongs to the
        // cartoon category.
        const bool open = i == 1 || i == 3 || i == 7;
        EXPECT_EQ(IsLevelOpen[i], open) << i;
        EXPECT_EQ(imageOf(node("levelButton[" + std::to_string(i) + "]")),
                  open ? "sublv" + std::to_string(i) + ".png" : "sublvlock.png")
            << i;
    }
    // The balance is stored by every level-selection build.
    EXPECT_EQ(storeWrites("CoinScore").back().asInt(), 100);

    h->clearTrace();
    // A locked level must ignore the tap completely, with neither a sound nor a change of scene.
    h->tap(node("levelButton[6]"));
    EXPECT_EQ(h->sceneName(), "SubLvlscr");
    EXPECT_FALSE(played("particles.mp3"));

    // A value that differs from the tapped level is planted first, so the 7 found afterwards must
    // have been set by the tap.
    FlowerNumber = 9;
    h->tap(node("levelButton[7]"));
    EXPECT_TRUE(played("particles.mp3"));
    EXPECT_EQ(FlowerNumber, 7);
    EXPECT_EQ(h->sceneName(), "FlowerJigsaw");
}

TEST_F(LevelFlow, LevelSelectionButtons) {
    seasonedPlayer(100);
    openCategories();
    openLevels(1);
    h->clearTrace();
    h->tap(node("moreButton"));
    EXPECT_EQ(sounds(), std::vector<std::string>{"category_selection_1.mp3"});
    EXPECT_EQ(javaCalls(), std::vector<std::string>{"moreApps"});
    h->key();
    EXPECT_EQ(h->sceneName(), "LevelScr");
    // Leaving by key or back button builds category selection again, so its arrival time starts
    // over. openLevels() includes that wait, which is why it is called before each way out is
    // tried.
    openLevels(1);
    h->tap(node("backButton"));
    EXPECT_EQ(h->sceneName(), "LevelScr");
    openLevels(1);
    h->tap(node("levelButton[1]"));
    EXPECT_EQ(h->sceneName(), "JigsawRnd");
    EXPECT_EQ(CartoonNumber, 1);
}

// One, two and three stars pay 100, 150 and 200; 0 and 4 pay nothing, yet the level still
// advances. Level 10 has no successor and stays at 10. With INT_MAX - 99 coins, a reward of 100
// would pass the limit by one, so the balance stops at INT_MAX. A negative balance is added to as
// it stands: -150 plus 150 gives 0.
TEST_F(LevelFlow, RewardByStarsAndTheNextLevelUnlock) {
    const struct {
        int stars;
        int level;
        int balance;
        int balanceAfter;
        int levelAfter;
    } cases[] = {{0, 3, 40, 40, 4},
                 {1, 3, 40, 140, 4},
                 {2, 1, 40, 190, 2},
                 {3, 9, 40, 240, 10},
                 {3, 10, 40, 240, 10},
                 {4, 5, 40, 40, 6},
                 // A stored balance at the top of the int range (a store edited
                 // by hand reads as that) stays there.
                 {3, 2, INT_MAX, INT_MAX, 3},
                 {1, 2, INT_MAX - 99, INT_MAX, 3},
                 {2, 2, -150, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stars << " stars, level " << c.level << ", balance " << c.balance);
        TearDown();
        SetUp();
        ASSERT_TRUE(h->launch());
        selectCategory(kFood);
        FoodNumber = c.level;
        starManage = c.stars;
        RuntimeAddCoinValue = c.balance;
        // Cleared right before the screen is built, so the store writes counted below are those of
        // this screen alone.
        h->clearTrace();
        enter(LEvelCompletedscr::createScene());
        ASSERT_EQ(h->sceneName(), "LEvelCompletedscr");
        EXPECT_EQ(RuntimeAddCoinValue, c.balanceAfter);
        EXPECT_EQ(h->find<engine::Label>("coinLabel")->getString(), std::to_string(c.balanceAfter));
        EXPECT_EQ(storeWrites("CoinScore").back().asInt(), c.balanceAfter);
        EXPECT_EQ(FoodNumber, c.levelAfter);
        // The preview shows the level just finished, although FoodNumber has already moved on.
        // After level 3 the picture is the one for 3 while the number reads 4.
        EXPECT_EQ(imageOf(node("levelPreview")), "lev.comp_f0" + std::to_string(c.level) + ".png");
        const auto keyWrites = storeWrites("Foodlevel" + std::to_string(c.levelAfter));
        EXPECT_EQ(keyWrites.size(), c.level <= 9 ? 1u : 0u);
        // Two writes are the balance and the key of the next level. After level 10 there is no key
        // to write, which leaves the balance alone.
        EXPECT_EQ(h->count("store"), c.level <= 9 ? 2u : 1u);
        EXPECT_TRUE(played("win_stage_music.mp3"));

        h->wait(1.2);
        // A star count outside 1 to 3 shows no stars, in line with the reward of nothing for 0 and
        // 4.
        const int shown = c.stars >= 1 && c.stars <= 3 ? c.stars : 0;
        for (int i = 1; i <= 3; ++i) {
            const float scale = node("starSprites[" + std::to_string(i) + "]")->getScale();
            if (i <= shown) {
                EXPECT_GT(scale, 0.5f) << i;
            } else {
                EXPECT_EQ(scale, 0.0f) << i;
            }
        }
        EXPECT_TRUE(played("score_coin_star.mp3"));
    }
}

TEST_F(LevelFlow, EarnedStarsPopInAtTheirDelaysAndBreatheOnceTheLastHasLanded) {
    const struct {
        int stars;
        // The start does not rise with the number of stars: two stars begin at 0.7 s, but one and
        // three at 1.1 s.
        double breatheFrom;  // when StarEffect runs
    } cases[] = {{1, 1.1}, {2, 0.7}, {3, 1.1}};
    // Entry 0 is a filler in these three arrays, so they can be indexed by star number from 1.
    const double popAt[4] = {0, 0.1, 0.4, 0.8};
    // Star 1 breathes against the other two: it is at 1.0 when they reach 1.1, and the reverse one
    // second later.
    const float firstTurn[4] = {0, 1.0f, 1.1f, 1.1f};
    const float secondTurn[4] = {0, 1.1f, 1.0f, 1.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars");
        TearDown();
        SetUp();
        ASSERT_TRUE(h->launch());
        selectCategory(kCartoon);
        starManage = c.stars;
        enter(LEvelCompletedscr::createScene());
        const double built = h->time();
        // Converts a time since the build into the wait still needed, so the small errors of
        // separate waits do not add up. Calls must come in rising order of time; the pop-in checks
        // end at 0.84 s, before the earliest breathing check at 1.7 s.
        auto at = [&](double t) { h->wait(t - (h->time() - built)); };
        auto scaleOf = [&](int i) {
            return node("starSprites[" + std::to_string(i) + "]")->getScale();
        };

        for (int i = 1; i <= 3; ++i) {
            // Each star is looked at just before and just after its delay. Star 2, due at 0.4 s,
            // must still be at 0 at 0.37 s and have grown by 0.44 s.
            at(popAt[i] - 0.03);
            EXPECT_EQ(scaleOf(i), 0.0f) << "star " << i;
            at(popAt[i] + 0.04);
            if (i <= c.stars) {
                EXPECT_GT(scaleOf(i), 0.0f) << "star " << i;
            } else {
                EXPECT_EQ(scaleOf(i), 0.0f) << "star " << i;
            }
        }
        // Each breath is 1 s out (back-out, flat at its end) and 1 s back.
        at(c.breatheFrom + 1.0);
        for (int i = 1; i <= c.stars; ++i) EXPECT_NEAR(scaleOf(i), firstTurn[i], 0.005) << i;
        at(c.breatheFrom + 2.0);
        for (int i = 1; i <= c.stars; ++i) EXPECT_NEAR(scaleOf(i), secondTurn[i], 0.02) << i;
        // The third turn must match the first, which shows that the breathing repeats. Stars that
        // were not earned are still at 0.
        at(c.breatheFrom + 3.0);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(scaleOf(i), i <= c.stars ? firstTurn[i] : 0.0f, 0.005) << i;
        }
    }
}

TEST_F(LevelFlow, LoadingScreenFillsAndOpensThePuzzleAtAbout7Point1Seconds) {
    ASSERT_TRUE(h->launch());
    selectCategory(kNature);
    NatureNumber = 4;
    // Set to 1 on purpose, so that the 0 checked after the build shows that the loading screen
    // clears it.
    open_check = 1;
    h->wait(0.5);
    h->clearTrace();
    // Read before enter(), so the frame that swaps the scenes counts towards the times below.
    const double built = h->time();
    enter(Loading_AD::createScene());
    ASSERT_EQ(h->sceneName(), "Loading_AD");
    EXPECT_EQ(open_check, 0);
    EXPECT_EQ(javaCalls(), (std::vector<std::string>{"hideBanner", "showRectangleBanner"}));
    EXPECT_TRUE(simulatedAdState().rectangleBannerShown);
    EXPECT_EQ(storeWrites("CoinScore").size(), 1u);

    auto* bar = h->find<engine::ProgressTimer>("progressBar");
    auto* label = h->find<engine::Label>("percentLabel");
    engine::Node* animation = node("loadingAnimation");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(label, nullptr);
    h->key();  // no key handling here
    EXPECT_EQ(h->sceneName(), "Loading_AD");

    h->wait(1.95 - (h->time() - built));
    EXPECT_FALSE(animation->isVisible());
    EXPECT_FALSE(label->isVisible());
    // The fill gains 2 percent every 0.1 s from about 2.1 s on: 2 percent here, 50 percent 24
    // steps later at about 4.5 s, and 100 percent after 25 more at about 7.0 s. The puzzle opens
    // one step after that.
    h->wait(2.12 - (h->time() - built));
    EXPECT_TRUE(animation->isVisible());
    EXPECT_EQ(label->getString(), "  2%");
    EXPECT_TRUE(label->isVisible());
    h->wait(4.52 - (h->time() - built));
    EXPECT_EQ(label->getString(), " 50%");
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
    h->tap(node("moreButton"));  // does not hold up the fill
    h->wait(7.03 - (h->time() - built));
    EXPECT_EQ(label->getString(), "100%");
    EXPECT_EQ(h->sceneName(), "Loading_AD");

    h->wait(7.2 - (h->time() - built));
    ASSERT_EQ(h->sceneName(), "NatureJigsaw");
    const auto scenes = h->events("scene");
    ASSERT_FALSE(scenes.empty());
    // The time is taken from the scene event itself rather than from the moment of the check,
    // which allows the tight tolerance of 0.04 s.
    const double changed = scenes.back()["t"].asDouble() - built;
    EXPECT_NEAR(changed, 7.1, 0.04);
    // Loading must not change the level number, as the level-completed screen has already advanced
    // it.
    EXPECT_EQ(NatureNumber, 4);
    const auto calls = javaCalls();
    // The opening banner calls and the tap on the more button are also in the list, so only the
    // last three calls are compared. Their order counts: the banners are swapped before the
    // interstitial is requested.
    const std::vector<std::string> tail(calls.end() - 3, calls.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"rectangleBannerHide", "bannerAdTop", "interstitialAd"}));
    EXPECT_EQ(simulatedAdState().moreAppsRequests, 1);
}

TEST_F(LevelFlow, LoadingWithNoCategorySelectedStopsOnceAtAFullBar) {
    ASSERT_TRUE(h->launch());
    enter(Loading_AD::createScene());
    // No category was selected after the reset, so there is no puzzle to open when the bar is
    // full. The wait goes past 7.1 s, where the change of scene would otherwise come.
    h->wait(7.3);
    h->clearTrace();
    // One second is enough for ten more ticks, so a tick still running would leave Java calls in
    // the cleared trace.
    h->wait(1.0);
    EXPECT_EQ(h->sceneName(), "Loading_AD");
    EXPECT_FLOAT_EQ(h->find<engine::ProgressTimer>("progressBar")->getPercentage(), 100);
    EXPECT_FALSE(h->find<engine::Label>("percentLabel")->isVisible());
    // The tick was cancelled: the banners were swapped and the ad asked for
    // once, not again every 0.1 s.
    EXPECT_TRUE(javaCalls().empty());
    // This counter is kept in the simulated advertising state and is not affected by clearTrace(),
    // so it covers the whole run.
    EXPECT_EQ(simulatedAdState().interstitialRequests, 1);
    EXPECT_TRUE(simulatedAdState().topBannerShown);
}

// A plain test without the fixture, since the function needs neither a scene nor the harness.
TEST(LoadingLabel, PercentTextIsRightAlignedInThreeCharacters) {
    const struct {
        float percent;
        const char* text;
    } cases[] = {{0, "  0%"}, {2, "  2%"}, {10, " 10%"}, {50, " 50%"}, {98, " 98%"}, {100, "100%"}};
    // The number is padded on the left with spaces, so each text is four characters long with its
    // percent sign: two spaces before 2, one before 50 and none before 100.
    for (const auto& c : cases) EXPECT_EQ(loadingPercentText(c.percent), c.text);
}

}  // namespace
