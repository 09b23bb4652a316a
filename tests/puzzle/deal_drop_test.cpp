// The deal, the pick and the drop test, the move budget and the star
// rating, and the no-more-moves popup with its two purchases.
#include <cmath>
#include <limits>

#include "engine/core/particles.h"
#include "puzzle_fixture.h"

namespace {

using DealAndDrop = PuzzleTest;
// Tolerance for sound times: a sound can only be observed on a frame, so it may be up to one frame
// away from its nominal moment.
constexpr double kFrame = 1.0 / 60.0;

// Follows the deal through two placements. A freed slot is refilled by the next entry of the deal
// order, so the order of placements decides which piece lands where.
TEST_F(DealAndDrop, FirstDealFillsTheSlotsAndEachPlacementDealsToItsPlace) {
    openLevel(kCartoon, 1);  // deal order 1, 3, 2, 5, 6, 4, ...
    waitUntil(0.6);
    // At 0.6 s piece 3 must be strictly between its waiting height and the upper bound, which
    // proves the deal is a flight and not a jump.
    EXPECT_GT(tray(3)->getPositionY(), -500);
    EXPECT_LT(tray(3)->getPositionY(), 141);
    waitUntil(1.1);
    // Entries 1 to 3 of the order, counted from 0, are pieces 3, 2 and 5, and they fill slots 1 to
    // 3 in that sequence.
    EXPECT_EQ(tray(3)->getPosition(), kSlot[1]);
    EXPECT_EQ(tray(2)->getPosition(), kSlot[2]);
    EXPECT_EQ(tray(5)->getPosition(), kSlot[3]);
    for (int k : {3, 2, 5}) EXPECT_EQ(tray(k)->getTag(), 0) << k;
    // Entry 4, piece 6, still waits below the screen. Tag -1 means not dealt yet and 0 means
    // dealt, so dealtCount 4 is also the index of the next entry.
    EXPECT_EQ(tray(6)->getPosition(), engine::Vec2(370, -500));
    EXPECT_EQ(tray(6)->getTag(), -1);
    EXPECT_EQ(stateOf("dealtCount"), 4);
    EXPECT_EQ(stateOf("slotCursor"), 4);

    // A correct drop from slot 2.
    place(2);
    const double drop = sceneTime();
    EXPECT_EQ(stateOf("touchState"), 5);
    EXPECT_EQ(board(2)->getPosition(), pack.target[2]);
    // The mark and the tray piece are both parked far from the board once the piece is placed.
    // Opacity 253 sets a placed tray piece apart from one in a slot, which has 255.
    EXPECT_EQ(mark(2)->getPosition(), engine::Vec2(2000, 2000));
    EXPECT_EQ(tray(2)->getPosition(), engine::Vec2(2000, 2000));
    EXPECT_EQ(tray(2)->getOpacity(), 253);
    EXPECT_FALSE(tray(2)->isVisible());
    // A correct drop costs a move as well: 14 pieces start with 22, so 21 remain.
    EXPECT_EQ(stateOf("movesLeft"), 21);
    EXPECT_EQ(text("movesLabel"), "21");
    // Either of two sounds may accompany a correct drop, so the test accepts both.
    EXPECT_TRUE(played("sfx_p01_4.mp3") || played("sound_prize_02.mp3"));
    auto* burst = h->find<engine::ParticleSystem>("effectParticle");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPosition(), pack.target[2]);
    EXPECT_EQ(burst->getLocalZOrder(), board(2)->getLocalZOrder() + 1);

    waitUntil(drop + 0.1);
    // movesLeft changes with the drop itself, while movesUsed and the rating are read slightly
    // later, hence the extra wait before checking them.
    EXPECT_EQ(stateOf("movesUsed"), 1);
    EXPECT_EQ(starManage, 3);
    waitUntil(drop + 0.3);
    EXPECT_NEAR(playedAt("magic_jump_pum.mp3"), drop + 0.3, kFrame);
    EXPECT_EQ(h->state()["praiseIndex"].asInt(), stateOf("praiseIndex"));
    EXPECT_GE(stateOf("praiseIndex"), 1);
    waitUntil(drop + 1.0);
    // By one second the placement is counted and the next piece is on its way, but input stays
    // locked in state 5 until the flight ends.
    EXPECT_EQ(stateOf("placedCount"), 1);
    EXPECT_EQ(stateOf("dealtCount"), 5);
    EXPECT_EQ(tray(6)->getTag(), 0);  // tagged when its flight starts
    EXPECT_FLOAT_EQ(board(2)->getScale(), 1.2f);
    waitUntil(drop + 1.8);
    EXPECT_EQ(stateOf("touchState"), 0);
    EXPECT_NEAR(tray(6)->getPositionX(), kSlot[2].x, 1e-3);
    EXPECT_NEAR(tray(6)->getPositionY(), kSlot[2].y, 1e-3);
    EXPECT_NEAR(playedAt("general_tools_back_to_place.mp3"), drop + 1.6, kFrame);
    auto* spark = h->find<engine::ParticleSystem>("sparkParticle");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getPlistFile(), "okicon(2017-11-15T11.45.221).plist");

    // The next placement, from slot 1, brings entry 5 (piece 4) there.
    place(3);
    // The wait must outlast the whole refill, which takes about 1.8 s after the drop.
    waitUntil(sceneTime() + 1.85);
    EXPECT_NEAR(tray(4)->getPositionX(), kSlot[1].x, 1e-3);
    EXPECT_EQ(stateOf("dealtCount"), 6);
    EXPECT_EQ(stateOf("placedCount"), 2);
}

// Contrasts the three ways to miss: over the board, which costs a move, off the board, and a press
// without a drag, which are both free.
TEST_F(DealAndDrop, WrongDropsCostAMoveOnlyOverTheBoard) {
    openLevel(kCartoon, 1);
    waitUntil(1.2);
    // Over the board, on another piece's target: a move, and back to the slot.
    missOnBoard(3);
    const double drop = sceneTime();
    EXPECT_EQ(stateOf("touchState"), 5);
    EXPECT_EQ(stateOf("movesLeft"), 21);
    EXPECT_FALSE(tray(3)->isVisible());
    waitUntil(drop + 0.1);
    EXPECT_EQ(stateOf("movesUsed"), 1);
    // The return takes 0.8 s. Only then is the tray piece visible again and touchState back at 0,
    // so a new pick before that would not start.
    waitUntil(drop + 0.8);
    EXPECT_EQ(stateOf("touchState"), 0);
    EXPECT_TRUE(tray(3)->isVisible());
    EXPECT_NEAR(tray(3)->getPositionX(), kSlot[1].x, 1e-3);
    EXPECT_NEAR(tray(3)->getPositionY(), kSlot[1].y, 1e-3);
    EXPECT_EQ(tray(3)->getScale(), 0.5f);
    EXPECT_EQ(tray(3)->getOpacity(), 255);
    EXPECT_NEAR(playedAt("item_dust.mp3"), drop + 0.4, kFrame);
    // Just one of the two sounds is expected, and max picks the time of the one that played. This
    // relies on playedAt giving a smaller value for a sound that was not played.
    const double oops = std::max(playedAt("oh_no.mp3"), playedAt("girl-oops-try-again.mp3"));
    EXPECT_NEAR(oops, drop + 0.8, kFrame);
    waitUntil(drop + 0.9);
    EXPECT_EQ(board(3)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(board(3)->getRotation(), 360);

    // Off the board (right of it and below it): no move.
    dragProbeTo(3, {730, 230});
    waitUntil(sceneTime() + 0.9);
    // Still 21 from the first miss, so the drop off the board was free.
    EXPECT_EQ(stateOf("movesLeft"), 21);
    EXPECT_EQ(stateOf("movesUsed"), 1);
    EXPECT_TRUE(tray(3)->isVisible());

    // Down and up with no move between: tested in the slot, which misses
    // both the mark and the board.
    h->down(kSlot[2].x, kSlot[2].y);
    EXPECT_EQ(stateOf("touchState"), 1);
    EXPECT_EQ(stateOf("selectedPiece"), 2);
    h->up(kSlot[2].x, kSlot[2].y);
    EXPECT_EQ(stateOf("touchState"), 5);
    waitUntil(sceneTime() + 0.9);
    EXPECT_EQ(stateOf("movesLeft"), 21);
    EXPECT_EQ(stateOf("touchState"), 0);

    // A probe over another piece's mark is wrong too, and on the board.
    dragProbeTo(5, pack.target[2]);
    // This miss takes the count from 21 to 20. The mark checked next must remain on its target,
    // since only a correct drop parks it.
    EXPECT_EQ(stateOf("movesLeft"), 20);
    EXPECT_EQ(mark(5)->getPosition(), pack.target[5]);
}

TEST_F(DealAndDrop, AFingerOutOfFloatRangeMeetsNeitherTheMarkNorTheBoard) {
    openLevel(kCartoon, 1);
    waitUntil(1.2);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Covers both infinities, a single infinite coordinate beside an ordinary one, and NaN, for
    // which every ordered comparison is false. None of them may count as an overlap.
    const engine::Vec2 far[] = {{inf, inf}, {-inf, -inf}, {inf, 300}, {nan, nan}};
    for (const engine::Vec2& to : far) {
        SCOPED_TRACE(testing::Message() << to.x << "," << to.y);
        // Clears earlier sounds so the check at the end of the pass sees this drag alone.
        h->clearTrace();
        h->drag(kSlot[1].x, kSlot[1].y, to.x, to.y);
        waitUntil(sceneTime() + 0.9);
        EXPECT_EQ(stateOf("placedCount"), 0);
        // All 22 moves remain after each pass, so the cases do not influence one another.
        EXPECT_EQ(stateOf("movesLeft"), 22);
        EXPECT_EQ(stateOf("touchState"), 0);
        EXPECT_FALSE(played("magic_jump_pum.mp3"));
    }
}

/// Moves the finger of a running drag so that the probe's box ends exactly
/// `gap` float steps right of the mark's right edge (0: touching).
bool probeAtEdge(engine::headless::Harness& h, engine::Node* probe, engine::Node* mark,
                 float fingerY, int steps) {
    // Read once, so the mark must not move while the probe is being adjusted.
    const float edge = mark->getBoundingBox().getMaxX();
    // This move has to come before the width is read, because the box still has its slot size
    // until the drag scale is applied.
    h.move(edge, fingerY);  // the probe takes its drag scale
    // Half the width puts the left side of a centred box near the edge. Float rounding can leave
    // it slightly off, which the loop then corrects.
    float x = edge + probe->getBoundingBox().size.width * 0.5f;
    // Bounded so that a position rounding cannot reach makes the caller's ASSERT fail instead of
    // hanging the test.
    for (int i = 0; i < 200; ++i) {
        h.move(x, fingerY);
        const float minX = probe->getBoundingBox().getMinX();
        // Exact equality is intended here, since the drop test is checked at the very edge.
        if (minX == edge) {
            for (int s = 0; s < steps; ++s) {
                // One float step of x may round away in the box's edge, so x advances until the
                // edge really changes.
                while (probe->getBoundingBox().getMinX() == edge) {
                    x = std::nextafter(x, 10000.0f);
                    h.move(x, fingerY);
                }
            }
            return true;
        }
        // The second argument of nextafter only gives the direction; x moves to the adjacent
        // float, not towards 10000 by any larger amount.
        x = minX < edge ? std::nextafter(x, 10000.0f) : std::nextafter(x, -10000.0f);
    }
    return false;
}

TEST_F(DealAndDrop, AProbeThatOnlyTouchesTheMarkAtAnEdgeIsCorrect) {
    openLevel(kCartoon, 1);
    waitUntil(1.2);
    // The probe rides dragLift above the finger, so the finger is held lower by that amount to
    // line the probe up with the target's height.
    const float fingerY = pack.target[3].y - style->dragLift;

    // Just clear of the mark: wrong.
    h->down(kSlot[1].x, kSlot[1].y);
    // The two halves of this test differ only in the last argument: one step clear of the edge is
    // wrong, contact is correct.
    ASSERT_TRUE(probeAtEdge(*h, tray(3), mark(3), fingerY, 1));
    EXPECT_GT(tray(3)->getBoundingBox().getMinX(), mark(3)->getBoundingBox().getMaxX());
    // probeAtEdge does not return the x it found, so the release position is read back from the
    // board piece, keeping the probe where it was left.
    h->up(h->findNode("boardPiece[3]")->getPositionX(), fingerY);
    EXPECT_EQ(stateOf("placedCount"), 0);
    waitUntil(sceneTime() + 0.9);
    EXPECT_EQ(stateOf("touchState"), 0);

    // Edge on edge: correct.
    h->down(kSlot[1].x, kSlot[1].y);
    ASSERT_TRUE(probeAtEdge(*h, tray(3), mark(3), fingerY, 0));
    EXPECT_EQ(tray(3)->getBoundingBox().getMinX(), mark(3)->getBoundingBox().getMaxX());
    h->up(h->findNode("boardPiece[3]")->getPositionX(), fingerY);
    // The board piece snaps to its exact target even though the probe only touched the mark's
    // side.
    EXPECT_EQ(board(3)->getPosition(), pack.target[3]);
    waitUntil(sceneTime() + 1.0);
    EXPECT_EQ(stateOf("placedCount"), 1);
}

TEST_F(DealAndDrop, StarsOfAFourteenPieceLevelFallAtTheSeventeenthAndTwentiethMove) {
    openLevel(kCartoon, 1);
    waitUntil(0.1);
    EXPECT_EQ(text("movesLabel"), "22");
    waitUntil(1.2);
    // Indexed by move number, with entry 0 unused. The steps are 14 + 2 = 16 for the last 3-star
    // move and 14 + 5 = 19 for the last 2-star move.
    const int rating[] = {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 1};
    // Twenty misses leave 2 of the 22 moves, so the no-more-moves popup does not get in the way.
    for (int m = 1; m <= 20; ++m) {
        missOnBoard(3);
        waitUntil(sceneTime() + 0.9);
        EXPECT_EQ(stateOf("movesUsed"), m);
        EXPECT_EQ(starManage, rating[m]) << "move " << m;
        EXPECT_EQ(text("movesLabel"), std::to_string(22 - m));
    }
}

// Checks here are timed from tapTime, which runOutOfMoves sets, so it must be called before any
// wait that uses it.
class MovesPopup : public PuzzleTest {
  protected:
    /// Cartoon level 1 with every move spent on wrong drops, then a tap on a
    /// tray piece: the no-more-moves popup has just been requested.
    void runOutOfMoves(int coins) {
        openLevel(kCartoon, 1, coins);
        waitUntil(1.2);
        // 22 is the full budget of this 14-piece level; each miss is given time to return before
        // the next pick.
        for (int m = 0; m < 22; ++m) {
            missOnBoard(3);
            waitUntil(sceneTime() + 0.9);
        }
        // A failed ASSERT returns from this helper only. The calling test goes on, with tapTime
        // left unset.
        ASSERT_EQ(stateOf("movesLeft"), 0);
        ASSERT_EQ(stateOf("movesUsed"), 22);
        h->clearTrace();
        h->tap(kSlot[1].x, kSlot[1].y);
        tapTime = sceneTime();
    }
    double tapTime = 0;
};

TEST_F(MovesPopup, NoMoveLeftOpensTheMovesPopupInsteadOfADrag) {
    runOutOfMoves(201);
    // The pick sound plays, but the piece is not taken: touchState stays 0 and its opacity stays
    // full.
    EXPECT_EQ(stateOf("touchState"), 0);
    EXPECT_EQ(stateOf("movesPopupState"), 1);
    EXPECT_EQ(tray(3)->getOpacity(), 255);
    EXPECT_TRUE(played("tools_picked.mp3"));
    waitUntil(tapTime + 0.1);
    // State 1 is the request and state 2 the popup being shown, reached within 0.1 s.
    EXPECT_EQ(stateOf("movesPopupState"), 2);
    EXPECT_EQ(stateOf("coinsPopupState"), 0);
    // Both popup variants use the same message node, so the image tells which one is up.
    EXPECT_EQ(h->find<engine::Sprite>("popupMessage")->getImageFile(), "no_more_popup.png");
    // A tap while it opens does nothing, not even the pick sound.
    h->tap(kSlot[2].x, kSlot[2].y);
    waitUntil(tapTime + 0.85);
    EXPECT_EQ(node("popupLayer")->getScale(), 1.0f);
    EXPECT_EQ(stateOf("touchState"), 0);
    // Not popped in yet: the buy buttons ignore taps until full size.
    h->tap(engine::headless::Harness::centreOf(node("buy5Button")));
    EXPECT_EQ(stateOf("movesPopupState"), 2);
    waitUntil(tapTime + 1.95);
    EXPECT_EQ(node("buy5Button")->getScale(), 1.0f);
    EXPECT_EQ(node("buy10Button")->getScale(), 1.0f);
    EXPECT_TRUE(played("scale_up.mp3"));
    EXPECT_TRUE(played("return_tool.mp3"));

    // The close sign closes it; the next pick asks again.
    h->tap(node("popupClose")->getPosition());
    EXPECT_EQ(stateOf("movesPopupState"), 0);
    // The popup needs about a second to shrink. No moves were bought, so the pick after it
    // requests the popup again.
    waitUntil(sceneTime() + 1.05);
    EXPECT_EQ(node("popupLayer")->getScale(), 0.0f);
    h->tap(kSlot[1].x, kSlot[1].y);
    EXPECT_EQ(stateOf("movesPopupState"), 1);
}

TEST_F(MovesPopup, BuyingMovesWithEnoughAndWithTooFewCoins) {
    // Five moves cost 100 coins and ten cost 200. Exact prices must buy, one coin short must not,
    // and 150 coins must not turn a request for ten into five.
    const struct {
        int coins;
        bool ten;
        bool buys;
        int coinsAfter;
        int movesAfter;
    } cases[] = {
        {100, false, true, 0, 5},   {201, false, true, 101, 5}, {200, true, true, 0, 10},
        {150, true, false, 150, 0}, {99, false, false, 99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " coins, buy " << (c.ten ? 10 : 5));
        // Tears down the fixture of the previous pass before building a new one. The framework's
        // own SetUp and TearDown around the test keep the pairs balanced.
        TearDown();
        SetUp();
        runOutOfMoves(c.coins);
        // The buttons ignore taps until they reach full size, shortly before this time.
        waitUntil(tapTime + 2.0);
        engine::Node* button = node(c.ten ? "buy10Button" : "buy5Button");
        h->tap(button->getPosition());
        const double buy = sceneTime();
        EXPECT_EQ(stateOf("movesPopupState"), 0);
        EXPECT_EQ(button->getOpacity(), 254);
        EXPECT_TRUE(played("particles_sparkle.mp3"));
        waitUntil(buy + 0.9);
        // Coins and moves are still untouched at 0.9 s and are settled together by 1.05 s.
        EXPECT_EQ(RuntimeAddCoinValue, c.coins);
        EXPECT_EQ(stateOf("movesLeft"), 0);
        waitUntil(buy + 1.05);
        EXPECT_EQ(RuntimeAddCoinValue, c.coinsAfter);
        EXPECT_EQ(stateOf("movesLeft"), c.movesAfter);
        EXPECT_EQ(text("movesLabel"), std::to_string(c.movesAfter));
        EXPECT_EQ(text("coinLabel"), std::to_string(c.coinsAfter));
        // Buying moves does not reset the used count, so the star rating keeps counting from 22.
        EXPECT_EQ(stateOf("movesUsed"), 22);
        if (c.buys) {
            // The default of -1 differs from every expected balance, so a missing key cannot pass
            // as saved.
            EXPECT_EQ(store().getIntegerForKey("CoinScore", -1), c.coinsAfter);
            EXPECT_TRUE(played("star_flying.mp3"));
            EXPECT_EQ(stateOf("coinsPopupState"), 0);
            waitUntil(buy + 2.05);
            EXPECT_EQ(node("popupLayer")->getScale(), 0.0f);
            EXPECT_GE(stateOf("praiseIndex"), 1);
            // Input is back: the next pick drags.
            h->down(kSlot[1].x, kSlot[1].y);
            EXPECT_EQ(stateOf("touchState"), 1);
        } else {
            // The coins variant takes over once the popup has shrunk.
            EXPECT_EQ(stateOf("coinsPopupState"), 2);
            EXPECT_EQ(h->find<engine::Sprite>("popupMessage")->getImageFile(),
                      "youdontenoughcoin.png");
            waitUntil(buy + 2.9);
            EXPECT_TRUE(played("nocin.mp3"));
            EXPECT_EQ(node("restartButton")->getScale(), 1.0f);
        }
    }
}

}  // namespace
