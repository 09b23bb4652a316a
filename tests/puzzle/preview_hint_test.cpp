// Touch-down's preview and hint bought with coins, the coins popup they
// request, and the hint taken while its piece is still flying into the tray.
#include "puzzle_fixture.h"

namespace {

using PreviewAndHint = PuzzleTest;
const engine::Vec2 kPreviewButton{496, 979};
const engine::Vec2 kHintButton{591, 979};
const engine::Vec2 kCloseArea{637.2f, 815.77f};

TEST_F(PreviewAndHint, NinetyNineCoinsOnlyRequestTheCoinsPopup) {
    for (engine::Vec2 button : {kPreviewButton, kHintButton}) {
        SCOPED_TRACE(button.x);
        TearDown();
        SetUp();
        openLevel(kCartoon, 1, 99);
        waitUntil(1.2);
        h->tap(button);
        EXPECT_TRUE(played("button_touch.mp3"));
        EXPECT_EQ(stateOf("coinsPopupState"), 1);
        EXPECT_EQ(stateOf("touchState"), 0);
        EXPECT_EQ(stateOf("hintPiece"), 0);
        EXPECT_EQ(node("previewPanel")->getScale(), 0.0f);
        h->wait(0.1);
        EXPECT_EQ(stateOf("coinsPopupState"), 2);
        EXPECT_EQ(h->find<engine::Sprite>("popupMessage")->getImageFile(), "youdontenoughcoin.png");
        h->wait(2.0);
        EXPECT_EQ(RuntimeAddCoinValue, 99);
        EXPECT_EQ(node("popupMenuButton")->getScale(), 1.0f);
        EXPECT_EQ(node("restartButton")->getScale(), 1.0f);
        // While it is shown, the frame's buttons and the tray do nothing.
        h->clearTrace();
        h->tap(kSlot[1].x, kSlot[1].y);
        EXPECT_FALSE(played("tools_picked.mp3"));
        EXPECT_EQ(stateOf("touchState"), 0);
    }
}

TEST_F(PreviewAndHint, AHundredCoinsOpenThePreviewAndAreTakenASecondLater) {
    openLevel(kCartoon, 1, 100);
    waitUntil(1.2);
    h->tap(kPreviewButton);
    const double tap = sceneTime();
    EXPECT_EQ(stateOf("touchState"), 5);
    EXPECT_EQ(node("previewButton")->getOpacity(), 254);
    EXPECT_EQ(node("previewClose")->getOpacity(), 254);
    EXPECT_NEAR(node("previewCloseHit")->getPositionX(), kCloseArea.x, 0.01);
    EXPECT_NEAR(node("previewCloseHit")->getPositionY(), kCloseArea.y, 0.01);
    waitUntil(tap + 0.95);
    EXPECT_EQ(RuntimeAddCoinValue, 100);
    waitUntil(tap + 1.05);
    EXPECT_EQ(RuntimeAddCoinValue, 0);
    EXPECT_EQ(text("coinLabel"), "0");
    EXPECT_EQ(node("previewPanel")->getScale(), 1.0f);
    // While it is open, the hint and the tray do nothing, not even a sound.
    h->clearTrace();
    h->tap(kHintButton);
    h->tap(kSlot[1].x, kSlot[1].y);
    EXPECT_TRUE(sounds().empty());
    // Closing frees input at once; the button answers again a second later.
    h->tap(kCloseArea);
    EXPECT_EQ(stateOf("touchState"), 0);
    EXPECT_EQ(node("previewCloseHit")->getPosition(), engine::Vec2(2000, 2000));
    h->tap(kPreviewButton);
    EXPECT_EQ(stateOf("coinsPopupState"), 0);
    h->wait(1.1);
    EXPECT_EQ(node("previewButton")->getOpacity(), 255);
    EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), 100);  // not stored before the next store
}

TEST_F(PreviewAndHint, AHintPlacesTheLowestDealtPieceWithoutUsingAMove) {
    openLevel(kCartoon, 1, 100);  // tray: 3, 2, 5
    waitUntil(1.2);
    h->tap(kHintButton);
    const double tap = sceneTime();
    EXPECT_EQ(stateOf("hintPiece"), 2);
    EXPECT_EQ(stateOf("touchState"), 5);
    EXPECT_EQ(tray(2)->getPosition(), engine::Vec2(2000, 2000));
    EXPECT_EQ(tray(2)->getOpacity(), 253);
    EXPECT_EQ(board(2)->getScale(), 1.0f);
    waitUntil(tap + 1.05);
    EXPECT_EQ(RuntimeAddCoinValue, 0);
    EXPECT_EQ(board(2)->getPosition(), pack.target[2]);
    waitUntil(tap + 2.15);
    EXPECT_EQ(stateOf("hintPiece"), 0);
    EXPECT_EQ(stateOf("placedCount"), 1);
    EXPECT_EQ(node("hintButton")->getOpacity(), 255);
    EXPECT_NEAR(playedAt("change_background_button.mp3"), tap + 0.6, 1.0 / 60);
    EXPECT_TRUE(played("magic_jump_pum.mp3"));
    waitUntil(tap + 2.1 + 0.85);
    EXPECT_EQ(stateOf("touchState"), 0);
    EXPECT_EQ(stateOf("movesLeft"), 22);
    EXPECT_EQ(stateOf("movesUsed"), 0);
    EXPECT_NEAR(tray(6)->getPositionX(), kSlot[2].x, 1e-3);  // dealt to the hinted slot
    EXPECT_NEAR(tray(6)->getPositionY(), kSlot[2].y, 1e-3);
    EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), 0);
}

TEST_F(PreviewAndHint, TwoPurchasesWithinOneSecondTakeTheBalanceBelowZero) {
    // Both taps test the balance before either debit arrives.
    openLevel(kCartoon, 1, 150);
    waitUntil(1.2);
    h->tap(kPreviewButton);
    h->tap(kCloseArea);
    h->tap(kHintButton);
    EXPECT_EQ(stateOf("hintPiece"), 2);
    h->wait(1.1);
    EXPECT_EQ(RuntimeAddCoinValue, -50);
    EXPECT_EQ(text("coinLabel"), "-50");
}

TEST_F(PreviewAndHint, AHintOnAPieceJustBackFromAWrongDropFliesItInSight) {
    openLevel(kCartoon, 1, 100);  // tray: 3, 2, 5
    waitUntil(1.2);
    missOnBoard(2);
    const double drop = sceneTime();
    // Input and the tray piece are back at 0.8 s; the board piece shrinks
    // until 0.9 s.
    waitUntil(drop + 0.82);
    ASSERT_EQ(stateOf("touchState"), 0);
    ASSERT_GT(board(2)->getScale(), 0.0f);
    h->tap(kHintButton);
    ASSERT_EQ(stateOf("hintPiece"), 2);
    for (double t : {0.1, 0.5, 0.9}) {
        waitUntil(drop + 0.82 + t);
        EXPECT_EQ(board(2)->getScale(), 1.0f) << t;
    }
    waitUntil(drop + 0.82 + 2.15);
    EXPECT_EQ(board(2)->getScale(), 1.0f);
    EXPECT_EQ(board(2)->getPosition(), pack.target[2]);
    EXPECT_EQ(stateOf("placedCount"), 1);
}

TEST_F(PreviewAndHint, AHintDuringTheFirstDealDealsTheNextPieceIntoTheSlot) {
    openLevel(kCartoon, 1, 100);
    h->tap(kHintButton);  // before the first deal: nothing dealt yet
    EXPECT_EQ(stateOf("hintPiece"), 0);
    EXPECT_EQ(RuntimeAddCoinValue, 100);
    waitUntil(0.3);  // pieces 3, 2, 5 are on their way, well below the tray
    ASSERT_LT(tray(2)->getPositionY(), 0);
    h->tap(kHintButton);
    EXPECT_EQ(stateOf("hintPiece"), 2);
    waitUntil(0.3 + 2.1 + 0.9);
    EXPECT_EQ(stateOf("placedCount"), 1);
    EXPECT_EQ(board(2)->getPosition(), pack.target[2]);
    EXPECT_EQ(tray(6)->getTag(), 0);
    EXPECT_NEAR(tray(6)->getPositionX(), kSlot[2].x, 1e-3);
    EXPECT_NEAR(tray(6)->getPositionY(), kSlot[2].y, 1e-3);
    // And it can be picked there.
    h->down(kSlot[2].x, kSlot[2].y);
    EXPECT_EQ(stateOf("selectedPiece"), 6);
}

TEST_F(PreviewAndHint, APiecePickedDuringTheFirstDealKeepsItsMidFlightPlace) {
    openLevel(kCartoon, 1);
    waitUntil(0.9);
    const engine::Vec2 at = tray(3)->getPosition();
    ASSERT_LT(at.y, 141);
    h->down(at.x, at.y);
    EXPECT_EQ(stateOf("selectedPiece"), 3);
    h->up(at.x, at.y);
    h->wait(1.5);
    EXPECT_EQ(tray(3)->getPosition(), at);
}

}  // namespace
