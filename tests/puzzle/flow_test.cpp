// Leaving the puzzle: the win and its hand-over to the level-completed
// screen, key release and the menu buttons with the leave-the-puzzle popup,
// and the coins popup's restart.
#include <functional>

#include "engine/core/director.h"
#include "engine/core/particles.h"
#include "puzzle_fixture.h"

namespace {

using Flow = PuzzleTest;

/// Places every piece but the last of the deal order by correct drops,
/// always from the slot the model of the deal says holds it.
void placeAllBut(engine::headless::Harness& h, const PackLevel& pack, int left,
                 const std::function<void(int)>& place) {
    // Index 0 is unused so that indexes match slot numbers. Entry 0 of the deal order is skipped
    // because it does not go through a slot.
    int slot[4] = {0, pack.dealOrder[1], pack.dealOrder[2], pack.dealOrder[3]};
    int next = 4;
    int placed = 0;
    // The first three pieces need this long to land before they can be picked.
    h.wait(1.1);
    // s cycles 1, 2, 3, 1. One piece needs no drop, so 12 pieces with left = 1 make 10 drops.
    // Slots already emptied are passed over.
    for (int s = 1; placed < pack.pieceCount - 1 - left; s = s % 3 + 1) {
        if (slot[s] == 0) continue;
        place(slot[s]);
        // Outlasts the 1.8 s refill; a shorter wait could pick from a slot whose piece is still in
        // flight.
        h.wait(1.9);
        // The refill goes to the slot just emptied, or leaves it at 0 when the order is used up.
        slot[s] = next < pack.pieceCount ? pack.dealOrder[next++] : 0;
        ++placed;
    }
}

TEST_F(Flow, TheLastDropShowsThePictureAndHandsOverAtThreeSeconds) {
    openLevel(kCartoon, 7);  // 12 pieces
    placeAllBut(*h, pack, 1, [this](int k) { place(k); });
    int last = 0;
    for (int k = 1; k <= pack.pieceCount; ++k) {
        // Finds the piece still in a slot: placed ones have opacity 253. Pieces count from 1, so 0
        // can mean none found.
        if (tray(k)->getOpacity() == 255 && tray(k)->getTag() == 0) last = k;
    }
    ASSERT_NE(last, 0);
    place(last);
    const double drop = sceneTime();
    waitUntil(drop + 1.95);
    // Just before the win step the level still looks like ordinary play, with input open, although
    // the last drop was made.
    EXPECT_EQ(stateOf("placedCount"), 11);
    EXPECT_FALSE(node("fullPicture")->isVisible());
    EXPECT_EQ(stateOf("touchState"), 0);
    waitUntil(drop + 2.02);
    EXPECT_NEAR(playedAt("last_cheer.mp3"), drop + 2.0, 1.0 / 60);
    EXPECT_EQ(stateOf("touchState"), 5);
    // Eleven drops were made, yet the count reaches 12 when the picture is shown.
    EXPECT_EQ(stateOf("placedCount"), 12);
    EXPECT_TRUE(node("fullPicture")->isVisible());
    EXPECT_EQ(node("fullPicture")->getGlobalZOrder(), 4);
    EXPECT_EQ(h->find<engine::Sprite>("fullPicture")->getImageFile(), "cat.png");
    auto* sparkle = h->find<engine::ParticleSystem>("effectParticle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPlistFile(), "successSparkle_fullScreen.plist");
    // One above the picture's 4, so the sparkle is drawn over it.
    EXPECT_EQ(sparkle->getGlobalZOrder(), 5);
    EXPECT_EQ(sparkle->getDuration(), -1);
    EXPECT_EQ(node("previewButton")->getOpacity(), 254);
    EXPECT_EQ(node("hintButton")->getOpacity(), 254);
    for (int k = 1; k <= pack.pieceCount; ++k) EXPECT_FALSE(board(k)->isVisible()) << k;
    // The checks at 2.95 s and 3.02 s bracket the hand-over; the event's own time then narrows it
    // to one frame.
    waitUntil(drop + 2.95);
    EXPECT_EQ(h->sceneName(), "JigsawRnd");
    waitUntil(drop + 3.02);
    EXPECT_EQ(h->sceneName(), "LEvelCompletedscr");
    const auto scenes = h->events("scene");
    // Event times run on the harness clock, so the scene's start is subtracted first.
    EXPECT_NEAR(scenes.back()["t"].asDouble() - start, drop + 3.0, 1.0 / 60);
    const auto director = h->events("director");
    ASSERT_FALSE(director.empty());
    EXPECT_EQ(director.back()["op"].asString(), "replace");
    EXPECT_EQ(director.back()["transition"].asString(), "tiled_fade");
    EXPECT_DOUBLE_EQ(director.back()["duration"].asDouble(), 0.5);
    // The fade runs 0.5 s; then the new screen runs alone.
    EXPECT_NE(engine::Director::getInstance()->getTransition(), nullptr);
    h->wait(0.55);
    EXPECT_EQ(engine::Director::getInstance()->getTransition(), nullptr);
    // Eleven counted moves are within the 14 that still rate 3 stars for 12 pieces.
    EXPECT_EQ(starManage, 3);
}

TEST_F(Flow, ALevelPlacedByHintsAloneKeepsTheLastRating) {
    // No counted move rates nothing: the level-completed screen reads the
    // rating that the last rated level left (0: none since launch).
    for (int before : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "rating before " << before);
        TearDown();
        SetUp();
        // Set after SetUp, so nothing done there can overwrite it.
        starManage = before;
        // Each hint costs 100 coins and 11 pieces need one, so the balance ends at exactly 0.
        const int coins = 1100;         // eleven hints
        openLevel(kCartoon, 7, coins);  // 12 pieces
        waitUntil(1.2);
        for (int placed = 0; placed < pack.pieceCount - 1; ++placed) {
            h->tap(591, 979);
            // Stops at the first hint that did not start, as waiting on would only blur the cause.
            ASSERT_GE(stateOf("hintPiece"), 1) << "hint " << placed + 1;
            h->wait(3.0);
        }
        EXPECT_EQ(stateOf("movesUsed"), 0);
        EXPECT_EQ(RuntimeAddCoinValue, 0);
        h->wait(1.2);
        ASSERT_EQ(h->sceneName(), "LEvelCompletedscr");
        EXPECT_EQ(starManage, before);
        // With the balance spent, the whole amount is the reward for the old rating.
        EXPECT_EQ(RuntimeAddCoinValue, starReward(before));
    }
}

TEST_F(Flow, KeyReleaseOpensTheLeavePopupAndFreezesTheScene) {
    openLevel(kCartoon, 1);
    // A piece in motion is needed here, because one at rest could not show that the scene is
    // frozen.
    waitUntil(0.5);  // the first deal is in flight
    h->key();
    engine::Node* popup = leavePopup();
    ASSERT_NE(popup, nullptr);
    // Opened by key the popup lies at 500; the menu buttons put it at 5000.
    EXPECT_EQ(popup->getLocalZOrder(), 500);
    EXPECT_EQ(open_check, 1);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(played("category_selection_1.mp3"));
    bool effectsPaused = false;
    for (const auto& e : h->events("effects")) effectsPaused |= e["op"].asString() == "pause_all";
    EXPECT_TRUE(effectsPaused);
    const engine::Vec2 frozen = tray(3)->getPosition();
    // The harness clock keeps running while the director is paused, so an unfrozen piece would
    // have moved by now.
    h->wait(2);
    EXPECT_EQ(tray(3)->getPosition(), frozen);
    // A second key while it is open does nothing.
    h->key();
    int popups = 0;
    for (engine::Node* child : h->screen()->getChildren()) {
        popups += child->className() == "Exit_PopUp_Ad_View";
    }
    EXPECT_EQ(popups, 1);
}

TEST_F(Flow, MenuButtonOpensThePopupOverADragWithoutPausingEffects) {
    openLevel(kCartoon, 1);
    waitUntil(1.2);
    h->down(kSlot[1].x, kSlot[1].y);
    ASSERT_EQ(stateOf("touchState"), 1);
    h->up(kSlot[1].x, kSlot[1].y);  // a wrong drop is now returning
    // Drops everything recorded before the tap, so the zero count of effects events below covers
    // the menu button alone.
    h->clearTrace();
    h->tap(703, 971);
    engine::Node* popup = leavePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(h->count("effects"), 0u);
    h->wait(2);
    // Unpaused, the return would have ended after 0.8 s and set this to 0.
    EXPECT_EQ(stateOf("touchState"), 5);  // frozen in the return
}

TEST_F(Flow, RestartRebuildsTheSameLevelAndKeepsTheBalance) {
    openLevel(kFlower, 3, 40);
    waitUntil(1.2);
    place(pack.dealOrder[1]);
    h->wait(2);
    // 40 coins are below the price of 100, so the hint opens the coins popup instead.
    h->tap(591, 979);  // hint with 40 coins: the coins popup
    h->wait(2.1);
    ASSERT_EQ(stateOf("coinsPopupState"), 2);
    // Kept only to compare addresses. The restart replaces this screen, so it must not be used
    // through this pointer afterwards.
    engine::Node* before = h->screen();
    h->tap(node("restartButton")->getPosition());
    h->frame();
    EXPECT_NE(h->screen(), before);
    EXPECT_EQ(h->sceneName(), "FlowerJigsaw");
    EXPECT_EQ(stateOf("placedCount"), 0);
    EXPECT_EQ(stateOf("coinsPopupState"), 0);
    EXPECT_EQ(RuntimeAddCoinValue, 40);
    EXPECT_EQ(h->find<engine::Sprite>("levelBadge")->getImageFile(), "levelcountlev_3.png");
    // The budget is read after a short wait: the flower level starts at its piece count plus 8,
    // with no trace of the earlier drop.
    h->wait(0.2);
    EXPECT_EQ(stateOf("movesLeft"), pack.pieceCount + 8);
}

TEST_F(Flow, CoinsPopupMenuButtonLaysTheLeavePopupOverTheShownPopup) {
    openLevel(kCartoon, 2, 0);
    waitUntil(1.2);
    h->tap(496, 979);  // the preview with no coins
    h->wait(2.1);
    ASSERT_EQ(stateOf("coinsPopupState"), 2);
    h->tap(node("popupMenuButton")->getPosition());
    engine::Node* popup = leavePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 5000);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    // The coins popup stays open at full size underneath, since the leave popup is laid over it
    // and does not replace it.
    EXPECT_EQ(stateOf("coinsPopupState"), 2);
    EXPECT_EQ(node("popupLayer")->getScale(), 1.0f);
}

}  // namespace
