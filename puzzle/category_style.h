// CategoryStyle: the handful of constants in which the six puzzle categories
// differ. Everything that changes from level to level lives in the level
// records (puzzle/puzzle_level.h, content/levels.h), not here.
//
// The names (class, level global, picture and preview patterns) are the
// category's own, read from its row of app/categories.h.
//
// The three tiers share their values in pairs: easy (cartoon, flower), medium
// (aquarium, food) and hard (nature, graffiti). Within a tier only the level
// global, the layer tag, the picture and preview patterns, the handled piece
// counts and (cartoon against flower) the tray scale differ.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/categories.h"

struct CategoryStyle {
    /// 1 cartoon ... 6 graffiti.
    int categoryIndex;
    /// The scene class that plays the category (the `scene` trace event).
    std::string_view className;
    /// The category's level number 1 ... 10, read by the build.
    int* levelGlobal;
    /// The tag the puzzle layer gives itself; nothing reads it.
    int layerTag;
    /// The board; its box decides whether a wrong drop costs a move.
    std::string_view boxImage;
    /// The whole picture, %d = level; empty for cartoon, whose level records
    /// name their own picture.
    std::string_view pictureImage;
    /// The preview panel's picture, %d = level.
    std::string_view previewImage;
    /// A tray piece at rest, times designScale.
    float trayScale;
    /// Every target mark, times designScale; with the mark image it sizes the
    /// drop test's target.
    float markerScale;
    /// How far above the finger the drop probe rides, design units (times
    /// designFactorY).
    float dragLift;
    /// The starting budget is the piece count plus this.
    int moveAllowance;
    /// Three stars while the counted moves stay within piece count plus this,
    /// two within three more.
    int starSlack;
    /// The piece counts for which the first deal sets the budget and the
    /// rating counts moves.
    std::span<const int> handledCounts;
};

/// The image the cartoon frame makes its whole picture with before the level
/// block gives it the level's own.
inline constexpr std::string_view kCartoonFramePicture = "elephant.png";

namespace category_style_detail {
inline constexpr int kEasyCounts[] = {11, 12, 13, 14, 15};
inline constexpr int kAquariumCounts[] = {25, 27};
inline constexpr int kFoodCounts[] = {24, 25, 26};
inline constexpr int kNatureCounts[] = {36, 37};
inline constexpr int kGraffitiCounts[] = {37};

/// A style row: the category's names from its table row, then the puzzle's
/// own constants.
constexpr CategoryStyle styleRow(int k, int layerTag, std::string_view boxImage, float trayScale,
                                 float markerScale, float dragLift, int moveAllowance,
                                 int starSlack, std::span<const int> handledCounts) {
    const Category& c = kCategoryTable[k - 1];
    return {k,
            c.sceneClass,
            c.levelGlobal,
            layerTag,
            boxImage,
            c.pictureImage,
            c.previewImage,
            trayScale,
            markerScale,
            dragLift,
            moveAllowance,
            starSlack,
            handledCounts};
}
}  // namespace category_style_detail

// clang-format off
inline constexpr CategoryStyle kCategoryStyles[kCategories] = {
    //                               k  tag  box                     tray   marker lift allow slack counts
    category_style_detail::styleRow(1, 400, "puzzle_box.png",       0.5f,  1.0f, 70,  8, 2, category_style_detail::kEasyCounts),
    category_style_detail::styleRow(2, 500, "puzzle_box.png",       0.46f, 1.0f, 70,  8, 2, category_style_detail::kEasyCounts),
    category_style_detail::styleRow(3, 600, "Mediumpuzzle_box.png", 0.55f, 1.0f, 60,  8, 3, category_style_detail::kAquariumCounts),
    category_style_detail::styleRow(4, 700, "Mediumpuzzle_box.png", 0.55f, 1.0f, 60,  8, 3, category_style_detail::kFoodCounts),
    category_style_detail::styleRow(5, 800, "hard_popup.png",       0.6f,  0.6f, 50,  9, 3, category_style_detail::kNatureCounts),
    category_style_detail::styleRow(6, 900, "hard_popup.png",       0.6f,  0.6f, 50,  9, 3, category_style_detail::kGraffitiCounts),
};
// clang-format on

/// The row of category 1 ... 6; nullptr for any other index.
constexpr const CategoryStyle* categoryStyle(int categoryIndex) {
    if (categoryIndex < 1 || categoryIndex > kCategories) return nullptr;
    return &kCategoryStyles[categoryIndex - 1];
}

/// Whether the first deal sets a budget for, and the rating counts moves of,
/// a level of `pieceCount` pieces.
constexpr bool handlesCount(const CategoryStyle& style, int pieceCount) {
    for (int count : style.handledCounts) {
        if (count == pieceCount) return true;
    }
    return false;
}

/// The move budget a level of `pieceCount` pieces starts with (a handled count).
constexpr int startingMoves(const CategoryStyle& style, int pieceCount) {
    return pieceCount + style.moveAllowance;
}

/// Stars for `movesUsed` counted moves in a level of `pieceCount` pieces: 3
/// up to pieceCount + starSlack, 2 for three more, then 1.
constexpr int starRating(const CategoryStyle& style, int pieceCount, int movesUsed) {
    const int threshold = pieceCount + style.starSlack;
    if (movesUsed <= threshold) return 3;
    if (movesUsed <= threshold + 3) return 2;
    return 1;
}
