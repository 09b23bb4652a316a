// One play from launch to the next level, checked from its trace: title,
// category selection, level selection, cartoon level 1 solved piece by
// piece, level completed, loading, level 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/node.h"
#include "puzzle/puzzle_scene.h"
#include "screen_fixture.h"

namespace {

using FullRun = ScreenTest;

// Drags every dealt tray piece onto its target mark until the level ends;
// false when the level does not end within `maxDrops`.
bool solveLevel(engine::headless::Harness& h, int maxDrops) {
    // Each pass either drops one piece or waits for one, so maxDrops limits the waits too, and a
    // stuck level cannot loop for ever.
    for (int drop = 0; drop < maxDrops; ++drop) {
        // The scene is fetched anew on each pass, as the end of a level replaces it and an older
        // pointer would be stale. A failed cast means the puzzle has been left.
        auto* scene = dynamic_cast<PuzzleScene*>(h.screen());
        if (!scene) return true;
        const float lift = scene->style().dragLift;
        engine::Node* piece = nullptr;
        engine::Node* mark = nullptr;
        for (int i = 1; i < PuzzleScene::kPieceSlots; ++i) {
            engine::Node* tray = h.findNode("trayPiece[" + std::to_string(i) + "]");
            if (!tray) break;
            // A piece counts as ready when it is untagged, fully opaque, visible and lies between
            // 0 and 400 in height; others are passed over.
            if (tray->getTag() == 0 && tray->getOpacity() == 255 && tray->isVisible() &&
                tray->getPositionY() > 0 && tray->getPositionY() < 400) {
                piece = tray;
                mark = h.findNode("targetMark[" + std::to_string(i) + "]");
                break;
            }
        }
        if (!piece || !mark) {
            h.wait(0.5);
            continue;
        }
        const engine::Vec2 from = engine::headless::Harness::centreOf(piece);
        const engine::Vec2 to = engine::headless::Harness::centreOf(mark);
        // A dragged piece floats dragLift above the finger, so the finger must stop that far below
        // the mark. With a mark at 600 and a lift of 50, it is released at 550.
        h.drag(from.x, from.y, to.x, to.y - lift, 0.3);
        h.wait(2.5);
    }
    // The last drop may have ended the level after the check at the top of its pass.
    return dynamic_cast<PuzzleScene*>(h.screen()) == nullptr;
}

TEST_F(FullRun, FromLaunchThroughOneLevelToTheNext) {
    openCategories();
    openLevels(1);
    h->tap(node("levelButton[1]"));
    ASSERT_EQ(h->sceneName(), "JigsawRnd");
    h->wait(2.0);
    ASSERT_TRUE(solveLevel(*h, 40)) << "the level did not end";
    h->wait(1.0);
    ASSERT_EQ(h->sceneName(), "LEvelCompletedscr");
    EXPECT_GE(starManage, 1);
    EXPECT_EQ(CartoonNumber, 2);
    h->wait(1.0);
    h->tap(node("nextButton"));
    ASSERT_EQ(h->sceneName(), "Loading_AD");
    // The loading screen changes at about 7.1 s, so 7.3 s is just past it.
    h->wait(7.3);
    ASSERT_EQ(h->sceneName(), "JigsawRnd");

    // The trace tells the same story.
    std::vector<std::string> scenes;
    for (const engine::Json& e : h->events("scene")) scenes.push_back(e["name"].asString());
    const std::vector<std::string> expected = {"Main_Screen", "LevelScr",          "SubLvlscr",
                                               "JigsawRnd",   "LEvelCompletedscr", "Loading_AD",
                                               "JigsawRnd"};
    EXPECT_EQ(scenes, expected);
    EXPECT_EQ(store().getIntegerForKey("LevelNumber1", 0), 1);
    EXPECT_TRUE(store().getBoolForKey("Cartoonlevel2", false));
    const int reward = starReward(starManage);
    EXPECT_EQ(storeWrites("CoinScore").back().asInt(), RuntimeAddCoinValue);
    // A new player starts with 201 and the first category is free, so only the reward is added:
    // three stars bring 200, giving 401.
    EXPECT_EQ(RuntimeAddCoinValue, 201 + reward);
    // One request comes from opening the category and one from the end of the loading screen.
    EXPECT_EQ(simulatedAdState().interstitialRequests, 2);
    EXPECT_TRUE(simulatedAdState().topBannerShown);
    EXPECT_FALSE(simulatedAdState().rectangleBannerShown);
}

}  // namespace
