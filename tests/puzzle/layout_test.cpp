// The build: the frame, the three build orders of the level layout, the
// pre-placed piece's pop, the first 0.1 s, and the six classes side by side.
#include <algorithm>

#include "puzzle_fixture.h"

namespace {

using Layout = PuzzleTest;

/// Position of `n` among the puzzle layer's children (drawing order within
/// one global z).
int drawIndex(engine::Node* layer, engine::Node* n) {
    // The list is kept in one local so that both iterators given to std::find come from the same
    // container. A node that is not a child of the layer yields the child count, one past the last
    // real index.
    const auto children = layer->getChildren();
    return static_cast<int>(std::find(children.begin(), children.end(), n) - children.begin());
}

// Checks the board piece, tray piece and mark of each piece right after openLevel(), which runs a
// single frame. No scene action has run by then, so these are starting values, before the deal or
// the pop changes them.
TEST_F(Layout, PiecesAfterTheBuildForEachBuildOrder) {
    const struct {
        int level;
        int boardZ;
        int markerZ;
        bool boardAboveTrayByOrder;  // equal z: only the order of adding decides
    } cases[] = {
        {1, 0, 0, true},    // trayFirst, no z
        {2, 11, 0, false},  // boardFirst, board at 11
        {3, 11, 11, true},  // trayFirst, board and marks at 11
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cartoon level " << c.level);
        // The fixture has already launched a game before the body starts, so each pass ends that
        // one and launches another. This also resets the progress globals, which openLevel() then
        // sets for the level.
        TearDown();
        SetUp();
        openLevel(kCartoon, c.level);
        const int n = pack.pieceCount;
        // The first entry of the deal order is the pre-placed piece. It is not dealt, so its tray
        // piece and mark are parked outside the canvas at (2000, 2000).
        const int p = pack.dealOrder[0];
        EXPECT_EQ(stateOf("pieceCount"), n);
        engine::Node* layer = h->screen();
        for (int i = 1; i <= n; ++i) {
            SCOPED_TRACE(testing::Message() << "piece " << i);
            engine::Node* b = board(i);
            engine::Node* t = tray(i);
            engine::Node* m = mark(i);
            EXPECT_EQ(b->getPosition(), pack.target[i]);
            // A board piece is hidden by scale 0 while staying visible and opaque. This holds for
            // the pre-placed piece too, whose pop has not begun.
            EXPECT_EQ(b->getScale(), 0.0f);
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->getLocalZOrder(), c.boardZ);
            EXPECT_EQ(b->getOpacity(), 255);
            EXPECT_EQ(b->getTag(), -1);
            EXPECT_EQ(t->getScale(), style->trayScale);
            EXPECT_EQ(t->getLocalZOrder(), 0);
            EXPECT_FALSE(m->isVisible());
            EXPECT_EQ(m->getScale(), style->markerScale);
            EXPECT_EQ(m->getLocalZOrder(), c.markerZ);
            EXPECT_EQ(m->getTag(), -1);
            if (i == p) {
                EXPECT_EQ(t->getPosition(), engine::Vec2(2000, 2000));
                EXPECT_EQ(m->getPosition(), engine::Vec2(2000, 2000));
                // A hint leaves the tray piece it takes in the same state: parked at (2000, 2000)
                // with opacity 253.
                EXPECT_EQ(t->getOpacity(), 253);
                EXPECT_EQ(t->getTag(), 0);
            } else {
                // Tray pieces wait below the bottom edge, at the x of the middle slot, 370, until
                // the deal brings them up.
                EXPECT_EQ(t->getPosition(), engine::Vec2(370, -500));
                EXPECT_EQ(m->getPosition(), pack.target[i]);
                EXPECT_EQ(t->getOpacity(), 255);
                EXPECT_EQ(t->getTag(), -1);
            }
            if (c.boardAboveTrayByOrder) {
                EXPECT_GT(drawIndex(layer, b), drawIndex(layer, t));
            } else {
                // Added first, drawn above by its z.
                EXPECT_GT(drawIndex(layer, b), drawIndex(layer, t));
                // Tray piece and mark share z 0 at this level, so their indexes show the order of
                // adding: mark first, then tray piece.
                EXPECT_GT(drawIndex(layer, t), drawIndex(layer, m));
            }
        }
        EXPECT_FALSE(node("fullPicture")->isVisible());
    }
}

TEST_F(Layout, PrePlacedPiecePopsWithItsSoundAndTheBudgetComesAtOneTenth) {
    openLevel(kCartoon, 10);  // piece 13 starts in place at (220, 577)
    engine::Node* piece = board(13);
    EXPECT_EQ(piece->getPosition(), engine::Vec2(220, 577));
    EXPECT_EQ(text("movesLabel"), "0");
    EXPECT_EQ(text("coinLabel"), "201");
    waitUntil(0.05);
    EXPECT_EQ(text("movesLabel"), "0");
    // Still zero at 0.05 s: the budget is set by a timed step, not by the build.
    EXPECT_EQ(stateOf("movesLeft"), 0);
    waitUntil(0.1);
    EXPECT_EQ(text("movesLabel"), "21");
    EXPECT_EQ(stateOf("piecesToPlace"), 12);
    // openLevel() clears the trace, so this counts the balance writes since the level was opened.
    EXPECT_EQ(storeWritesOf("CoinScore"), 1);
    waitUntil(1.0);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.2f);
    waitUntil(1.1);
    EXPECT_EQ(piece->getScale(), 1.0f);
    // Sounds can start only on a frame, hence the tolerance of one frame, 1/60 s.
    EXPECT_NEAR(playedAt("thermometer_progress_scale_0.mp3"), 0.8, 1.0 / 60);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(board(i)->getScale(), 0.0f) << i;
}

TEST_F(Layout, TweakedTargetsReachTheirMarks) {
    // Food level 10 tweaks pieces 9 and 12, which are dealt and dropped.
    openLevel(kFood, 10);
    for (int i = 1; i <= pack.pieceCount; ++i) {
        // The pre-placed piece's mark is parked, so it would not match its board piece.
        if (i == pack.dealOrder[0]) continue;
        // The first check catches a tweak applied to only one of the two nodes, the second one
        // that is wrong on both.
        EXPECT_EQ(mark(i)->getPosition(), board(i)->getPosition()) << i;
        EXPECT_EQ(mark(i)->getPosition(), pack.target[i]) << i;
    }
}

TEST_F(Layout, EachClassLaysOutTheSameFrameWithItsOwnStyle) {
    // Indexed by category number from 1, so entry 0 is filler. The names follow no common pattern,
    // so they are written out for level 4.
    const char* previews[] = {"",
                              "Preview4.png",
                              "previewFl4.png",
                              "previewaqu_4.png",
                              "previewfood4.png",
                              "prennature_4.png",
                              "previewgft_4.png"};
    const char* pictures[] = {"",           "dear.png",     "flower_4.png",  "aquiriam_4.png",
                              "food_4.png", "nature_4.png", "graffiti_4.png"};
    for (int k = 1; k <= kCategories; ++k) {
        SCOPED_TRACE(testing::Message() << "category " << k);
        TearDown();
        SetUp();
        openLevel(k, 4);
        EXPECT_EQ(h->screen()->getTag(), style->layerTag);
        EXPECT_EQ(h->find<engine::Sprite>("puzzleBox")->getImageFile(), style->boxImage);
        EXPECT_EQ(h->find<engine::Sprite>("previewPicture")->getImageFile(), previews[k]);
        EXPECT_EQ(h->find<engine::Sprite>("fullPicture")->getImageFile(), pictures[k]);
        EXPECT_EQ(h->find<engine::Sprite>("levelBadge")->getImageFile(), "levelcountlev_4.png");
        // Global z counts before the order in the tree, so the picture at 2 is drawn over its
        // panel at 1.
        EXPECT_EQ(node("previewPanel")->getGlobalZOrder(), 1);
        EXPECT_EQ(node("previewPicture")->getGlobalZOrder(), 2);
        EXPECT_EQ(node("previewClose")->getPosition(), engine::Vec2(531, 529));
        EXPECT_EQ(node("popupLayer")->getLocalZOrder(), 1000);
        EXPECT_EQ(node("popupLayer")->getScale(), 0.0f);
        EXPECT_EQ(stateOf("pieceCount"), pack.pieceCount);
        // The move budget does not exist before 0.1 s.
        waitUntil(0.1);
        EXPECT_EQ(stateOf("movesLeft"), pack.pieceCount + style->moveAllowance);
    }
}

TEST_F(Layout, LevelOutsideTheTableBuildsTheFrameOnly) {
    for (int level : {0, 11}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        openLevel(kGraffiti, level);
        // findNode() is called directly because the fixture's node() records a failure when the
        // node is absent.
        EXPECT_EQ(h->findNode("boardPiece[1]"), nullptr);
        EXPECT_NE(h->findNode("popupLayer"), nullptr);
        // Long enough for the budget at 0.1 s and for a first deal, so the zeros below are not
        // merely early readings.
        h->wait(1.5);
        EXPECT_EQ(stateOf("pieceCount"), 0);
        EXPECT_EQ(stateOf("dealtCount"), 0);
        EXPECT_EQ(text("movesLabel"), "0");
        // Taps on the tray and the hint find nothing.
        h->tap(kSlot[1].x, kSlot[1].y);
        // This is the hint button. The default balance of 201 covers a hint's 100 coins, so only
        // the lack of a dealt piece holds it back.
        h->tap(591, 979);
        EXPECT_EQ(stateOf("touchState"), 0);
        EXPECT_EQ(stateOf("hintPiece"), 0);
    }
}

}  // namespace
