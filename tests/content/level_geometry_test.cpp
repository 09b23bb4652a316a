// Where pieces land: the authoring-frame conversion, the unscaled tweaks and
// the piece image names.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "content/levels.h"
#include "puzzle/puzzle_level.h"

namespace {

// The frame is 640 x 1136 and the canvas 768 x 1024, so x is multiplied by 1.2 and y by 1024 /
// 1136. For (142, 905) that gives 142 * 1.2 = 170.4 and 905 * 1024 / 1136 = 815.7746.
TEST(AuthoringFrame, ConvertsWholePointsToDesignPoints) {
    struct Case {
        TargetCell cell;
        double x, y;
    };
    const Case cases[] = {
        {{142, 905}, 170.4, 815.7746}, {{401, 556}, 481.2, 501.1831},
        {{282, 398}, 338.4, 358.7606}, {{0, 0}, 0.0, 0.0},
        {{640, 1136}, 768.0, 1024.0},  // the frame's corner is the canvas corner
    };
    for (const Case& c : cases) {
        const DesignPoint p = authoringFrameToDesign(c.cell);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.cell.x << ", " << c.cell.y;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.cell.x << ", " << c.cell.y;
    }
}

// Every tweak of the sixty levels; any other piece has none.
struct Tweak {
    // dx and dy are in window units and are added after the point has been scaled.
    int category, level, piece, dx, dy;
};
// clang-format off
const Tweak kAllTweaks[] = {
    {2, 10, 11,  0, -4},                                                         // flower
    {3,  4, 27,  0, -5}, {3, 5, 27,  0, -5}, {3, 7, 27, 1, -2}, {3, 8, 27, 0, -5}, // aquarium
    {4,  4, 25,  0, -8}, {4, 6, 25,  0, -7}, {4, 10, 9, 0, -8}, {4, 10, 12, -8, -8}, // food
    {5,  8, 37,  0, -5},                                                         // nature
    {6,  9, 37, -5,  0},                                                         // graffiti
};
// clang-format on

TEST(PixelTweak, OnlyTheListedPiecesCarryOne) {
    // Both lists must run in category, level, piece order, since the vectors are compared element
    // by element. A new row in kAllTweaks therefore belongs at its sorted place. Comparing whole
    // lists catches an unexpected tweak as well as a missing one.
    std::vector<std::tuple<int, int, int, int, int>> expected, found;
    for (const Tweak& t : kAllTweaks)
        expected.emplace_back(t.category, t.level, t.piece, t.dx, t.dy);
    for (int c = 1; c <= kCategories; ++c) {
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            const PuzzleLevel& r = levelTable(c, l);
            for (int piece = 1; piece <= r.pieceCount; ++piece) {
                const PixelTweak t = pixelTweakOf(r, piece);
                // The lookup returns the piece asked for even when the record has no tweak for it;
                // the offsets are then 0.
                EXPECT_EQ(t.piece, piece);
                if (t.dx != 0 || t.dy != 0) found.emplace_back(c, l, piece, t.dx, t.dy);
            }
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(PlacedTarget, AtExactFitIsTheDesignPointPlusTheTweak) {
    struct Case {
        int category, level, piece;
        double x, y;
    };
    // The expected points already include the tweak. Categories 1 and 2 store design points, so
    // 2/10/11 is (385, 409 - 4). The others are converted first: 3/7/27 is (341 * 1.2 + 1, 639 *
    // 1024 / 1136 - 2) = (410.2, 574).
    const Case cases[] = {
        {1, 1, 1, 260, 785},        {1, 10, 13, 220, 577},       {2, 1, 1, 470, 364},
        {2, 10, 11, 385, 405},      {3, 1, 1, 291.6, 632.79},    {3, 4, 27, 296.4, 749.48},
        {3, 5, 27, 414, 571},       {3, 7, 27, 410.2, 574.0},    {3, 8, 27, 148.8, 481.76},
        {4, 1, 24, 150, 781.52},    {4, 10, 9, 186, 338.14},     {4, 10, 12, 436, 336.34},
        {5, 1, 1, 170.4, 815.7746}, {5, 1, 37, 481.2, 501.1831}, {5, 8, 37, 505.2, 764.8028},
        {6, 1, 1, 148.8, 477.75},   {6, 1, 37, 438, 477.75},     {6, 9, 37, 291.4, 502.08},
        {5, 6, 1, 338.4, 358.7606}, {4, 4, 25, 151.2, 368.79},   {4, 6, 25, 615.6, 480.66},
    };
    for (const Case& c : cases) {
        const PlacedPoint p = placedTarget(levelTable(c.category, c.level), c.piece, 1.0, 1.0);
        SCOPED_TRACE(testing::Message()
                     << "category " << c.category << " level " << c.level << " piece " << c.piece);
        // Many expected values are rounded to two decimals, which can be off by 0.005; the
        // tolerance leaves a little more for float arithmetic.
        EXPECT_NEAR(p.x, c.x, 0.006);
        EXPECT_NEAR(p.y, c.y, 0.006);
    }
}

TEST(PlacedTarget, ScalesThePointButNotTheTweak) {
    // A 1536 x 2048 window: both design factors 2.
    const PlacedPoint cartoon = placedTarget(levelTable(1, 1), 1, 2.0, 2.0);
    EXPECT_FLOAT_EQ(cartoon.x, 520.0f);
    EXPECT_FLOAT_EQ(cartoon.y, 1570.0f);

    // The order of steps shows in y: 409 * 2 - 4 = 814, while scaling the tweak along with the
    // point would give 810.
    const PlacedPoint flower = placedTarget(levelTable(2, 10), 11, 2.0, 2.0);  // (385, 409), y - 4
    EXPECT_FLOAT_EQ(flower.x, 770.0f);
    EXPECT_FLOAT_EQ(flower.y, 814.0f);

    // The two factors differ here, so a mix-up of the axes would show. x is 247 * 1.2 * 2 - 5 =
    // 587.8, and y is about 251.04 with no tweak.
    const PlacedPoint graffiti = placedTarget(levelTable(6, 9), 37, 2.0, 0.5);  // (247, 557), x - 5
    EXPECT_NEAR(graffiti.x, 296.4 * 2 - 5, 1e-3);
    EXPECT_NEAR(graffiti.y, 557 * 1024.0 / 1136.0 * 0.5, 1e-3);

    // A tweak on either axis stays in window units while the point doubles.
    const PlacedPoint aquarium =
        placedTarget(levelTable(3, 7), 27, 2.0, 2.0);  // (341, 639), x + 1, y - 2
    EXPECT_NEAR(aquarium.x, 341 * 1.2 * 2 + 1, 1e-3);
    EXPECT_NEAR(aquarium.y, 639 * 1024.0 / 1136.0 * 2 - 2, 1e-3);
    const PlacedPoint nature = placedTarget(levelTable(5, 8), 37, 2.0, 2.0);  // (421, 854), y - 5
    // This tweak has no x part, so x is just 421 * 1.2 * 2.
    EXPECT_NEAR(nature.x, 1010.4, 1e-3);
    EXPECT_NEAR(nature.y, 854 * 1024.0 / 1136.0 * 2 - 5, 1e-3);

    // The design point itself never includes the tweak.
    const DesignPoint design = targetDesignPoint(levelTable(2, 10), 11);
    // These compare exactly because a flower target is already in design points and passes through
    // without a conversion that could round.
    EXPECT_EQ(design.x, 385.0);
    EXPECT_EQ(design.y, 409.0);
}

TEST(PieceImageName, FillsThePieceNumberIntoThePattern) {
    struct Case {
        int category, level, piece;
        const char* name;
    };
    // The prefixes change within a category: fo4 but fo_9, na2 but nat3.
    const Case cases[] = {
        {1, 1, 14, "d_piece_14.png"},      {1, 4, 1, "ddd_piece_1.png"},
        {2, 3, 7, "f3_piece_7.png"},       {2, 10, 11, "f10_piece_11.png"},
        {3, 1, 27, "aq_27.png"},           {3, 10, 2, "aq10_2.png"},
        {4, 5, 1, "fo_5_piece_1.png"},     {4, 10, 25, "fo10_piece_25.png"},
        {5, 10, 37, "nat1o_piece_37.png"}, {6, 3, 37, "gra3_piece_37.png"},
        {4, 4, 25, "fo4_piece_25.png"},    {4, 9, 25, "fo_9_piece_25.png"},
        {5, 2, 36, "na2_piece_36.png"},    {5, 3, 1, "nat3_piece_1.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pieceImageName(levelTable(c.category, c.level), c.piece), c.name);
    }
}

TEST(CartoonPictures, EachLevelNamesItsOwnPicture) {
    // The list is in level order, so level l is entry l - 1. The other five categories have no
    // pictures to check.
    const char* pictures[] = {"dog.png",  "elephant.png", "ponytail.png", "dear.png",  "lion.png",
                              "rate.png", "cat.png",      "duck.png",     "hippo.png", "panda.png"};
    for (int l = 1; l <= kLevelsInCategory; ++l) {
        EXPECT_EQ(levelTable(1, l).picture, pictures[l - 1]) << "level " << l;
    }
}

}  // namespace
