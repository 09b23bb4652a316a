// Every one of the sixty records against the rules the puzzle scene relies
// on: it never checks a record itself, so a broken one only shows in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/levels.h"
#include "puzzle/puzzle_level.h"

namespace {

// What the tests below expect of one category. These values are written out by hand instead of
// being read from the records, so a changed record fails until its row here is changed too.
struct CategoryRules {
    const char* name;
    // The piece counts a level of this category may have. Each entry of pieceCounts must be one of
    // them.
    std::set<int> handledCounts;
    std::array<int, 10> pieceCounts;     // level 1 ... 10
    // An empty initialiser fills this with zeros, so five categories start with their last piece
    // throughout. Cartoon's levels 1 and 2 are the exceptions: they have 14 and 15 pieces but
    // start with piece 1.
    std::array<int, 10> prePlacedPiece;  // 0: the level's last piece
    // Tells whether the stored targets are design points already or still need the conversion from
    // the authoring frame.
    TargetUnit unit;
    bool hasPicture;
};

// Indexed by categoryIndex - 1.
const std::array<CategoryRules, 6> kRules = {{
    // clang-format off
    {"cartoon",  {11, 12, 13, 14, 15}, {14, 15, 14, 13, 13, 13, 12, 14, 13, 13}, {1, 1, 14, 13, 13, 13, 12, 14, 13, 13}, TargetUnit::designPoint,    true},
    {"flower",   {11, 12, 13, 14, 15}, {15, 13, 13, 13, 13, 13, 11, 14, 12, 11}, {},                                      TargetUnit::designPoint,    false},
    {"aquarium", {25, 27},             {27, 27, 27, 27, 27, 27, 27, 27, 25, 27}, {},                                      TargetUnit::authoringFrame, false},
    {"food",     {24, 25, 26},         {24, 24, 25, 25, 25, 25, 26, 26, 25, 25}, {},                                      TargetUnit::authoringFrame, false},
    {"nature",   {36, 37},             {37, 36, 37, 36, 37, 36, 37, 37, 36, 37}, {},                                      TargetUnit::authoringFrame, false},
    {"graffiti", {37},                 {37, 37, 37, 37, 37, 37, 37, 37, 37, 37}, {},                                      TargetUnit::authoringFrame, false},
    // clang-format on
}};

struct LevelId {
    int category;
    int level;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of LevelId.
// Without it a failing parameter would print as raw bytes.
void PrintTo(const LevelId& id, std::ostream* os) {
    *os << "category " << id.category << " level " << id.level;
}

std::vector<LevelId> allLevels() {
    std::vector<LevelId> ids;
    for (int c = 1; c <= kCategories; ++c)
        for (int l = 1; l <= kLevelsInCategory; ++l) ids.push_back({c, l});
    return ids;
}

// Every TEST_P below runs once for each of the sixty levels. GetParam() picks both the record and
// its category's rules, so a failure names the one level that broke.
class LevelRecord : public testing::TestWithParam<LevelId> {
  protected:
    const PuzzleLevel& record() const { return levelTable(GetParam().category, GetParam().level); }
    const CategoryRules& rules() const { return kRules[GetParam().category - 1]; }
};

TEST_P(LevelRecord, PieceCountIsHandledByItsCategory) {
    const PuzzleLevel& r = record();
    EXPECT_EQ(r.pieceCount, rules().pieceCounts[GetParam().level - 1]);
    EXPECT_TRUE(rules().handledCounts.contains(r.pieceCount)) << r.pieceCount;
    // These two stop the test, so a negative count does not reach the casts to size_t below, where
    // it would turn into a huge number.
    ASSERT_GE(r.pieceCount, 1);
    ASSERT_LE(r.pieceCount, 49);  // the scene's sprite arrays have 50 entries, index 0 unused
    // One entry per piece in both lists is what allows other tests to read targetPos[piece - 1]
    // for every piece up to pieceCount.
    EXPECT_EQ(r.targetPos.size(), static_cast<std::size_t>(r.pieceCount));
    EXPECT_EQ(r.dealOrder.size(), static_cast<std::size_t>(r.pieceCount));
}

TEST_P(LevelRecord, DealOrderIsAPermutationStartingWithThePiecePlaced) {
    const PuzzleLevel& r = record();
    // A sorted copy must equal 1 ... pieceCount, which catches a repeated piece, a missing one and
    // a number out of range in one comparison. The record itself keeps its order.
    std::vector<int> sorted(r.dealOrder.begin(), r.dealOrder.end());
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(r.pieceCount);
    for (int i = 0; i < r.pieceCount; ++i) expected[i] = i + 1;
    EXPECT_EQ(sorted, expected);

    const int expectedFirst = rules().prePlacedPiece[GetParam().level - 1];
    // Flower level 1 has 0 in the rules and 15 pieces, so piece 15 is expected; cartoon level 1
    // has 1, so piece 1 is expected.
    EXPECT_EQ(prePlacedPiece(r), expectedFirst != 0 ? expectedFirst : r.pieceCount);
}

TEST_P(LevelRecord, EveryTargetIsADistinctPointOnTheBoard) {
    // The board box is drawn centred at (386, 572); every piece of every level
    // lands well inside this rectangle around it.
    constexpr double kLeft = 130, kRight = 640, kBottom = 320, kTop = 830;
    const PuzzleLevel& r = record();
    EXPECT_EQ(r.targetUnit, rules().unit);
    std::set<std::pair<int, int>> seen;
    for (int piece = 1; piece <= r.pieceCount; ++piece) {
        // With both factors at 1 the result is in design points, like the rectangle, and it
        // includes any tweak.
        const PlacedPoint p = placedTarget(r, piece, 1.0, 1.0);
        EXPECT_TRUE(p.x >= kLeft && p.x <= kRight && p.y >= kBottom && p.y <= kTop)
            << "piece " << piece << " at (" << p.x << ", " << p.y << ")";
        const TargetCell cell = r.targetPos[piece - 1];
        // The stored cells are compared, not the placed points. That is enough to find duplicates
        // because one level uses a single unit for all its targets.
        EXPECT_TRUE(seen.insert({cell.x, cell.y}).second)
            << "piece " << piece << " shares a target";
    }
    // A piece may have one tweak entry at most, so a lookup by piece number has a single answer.
    // An entry with both offsets 0 would have no effect and is refused.
    std::set<int> tweaked;
    for (const PixelTweak& t : r.pixelTweak) {
        EXPECT_TRUE(t.piece >= 1 && t.piece <= r.pieceCount) << t.piece;
        EXPECT_TRUE(tweaked.insert(t.piece).second) << "piece " << t.piece << " tweaked twice";
        EXPECT_TRUE(t.dx != 0 || t.dy != 0);
    }
}

TEST_P(LevelRecord, DrawingOrderIsOneOfTheThreeCombinations) {
    const PuzzleLevel& r = record();
    const bool boardFirst = r.buildOrder == BuildOrder::boardFirst;
    // With the board built first, boardZ is 11 and there is no markerZ. Otherwise the two go
    // together: both are 11 or neither is given.
    const bool known = (boardFirst && r.boardZ == 11 && !r.markerZ) ||
                       (!boardFirst && !r.boardZ && !r.markerZ) ||
                       (!boardFirst && r.boardZ == 11 && r.markerZ == 11);
    EXPECT_TRUE(known);
}

TEST_P(LevelRecord, NamesItsImagesWithOnePlaceholder) {
    const PuzzleLevel& r = record();
    const std::string pattern(r.pieceImage);
    const std::size_t at = pattern.find("%d");
    // This has to stop the test: npos + 1 wraps to 0, so the search on the next line would start
    // again from the beginning.
    ASSERT_NE(at, std::string::npos) << pattern;
    EXPECT_EQ(pattern.find('%', at + 1), std::string::npos) << pattern;
    // The line above rules out a second percent sign after the placeholder and this one rules it
    // out before, so the pattern takes exactly one number.
    EXPECT_EQ(pattern.find('%'), at) << pattern;
    EXPECT_TRUE(pattern.ends_with(".png")) << pattern;
    // The two sides must agree, so this fails for a cartoon level without a picture and for any
    // other level that has one.
    EXPECT_EQ(!r.picture.empty(), rules().hasPicture) << r.picture;
}

// The last argument turns a parameter into a test name such as cartoon_1 or graffiti_10.
// GoogleTest requires these names to be unique and made of letters, digits and underscores, which
// limits what CategoryRules::name may hold.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRecord, testing::ValuesIn(allLevels()),
                         [](const testing::TestParamInfo<LevelId>& info) {
                             return std::string(kRules[info.param.category - 1].name) + "_" +
                                    std::to_string(info.param.level);
                         });

// The three pieces that the first deal brings into the tray are the deal
// order's entries 1 to 3 (entry 0, in place, is passed over). These are the
// triples the levels are known to open with.
TEST(LevelTables, FirstDealtPiecesFollowThePieceInPlace) {
    struct Case {
        int category, level;
        std::array<int, 3> dealt;
    };
    // clang-format off
    const Case cases[] = {
        {3, 1, {19, 13, 18}}, {3, 2, {23, 22, 25}}, {3, 3, {19, 16, 13}}, {3, 4, {23, 22, 25}},
        {3, 5, {23, 14, 20}}, {3, 6, {26, 22, 12}}, {3, 9, {23, 24, 7}},
        {4, 1, {13, 22, 15}},
        {5, 1, {36, 35, 31}}, {5, 2, {24, 32, 34}}, {5, 3, {36, 32, 30}}, {5, 4, {24, 32, 22}},
        {5, 5, {26, 24, 8}},  {5, 6, {11, 27, 14}}, {5, 7, {18, 31, 24}}, {5, 8, {18, 8, 24}},
        {5, 9, {24, 32, 34}}, {5, 10, {36, 34, 32}},
        {6, 6, {7, 13, 12}},  {6, 7, {13, 10, 16}}, {6, 8, {31, 33, 16}}, {6, 9, {36, 35, 31}},
        {6, 10, {7, 5, 12}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const PuzzleLevel& r = levelTable(c.category, c.level);
        const std::array<int, 3> dealt = {r.dealOrder[1], r.dealOrder[2], r.dealOrder[3]};
        EXPECT_EQ(dealt, c.dealt) << "category " << c.category << " level " << c.level;
    }
}

TEST(LevelTables, CategoryAndLevelLookupFollowsTheGameNumbering) {
    // The order follows the category numbers, so category c is tables[c - 1].
    const std::array tables = {cartoonLevelTable(), flowerLevelTable(), aquariumLevelTable(),
                               foodLevelTable(),    natureLevelTable(), graffitiLevelTable()};
    for (int c = 1; c <= kCategories; ++c) {
        // An assertion, because the loop below indexes ten entries of this table.
        ASSERT_EQ(levelTable(c).size(), 10u);
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            // Addresses are compared, not contents: both lookups must hand out the table's own
            // record and not a copy.
            EXPECT_EQ(findLevel(c, l), &tables[c - 1][l - 1]);
            EXPECT_EQ(&levelTable(c, l), &tables[c - 1][l - 1]);
        }
    }
    EXPECT_EQ(levelTable(3, 1).pieceImage, "aq_%d.png");
    EXPECT_EQ(levelTable(6, 10).pieceImage, "gra10_piece_%d.png");
}

TEST(LevelTables, OutOfRangeIndicesFindNothing) {
    // The cases step over each bound separately. {1, 11} must not run on into category 2, and {6,
    // 11} must not run past the last table.
    const std::array<std::pair<int, int>, 6> cases = {
        {{0, 1}, {7, 1}, {1, 0}, {1, 11}, {6, 11}, {-1, -1}}};
    for (auto [category, level] : cases) {
        EXPECT_EQ(findLevel(category, level), nullptr) << category << ", " << level;
    }
    // The lookup of a whole category reports a bad index with an empty table, where findLevel
    // returns null.
    EXPECT_TRUE(levelTable(0).empty());
    EXPECT_TRUE(levelTable(7).empty());
}

}  // namespace
