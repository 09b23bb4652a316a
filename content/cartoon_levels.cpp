// Cartoon levels (category 1, JigsawRnd): the free category, and the only one
// whose records name their own whole picture. Targets are whole design points;
// no cartoon piece has a pixel tweak. Levels 1 and 2 start with piece 1 in place,
// the others with their last piece.
#include <array>
#include <span>

#include "content/level_data.h"
#include "content/levels.h"

namespace {

using namespace level_data;

constexpr TargetUnit kUnit = TargetUnit::designPoint;

// clang-format off

// Deal orders, entry 0 first: entry 0 is the piece that starts in place.
constexpr int kDeal1[]  = {1, 3, 2, 5, 6, 4, 10, 11, 8, 9, 13, 12, 14, 7};
constexpr int kDeal2[]  = {1, 4, 10, 13, 14, 3, 5, 11, 15, 6, 2, 7, 8, 12, 9};
constexpr int kDeal3[]  = {14, 13, 11, 9, 7, 5, 8, 4, 6, 12, 10, 3, 1, 2};
constexpr int kDeal4[]  = {13, 5, 12, 8, 3, 7, 6, 11, 10, 4, 9, 1, 2};
constexpr int kDeal5[]  = {13, 1, 10, 6, 11, 8, 2, 5, 9, 7, 12, 3, 4};
constexpr int kDeal6[]  = {13, 4, 2, 8, 3, 9, 10, 11, 1, 7, 5, 6, 12};
constexpr int kDeal7[]  = {12, 6, 7, 9, 10, 3, 5, 2, 1, 4, 8, 11};
constexpr int kDeal8[]  = {14, 12, 9, 7, 8, 5, 3, 2, 13, 1, 6, 11, 10, 4};
constexpr int kDeal9[]  = {13, 12, 5, 3, 8, 11, 4, 10, 2, 7, 9, 6, 1};
constexpr int kDeal10[] = {13, 6, 5, 10, 1, 8, 11, 2, 4, 7, 3, 9, 12};

// Targets of levels 1 to 10, whole design points: one row per piece, one column per level.
constexpr TargetCell kTargets[15][10] = {
    //        L1          L2          L3          L4          L5          L6          L7          L8          L9          L10
    /*  1 */ {{260, 785}, {431, 616}, {597, 491}, {179, 740}, {386, 702}, {428, 703}, {430, 407}, {260, 444}, {598, 406}, {385, 447}},
    /*  2 */ {{343, 702}, {345, 448}, {596, 364}, {175, 572}, {259, 786}, {601, 488}, {615, 739}, {176, 403}, {599, 572}, {513, 361}},
    /*  3 */ {{175, 741}, {261, 617}, {428, 365}, {301, 370}, {172, 618}, {301, 365}, {302, 365}, {599, 793}, {472, 785}, {598, 528}},
    /*  4 */ {{301, 576}, {513, 533}, {177, 531}, {347, 656}, {260, 533}, {428, 409}, {470, 743}, {300, 786}, {430, 489}, {513, 614}},
    /*  5 */ {{428, 787}, {595, 448}, {596, 785}, {387, 408}, {514, 364}, {176, 660}, {481, 585}, {599, 664}, {387, 741}, {258, 787}},
    /*  6 */ {{176, 493}, {554, 364}, {260, 406}, {306, 782}, {597, 404}, {176, 409}, {298, 784}, {300, 615}, {473, 363}, {175, 747}},
    /*  7 */ {{176, 366}, {179, 742}, {471, 786}, {514, 744}, {301, 362}, {387, 740}, {176, 616}, {345, 364}, {264, 405}, {470, 781}},
    /*  8 */ {{598, 743}, {346, 361}, {596, 618}, {597, 618}, {427, 490}, {600, 744}, {594, 490}, {472, 575}, {178, 531}, {344, 656}},
    /*  9 */ {{598, 491}, {179, 405}, {430, 618}, {598, 784}, {174, 744}, {513, 660}, {256, 573}, {597, 408}, {181, 365}, {595, 411}},
    /* 10 */ {{513, 659}, {599, 618}, {431, 489}, {177, 407}, {599, 744}, {386, 531}, {177, 409}, {173, 785}, {596, 737}, {176, 402}},
    /* 11 */ {{431, 533}, {600, 787}, {259, 579}, {429, 576}, {471, 785}, {257, 534}, {597, 410}, {173, 612}, {348, 571}, {301, 361}},
    /* 12 */ {{597, 365}, {178, 492}, {174, 365}, {598, 445}, {175, 405}, {178, 784}, {178, 742}, {431, 449}, {178, 702}, {594, 739}},
    /* 13 */ {{428, 362}, {515, 703}, {176, 745}, {597, 364}, {555, 572}, {597, 364}, kNoCell,    {432, 784}, {178, 782}, {220, 577}},
    /* 14 */ {{344, 364}, {431, 787}, {302, 786}, kNoCell,    kNoCell,    kNoCell,    kNoCell,    {514, 366}, kNoCell,    kNoCell},
    /* 15 */ {kNoCell,    {261, 785}, kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell},
};

// clang-format on

constexpr LevelTargets targets(kTargets);

// clang-format off
constexpr std::array<PuzzleLevel, kLevelsInCategory> kLevels = {{
    //        pieceImage          N   unit   targetPos        pixelTweak dealOrder picture         boardZ markerZ buildOrder
    /*  1 */ {"d_piece_%d.png",   14, kUnit, targets(1, 14),  {},        kDeal1,   "dog.png",      kNoZ,  kNoZ,   kTrayFirst},
    /*  2 */ {"e_piece_%d.png",   15, kUnit, targets(2, 15),  {},        kDeal2,   "elephant.png", 11,    kNoZ,   kBoardFirst},
    /*  3 */ {"p_piece_%d.png",   14, kUnit, targets(3, 14),  {},        kDeal3,   "ponytail.png", 11,    11,     kTrayFirst},
    /*  4 */ {"ddd_piece_%d.png", 13, kUnit, targets(4, 13),  {},        kDeal4,   "dear.png",     11,    11,     kTrayFirst},
    /*  5 */ {"l_piece_%d.png",   13, kUnit, targets(5, 13),  {},        kDeal5,   "lion.png",     11,    11,     kTrayFirst},
    /*  6 */ {"r_piece_%d.png",   13, kUnit, targets(6, 13),  {},        kDeal6,   "rate.png",     11,    11,     kTrayFirst},
    /*  7 */ {"c_piece_%d.png",   12, kUnit, targets(7, 12),  {},        kDeal7,   "cat.png",      11,    11,     kTrayFirst},
    /*  8 */ {"du_piece_%d.png",  14, kUnit, targets(8, 14),  {},        kDeal8,   "duck.png",     11,    11,     kTrayFirst},
    /*  9 */ {"h_piece_%d.png",   13, kUnit, targets(9, 13),  {},        kDeal9,   "hippo.png",    11,    11,     kTrayFirst},
    /* 10 */ {"pa_piece_%d.png",  13, kUnit, targets(10, 13), {},        kDeal10,  "panda.png",    11,    11,     kTrayFirst},
}};
// clang-format on

}  // namespace

std::span<const PuzzleLevel, kLevelsInCategory> cartoonLevelTable() {
    return kLevels;
}
