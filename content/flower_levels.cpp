// Flower levels (category 2, FlowerJigsaw). Targets are whole design points;
// the one pixel tweak belongs to level 10's piece in place. Every level starts
// with its last piece in place.
#include <array>
#include <span>

#include "content/level_data.h"
#include "content/levels.h"

namespace {

using namespace level_data;

constexpr TargetUnit kUnit = TargetUnit::designPoint;

// clang-format off

// Deal orders, entry 0 first: entry 0 is the piece that starts in place.
constexpr int kDeal1[]  = {15, 11, 13, 4, 9, 8, 1, 2, 5, 12, 14, 10, 6, 7, 3};
constexpr int kDeal2[]  = {13, 12, 2, 9, 11, 3, 1, 8, 10, 4, 6, 5, 7};
constexpr int kDeal3[]  = {13, 8, 4, 3, 6, 12, 2, 11, 10, 5, 9, 1, 7};
constexpr int kDeal4[]  = {13, 12, 9, 2, 11, 5, 6, 7, 4, 8, 1, 10, 3};
constexpr int kDeal5[]  = {13, 3, 4, 8, 6, 2, 1, 7, 9, 5, 10, 11, 12};
constexpr int kDeal6[]  = {13, 6, 10, 11, 1, 8, 5, 2, 3, 9, 4, 12, 7};
constexpr int kDeal7[]  = {11, 10, 4, 9, 6, 8, 1, 7, 2, 3, 5};
constexpr int kDeal8[]  = {14, 4, 2, 1, 7, 13, 12, 11, 9, 3, 6, 5, 8, 10};
constexpr int kDeal9[]  = {12, 5, 9, 11, 7, 10, 3, 2, 4, 1, 8, 6};
constexpr int kDeal10[] = {11, 9, 7, 10, 3, 4, 1, 2, 8, 6, 5};

// Offsets added after the design-space scaling, in window units: {piece, dx, dy}.
constexpr PixelTweak kTweak10[] = {{11, 0, -4}};  // piece 11: y - 4

// Targets of levels 1 to 10, whole design points: one row per piece, one column per level.
constexpr TargetCell kTargets[15][10] = {
    //        L1          L2          L3          L4          L5          L6          L7          L8          L9          L10
    /*  1 */ {{470, 364}, {260, 407}, {597, 491}, {514, 747}, {594, 659}, {383, 449}, {554, 661}, {256, 748}, {173, 367}, {257, 621}},
    /*  2 */ {{258, 408}, {219, 616}, {469, 533}, {551, 536}, {471, 618}, {257, 366}, {596, 785}, {597, 663}, {255, 366}, {173, 706}},
    /*  3 */ {{215, 787}, {175, 408}, {384, 789}, {595, 747}, {384, 361}, {174, 538}, {429, 745}, {594, 496}, {340, 450}, {597, 580}},
    /*  4 */ {{173, 535}, {601, 411}, {554, 706}, {173, 745}, {552, 447}, {257, 618}, {174, 492}, {427, 663}, {217, 534}, {426, 580}},
    /*  5 */ {{174, 365}, {474, 619}, {343, 408}, {301, 533}, {344, 743}, {512, 788}, {303, 788}, {214, 363}, {470, 789}, {382, 745}},
    /*  6 */ {{597, 789}, {602, 576}, {256, 663}, {172, 574}, {260, 488}, {593, 745}, {552, 364}, {173, 621}, {173, 659}, {552, 745}},
    /*  7 */ {{428, 788}, {598, 787}, {597, 366}, {172, 367}, {593, 788}, {301, 786}, {177, 703}, {171, 789}, {595, 406}, {550, 408}},
    /*  8 */ {{595, 362}, {433, 446}, {598, 787}, {344, 704}, {595, 367}, {426, 658}, {386, 619}, {596, 365}, {261, 786}, {217, 787}},
    /*  9 */ {{597, 531}, {383, 786}, {425, 408}, {385, 366}, {427, 741}, {173, 410}, {553, 492}, {426, 362}, {343, 619}, {216, 361}},
    /* 10 */ {{597, 701}, {471, 366}, {172, 405}, {300, 787}, {177, 740}, {596, 406}, {382, 409}, {173, 450}, {467, 406}, {219, 488}},
    /* 11 */ {{514, 489}, {472, 703}, {174, 488}, {300, 449}, {177, 661}, {468, 364}, {217, 366}, {259, 534}, {551, 574}, {385, 409}},
    /* 12 */ {{171, 703}, {179, 782}, {170, 745}, {594, 364}, {176, 405}, {174, 743}, kNoCell,    {428, 451}, {596, 746}, kNoCell},
    /* 13 */ {{258, 618}, {175, 702}, {429, 705}, {596, 449}, {427, 445}, {553, 578}, kNoCell,    {345, 621}, kNoCell,    kNoCell},
    /* 14 */ {{426, 702}, kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    {511, 787}, kNoCell,    kNoCell},
    /* 15 */ {{342, 533}, kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell,    kNoCell},
};

// clang-format on

constexpr LevelTargets targets(kTargets);

// clang-format off
constexpr std::array<PuzzleLevel, kLevelsInCategory> kLevels = {{
    //        pieceImage          N   unit   targetPos        pixelTweak dealOrder picture boardZ markerZ buildOrder
    /*  1 */ {"f1_piece_%d.png",  15, kUnit, targets(1, 15),  {},        kDeal1,   "",     11,    kNoZ,   kBoardFirst},
    /*  2 */ {"f2_piece_%d.png",  13, kUnit, targets(2, 13),  {},        kDeal2,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  3 */ {"f3_piece_%d.png",  13, kUnit, targets(3, 13),  {},        kDeal3,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  4 */ {"f4_piece_%d.png",  13, kUnit, targets(4, 13),  {},        kDeal4,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  5 */ {"f5_piece_%d.png",  13, kUnit, targets(5, 13),  {},        kDeal5,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  6 */ {"f6_piece_%d.png",  13, kUnit, targets(6, 13),  {},        kDeal6,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  7 */ {"f7_piece_%d.png",  11, kUnit, targets(7, 11),  {},        kDeal7,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /*  8 */ {"f8_piece_%d.png",  14, kUnit, targets(8, 14),  {},        kDeal8,   "",     11,    kNoZ,   kBoardFirst},
    /*  9 */ {"f9_piece_%d.png",  12, kUnit, targets(9, 12),  {},        kDeal9,   "",     kNoZ,  kNoZ,   kTrayFirst},
    /* 10 */ {"f10_piece_%d.png", 11, kUnit, targets(10, 11), kTweak10,  kDeal10,  "",     kNoZ,  kNoZ,   kTrayFirst},
}};
// clang-format on

}  // namespace

std::span<const PuzzleLevel, kLevelsInCategory> flowerLevelTable() {
    return kLevels;
}
