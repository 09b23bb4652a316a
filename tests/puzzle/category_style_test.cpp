// The six CategoryStyle rows: budgets and star thresholds for every piece
// count a category handles, and the counts it leaves alone.
#include "puzzle/category_style.h"

#include <gtest/gtest.h>

#include "app/progress.h"

namespace {

// The expected start budget is the piece count plus 8, or plus 9 for nature and graffiti. The last
// two fields hold the final move on each side of a rating step: cartoon with 14 pieces starts at
// 22, keeps 3 stars through move 16 and 2 stars through move 19.
struct BudgetCase {
    int category;
    int pieces;
    int startMoves;
    int lastThreeStar;  // most counted moves that still rate 3 stars
    int lastTwoStar;    // most counted moves that still rate 2 stars
};

// clang-format off
constexpr BudgetCase kBudgetCases[] = {
    {kCartoon,  11, 19, 13, 16}, {kCartoon,  12, 20, 14, 17}, {kCartoon,  13, 21, 15, 18},
    {kCartoon,  14, 22, 16, 19}, {kCartoon,  15, 23, 17, 20},
    {kFlower,   11, 19, 13, 16}, {kFlower,   15, 23, 17, 20},
    {kAquarium, 25, 33, 28, 31}, {kAquarium, 27, 35, 30, 33},
    {kFood,     24, 32, 27, 30}, {kFood,     25, 33, 28, 31}, {kFood,     26, 34, 29, 32},
    {kNature,   36, 45, 39, 42}, {kNature,   37, 46, 40, 43},
    {kGraffiti, 37, 46, 40, 43},
};
// clang-format on

TEST(CategoryStyle, BudgetAndStarThresholdsOfEveryHandledCount) {
    for (const BudgetCase& c : kBudgetCases) {
        SCOPED_TRACE(testing::Message()
                     << "category " << c.category << ", " << c.pieces << " pieces");
        // The pointer is dereferenced unchecked, so a row must name a category from 1 to 6; 0 and
        // 7 give null.
        const CategoryStyle& style = *categoryStyle(c.category);
        // ASSERT leaves the test at the first unhandled count, so later rows then go unchecked.
        ASSERT_TRUE(handlesCount(style, c.pieces));
        EXPECT_EQ(startingMoves(style, c.pieces), c.startMoves);
        EXPECT_EQ(starRating(style, c.pieces, 1), 3);
        EXPECT_EQ(starRating(style, c.pieces, c.lastThreeStar), 3);
        // Testing both neighbours of a threshold catches a shift by one in either direction.
        EXPECT_EQ(starRating(style, c.pieces, c.lastThreeStar + 1), 2);
        EXPECT_EQ(starRating(style, c.pieces, c.lastTwoStar), 2);
        EXPECT_EQ(starRating(style, c.pieces, c.lastTwoStar + 1), 1);
        // A count far beyond the budget still rates 1, not 0.
        EXPECT_EQ(starRating(style, c.pieces, 1000), 1);
    }
}

TEST(CategoryStyle, CountsOutsideARowAreNotHandled) {
    // Handled counts are a set, not a range: aquarium takes 25 and 27 but leaves out 26, which
    // food handles.
    EXPECT_FALSE(handlesCount(*categoryStyle(kAquarium), 26));
    EXPECT_FALSE(handlesCount(*categoryStyle(kGraffiti), 36));
    EXPECT_FALSE(handlesCount(*categoryStyle(kCartoon), 10));
    EXPECT_FALSE(handlesCount(*categoryStyle(kCartoon), 16));
    EXPECT_TRUE(handlesCount(*categoryStyle(kFood), 26));
}

TEST(CategoryStyle, RowsFollowTheirCategoryAndClass) {
    // Indexed by category minus one.
    const char* classes[] = {"JigsawRnd",  "FlowerJigsaw", "aquiriumJigsaw",
                             "FoodJigsaw", "NatureJigsaw", "graffitJigsaw"};
    for (int k = 1; k <= kCategories; ++k) {
        const CategoryStyle& style = *categoryStyle(k);
        EXPECT_EQ(style.categoryIndex, k);
        EXPECT_EQ(style.className, classes[k - 1]);
        EXPECT_EQ(style.levelGlobal, levelGlobal(k));
        // Tags run from 400 for category 1 to 900 for category 6.
        EXPECT_EQ(style.layerTag, 300 + 100 * k);
    }
    EXPECT_EQ(categoryStyle(0), nullptr);
    EXPECT_EQ(categoryStyle(7), nullptr);
    // Only the cartoon row takes its whole picture from the level records.
    EXPECT_TRUE(categoryStyle(kCartoon)->pictureImage.empty());
    EXPECT_EQ(formatNumbered(categoryStyle(kFlower)->pictureImage, 3), "flower_3.png");
}

}  // namespace
