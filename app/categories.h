// The six categories of puzzles, one row each: what every screen, the
// progress rules, the puzzle scenes and the asset generator know about a
// category. Every name and key pattern of a category is written here and
// nowhere else; its level table (content/levels.h), its scene factory
// (puzzle/puzzle_scene.h) and its puzzle constants (puzzle/category_style.h)
// are kept in this row order beside the layers that own them.
#pragma once

#include <string>
#include <string_view>

/// Category numbers, the same order on every screen and in every table.
enum categoryIndex : int {
    kCartoon = 1,
    kFlower = 2,
    kAquarium = 3,
    kFood = 4,
    kNature = 5,
    kGraffiti = 6,
};
inline constexpr int kCategories = 6;
inline constexpr int kLevelsInCategory = 10;

// The level (1 .. 10) of each category to play next, or just played; part
// of the progress state (app/progress.h).
extern int CartoonNumber;
extern int FlowerNumber;
extern int AquiriumNumber;
extern int FoodNumber;
extern int NatureNumber;
extern int GraffitiNumber;

struct Category {
    /// 1 cartoon ... 6 graffiti.
    int index;
    /// The name as the art writes it ("FLOWERS").
    std::string_view title;
    /// The scene class that plays the category (the `scene` trace event).
    std::string_view sceneClass;
    /// The category's level number 1 ... 10.
    int* levelGlobal;
    /// Coins the category costs on category selection.
    int price;
    /// The stored key of an unlocked level, %d = level (2 ... 10).
    std::string_view levelKeyPattern;
    /// The whole picture, %d = level; empty for cartoon, whose level records
    /// name their own picture.
    std::string_view pictureImage;
    /// The preview panel's picture, %d = level.
    std::string_view previewImage;
    /// The picture of a finished level on the level-completed screen, %d =
    /// level. The food pattern has a 0 after the f, so no name of one
    /// category is a name of the flower category's.
    std::string_view levelCompletedImage;
    /// Its tile on category selection.
    std::string_view tileImage;
    /// The price tag under the tile.
    std::string_view priceTagImage;
    /// The heading of level selection.
    std::string_view bannerImage;
};

// clang-format off
inline constexpr Category kCategoryTable[kCategories] = {
    // k title       scene class       level global  price  level key          picture            preview              level completed      tile                 price tag         banner
    {1, "CARTOON",  "JigsawRnd",      &CartoonNumber,  0,   "Cartoonlevel%d",  "",                "Preview%d.png",     "lev.comp_%d.png",   "Levecategory1.png", "coin_levl1.png", "namesblcartoon.png"},
    {2, "FLOWERS",  "FlowerJigsaw",   &FlowerNumber,   300, "Flowerlevel%d",   "flower_%d.png",   "previewFl%d.png",   "lev.comp_f%d.png",  "Levecategory2.png", "coin_levl1.png", "namesbflower.png"},
    {3, "AQUARIUM", "aquiriumJigsaw", &AquiriumNumber, 500, "Aquiriumlevel%d", "aquiriam_%d.png", "previewaqu_%d.png", "lev.comp_Aq%d.png", "Levecategory3.png", "coin_levl2.png", "namesbaqurium.png"},
    {4, "FOOD",     "FoodJigsaw",     &FoodNumber,     500, "Foodlevel%d",     "food_%d.png",     "previewfood%d.png", "lev.comp_f0%d.png", "Levecategory4.png", "coin_levl2.png", "namesbFOOD.png"},
    {5, "NATURE",   "NatureJigsaw",   &NatureNumber,   800, "Naturelevel%d",   "nature_%d.png",   "prennature_%d.png", "Nalvlcomp%d.png",   "Levecategory5.png", "coin_levl3.png", "namesbNATURE.png"},
    {6, "GRAFFITI", "graffitJigsaw",  &GraffitiNumber, 800, "Graffitilevel%d", "graffiti_%d.png", "previewgft_%d.png", "lvlcomp%d.png",     "Levecategory6.png", "coin_levl3.png", "namesbGRAFFITI1.png"},
};
// clang-format on

/// The stored key of an owned category, %d = category.
inline constexpr std::string_view kOwnershipKeyPattern = "LevelNumber%d";

/// Whether k is a category number (1 ... 6).
constexpr bool isCategory(int k) {
    return k >= 1 && k <= kCategories;
}

/// The row of category 1 ... 6; nullptr for any other index.
constexpr const Category* categoryRow(int k) {
    return isCategory(k) ? &kCategoryTable[k - 1] : nullptr;
}

/// A name pattern with its one "%d" replaced by the decimal `number`
/// ("flower_%d.png", 3 -> "flower_3.png"); a pattern without one is returned
/// as it is.
inline std::string formatNumbered(std::string_view pattern, int number) {
    std::string name(pattern);
    const std::size_t at = name.find("%d");
    if (at != std::string::npos) name.replace(at, 2, std::to_string(number));
    return name;
}
