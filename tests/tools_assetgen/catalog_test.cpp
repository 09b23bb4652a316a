// The catalog names every file the level tables and category styles derive,
// each once, and the pack the build wrote holds all of them.
#include "tools/assetgen/catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/game_files.h"
#include "content/levels.h"
#include "puzzle/category_style.h"
#include "tools/assetgen/board_cut.h"

namespace {

using assetgen::AssetKind;

// A set makes the many lookups below short, but it hides order and duplicates, so the sorting test
// reads the list itself.
std::set<std::string> catalogNames() {
    const auto names = assetgen::requiredAssetNames();
    return {names.begin(), names.end()};
}

TEST(AssetCatalog, NamesAreSortedAndUnique) {
    const auto names = assetgen::requiredAssetNames();
    // Without this an empty catalog would pass, as the loops below would check nothing.
    ASSERT_FALSE(names.empty());
    // A strict "less than" between neighbours proves both claims at once: an equal pair fails just
    // as a swapped pair does.
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]);
    for (const auto& name : names) ASSERT_NE(assetgen::findAsset(name), nullptr) << name;
    EXPECT_EQ(assetgen::findAsset("no_such_file.png"), nullptr);
}

TEST(AssetCatalog, CoversEveryNameTheLevelTablesDerive) {
    const auto names = catalogNames();
    int levels = 0;
    // Categories, levels and pieces all count from 1, so the upper bounds are included.
    for (int c = 1; c <= kCategories; ++c) {
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            const PuzzleLevel& level = levelTable(c, l);
            ASSERT_NE(assetgen::availableLevel(c, l), nullptr)
                << "category " << c << " level " << l;
            ++levels;
            for (int i = 1; i <= level.pieceCount; ++i) {
                EXPECT_TRUE(names.count(pieceImageName(level, i))) << pieceImageName(level, i);
            }
            // A level may name no picture in its table. Its name then comes from the category's
            // style, which AgreesWithTheCategoryStyles checks.
            if (!level.picture.empty()) {
                EXPECT_TRUE(names.count(std::string(level.picture)));
            }
            EXPECT_TRUE(names.count(assetgen::previewName(c, l)));
            EXPECT_TRUE(names.count(assetgen::levelCompleteName(c, l)));
            // These two names depend on the level number alone, so all categories share them.
            EXPECT_TRUE(names.count("levelcountlev_" + std::to_string(l) + ".png"));
            EXPECT_TRUE(names.count("sublv" + std::to_string(l) + ".png"));
        }
    }
    // Pins the product of the two loop bounds, so that a lost category or level fails here instead
    // of quietly shortening the loops.
    EXPECT_EQ(levels, 60);
    // A sample of names that belong to no single level, with images, sounds, the music and a
    // particle file among them.
    for (const char* fixed :
         {"CloseSelected.png", "elephant.png", "thermometer_progress_scale_0.mp3",
          "backgroundfinal.mp3", "Button_Drop_Sound.wav", "exitPupupbg.png",
          "okicon(2017-11-15T11.45.221).plist"}) {
        EXPECT_TRUE(names.count(fixed)) << fixed;
    }
    // Fonts are resolved by the engine through fontconfig, not shipped.
    EXPECT_FALSE(names.count("Marker Felt.ttf"));
    EXPECT_FALSE(names.count("arial.ttf"));
}

// The game and the asset generator each keep their own table of category data. Art drawn for one
// set of names or scales would not fit a game using another, so the two are compared field by
// field.
TEST(AssetCatalog, AgreesWithTheCategoryStyles) {
    for (int c = 1; c <= kCategories; ++c) {
        const CategoryStyle* style = categoryStyle(c);
        ASSERT_NE(style, nullptr);
        const assetgen::CategoryAssets& assets = assetgen::categoryAssets(c);
        EXPECT_EQ(std::string(style->boxImage), assets.boxImage);
        EXPECT_EQ(std::string(style->previewImage), assets.previewImage);
        // The generator marks a missing picture pattern with a null pointer and the style with an
        // empty string; both are brought to the empty string before comparing.
        EXPECT_EQ(std::string(style->pictureImage), assets.pictureImage ? assets.pictureImage : "");
        // Piece images are sized for the tray and marker scales of the row.
        EXPECT_FLOAT_EQ(style->trayScale, static_cast<float>(assetgen::trayScaleOf(c)));
        // The generator's value is narrowed to float first, so that both sides have been rounded
        // alike.
        EXPECT_FLOAT_EQ(style->markerScale, static_cast<float>(assetgen::markerScaleOf(c)));
        // Piece heights follow the lift of the drag.
        EXPECT_FLOAT_EQ(style->dragLift, static_cast<float>(assetgen::dragLiftOf(c)));
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            // A style with a picture pattern has the level number filled into it; otherwise the
            // level's own table entry gives the name. The generator must reach the same name by
            // its own route.
            const std::string picture = style->pictureImage.empty()
                                            ? std::string(levelTable(c, l).picture)
                                            : assetgen::formatName(style->pictureImage, l);
            EXPECT_EQ(assetgen::pictureName(c, l), picture);
            ASSERT_NE(assetgen::findAsset(picture), nullptr) << picture;
        }
    }
    EXPECT_NE(assetgen::findAsset(std::string(kCartoonFramePicture)), nullptr);
}

TEST(AssetCatalog, GivesEveryFileTheGameLoadsARecipeAndNoOtherFileOne) {
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the names at fault.
    EXPECT_EQ(assetgen::filesWithoutRecipe(), std::vector<std::string>{});
    EXPECT_EQ(assetgen::recipesWithoutFile(), std::vector<std::string>{});
    // The lists must match in order as well as content, since vectors compare element by element.
    EXPECT_EQ(assetgen::requiredAssetNames(), gameFileNames());
}

TEST(AssetCatalog, KindsFollowTheFileNames) {
    for (const auto& e : assetgen::assetCatalog()) {
        const std::string ext = std::filesystem::path(e.name).extension().string();
        // There is no default case, so a kind added later goes unchecked until it gets a case
        // here.
        switch (e.kind) {
            case AssetKind::image:
                EXPECT_EQ(ext, ".png") << e.name;
                break;
            case AssetKind::sound:
                EXPECT_TRUE(ext == ".mp3" || ext == ".wav") << e.name;
                break;
            case AssetKind::music:
                // Only one file may be of the music kind, so its full name is checked rather than
                // its extension.
                EXPECT_EQ(e.name, "backgroundfinal.mp3");
                break;
            case AssetKind::particle:
                EXPECT_EQ(ext, ".plist") << e.name;
                break;
        }
    }
}

TEST(AssetPack, HoldsEveryCatalogName) {
    const std::filesystem::path dir(MOSAICO_DEFAULT_ASSETS);
    int missing = 0;
    for (const auto& name : assetgen::requiredAssetNames()) {
        if (!std::filesystem::is_regular_file(dir / name)) {
            ADD_FAILURE() << (dir / name).string() << " is missing";
            // ADD_FAILURE lets the loop go on, so several missing files show in one run. The
            // eleventh ends it, which keeps the output short when the whole pack is absent.
            if (++missing > 10) break;
        }
    }
}

}  // namespace
