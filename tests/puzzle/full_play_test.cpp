// Every level of every category whose table exists, played to the end by
// real drags to the targets the pack's manifest gives, with some wrong drops
// over the board to earn each star rating: each ends on the level-completed
// screen with its stars and reward, and the game asks for no file the pack
// does not have.
#include "engine/services/log.h"
#include "puzzle_fixture.h"

namespace {

class FullPlay : public PuzzleTest, public testing::WithParamInterface<int> {};

TEST_P(FullPlay, EveryLevelEndsOnTheLevelCompletedScreen) {
    const int category = GetParam();
    engine::LogCapture log;
    int played = 0;
    for (int level = 1; level <= kLevelsInCategory; ++level) {
        if (packLevel(category, level).pieceCount == 0) continue;
        SCOPED_TRACE(testing::Message() << "category " << category << ", level " << level);
        ++played;
        const int coins = 1000;
        openLevel(category, level, coins);
        const int n = pack.pieceCount;
        // Wrong drops that leave 3, 2 and 1 stars in turn.
        const int wrong[] = {0, style->starSlack + 2, style->starSlack + 5};
        const int misses = wrong[(level - 1) % 3];
        const int stars = 3 - (level - 1) % 3;

        int slot[4] = {0, pack.dealOrder[1], pack.dealOrder[2], pack.dealOrder[3]};
        int next = 4;
        int placed = 0;
        int missed = 0;
        waitUntil(1.15);
        for (int s = 1; placed < n - 1; s = s % 3 + 1) {
            const int k = slot[s];
            if (k == 0) continue;
            ASSERT_EQ(tray(k)->getOpacity(), 255) << "piece " << k;
            ASSERT_NEAR(tray(k)->getPositionX(), kSlot[s].x, 1e-3) << "piece " << k;
            ASSERT_NEAR(tray(k)->getPositionY(), kSlot[s].y, 1e-3) << "piece " << k;
            if (missed < misses) {
                missOnBoard(k);
                ++missed;
                h->wait(0.9);
                continue;
            }
            place(k);
            ASSERT_EQ(board(k)->getPosition(), pack.target[k]) << "piece " << k;
            h->wait(1.9);
            slot[s] = next < n ? pack.dealOrder[next++] : 0;
            ++placed;
        }
        EXPECT_EQ(stateOf("movesUsed"), n - 1 + misses);
        EXPECT_EQ(stateOf("movesLeft"), n + style->moveAllowance - (n - 1 + misses));
        h->wait(1.2);
        ASSERT_EQ(h->sceneName(), "LEvelCompletedscr");
        EXPECT_EQ(starManage, stars);
        EXPECT_EQ(RuntimeAddCoinValue, coins + starReward(stars));
    }
    EXPECT_GT(played, 0);
    EXPECT_EQ(log.count("cannot load"), 0u);
    EXPECT_EQ(log.count("missing"), 0u);
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("cannot load"), std::string::npos) << line;
        EXPECT_EQ(line.find("missing"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Category, FullPlay, testing::Range(1, kCategories + 1));

}  // namespace
