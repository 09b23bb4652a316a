/*
 * Gathers asset names from the category, level and style tables and from the handwritten arrays
 * below into one list, sorted by name with one entry per name. Level images go in first, because
 * the duplicate removal keeps the earliest entry and theirs carries the role, category, level and
 * piece. The list is built on the first request and shared from then on. A name that a screen
 * spells out as a literal gets in only through these arrays, so a new one has to be added here by
 * hand.
 */
#include "content/game_files.h"

#include <algorithm>
#include <string>

#include "app/categories.h"
#include "app/game_app.h"
#include "app/screen_kit.h"
#include "content/levels.h"
#include "puzzle/category_style.h"
#include "puzzle/puzzle_level.h"

namespace {

// The images the screens, the puzzle frame and the popups name directly.
constexpr const char* kScreenImages[] = {
    // Backdrops and shades.
    "bg.png",
    "mainbg.png",
    "lodingscrbg.png",
    "exitPupupbg.png",
    "waterPblack_page.png",
    // Title.
    "maintext.png",
    "mainplay_btn.png",
    "exitPupupmore_btn.png",
    // Category selection and its not-enough-coins popup.
    "gaprivius_btn.png",
    "lvlcoin_panel.png",
    "preview_close.png",
    "youdontenoughcoin.png",
    // Level selection.
    "sublvlock.png",
    // Level completed.
    "lev.comp_level_btn.png",
    "lev.comp_popup.png",
    "lev.comp_small_star.png",
    "lev.comp_big_star.png",
    "next_btn.png",
    // Loading.
    "lodingscrprogressbar_back.png",
    "lodingscrprogressbar_front.png",
    // Leave-the-puzzle popup.
    "exitPupuppanel.png",
    "exitPupupyes_btn.png",
    "exitPupupno_btn.png",
    // Puzzle frame, preview and the coins-and-moves popup.
    "top_panel.png",
    "down_panel.png",
    "privew_btn.png",
    "hint_btn.png",
    "preview_panel.png",
    "restart_btn.png",
    "get_5_btn.png",
    "get_10_btn.png",
    "no_more_popup.png",
    "CloseSelected.png",
    // Drawn by the particle descriptions.
    "particle_star.png",
    "particle_coin.png",
    "particle_soft.png",
};

// Images numbered 1 ... count.
struct NumberedImages {
    // Holds one %d, which takes the image number.
    const char* pattern;
    // The last number, included: 3 stands for images 1, 2 and 3.
    int count;
};
// data() of a string_view promises no terminator; it works here because both constants view whole
// string literals.
constexpr NumberedImages kNumberedImages[] = {
    {kLevelButtonImage.data(), kLevelsInCategory},
    {kLevelBadgeImage.data(), kLevelsInCategory},
    {"lodingscrloading_%d.png", 3},
};

// The sounds played but not preloaded at launch (those are kPreloadedEffects).
constexpr const char* kLaterSounds[] = {
    kClickSound,        "P042_flower.mp3",       "return_tool.mp3",
    "particles.mp3",    "particles_sparkle.mp3", "score_coin_star.mp3",
    "tools_picked.mp3", "item_dust.mp3",         "wow.mp3",
};

constexpr const char* kParticles[] = {
    "cover_final_.plist",
    "Full.plist",
    "cleanParticles.plist",
    "shell_particle.plist",
    "okicon(2017-11-15T11.45.221).plist",
    "doneParticles.plist",
    "successSparkle_fullScreen.plist",
};

// Appends three whole images plus one per piece for each level, so a 14-piece level such as
// cartoon level 1 adds 17 entries.
void addLevelImages(std::vector<GameFile>& files) {
    for (int c = 1; c <= kCategories; ++c) {
        // Categories count from 1, the table from 0.
        const Category& category = kCategoryTable[c - 1];
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            const PuzzleLevel& record = levelTable(c, l);
            // Whole images keep piece 0, which can't be mistaken for a piece because pieces count
            // from 1.
            const auto add = [&](std::string name, LevelImageRole role, int piece = 0) {
                files.push_back({std::move(name), GameFileKind::image, role, c, l, piece});
            };
            // A category with a picture pattern numbers its pictures by level; one without takes
            // the name from the level's own record.
            add(category.pictureImage.empty() ? std::string(record.picture)
                                              : formatNumbered(category.pictureImage, l),
                LevelImageRole::picture);
            add(formatNumbered(category.previewImage, l), LevelImageRole::preview);
            add(formatNumbered(category.levelCompletedImage, l), LevelImageRole::levelComplete);
            for (int i = 1; i <= record.pieceCount; ++i) {
                add(pieceImageName(record, i), LevelImageRole::piece, i);
            }
        }
    }
}

std::vector<GameFile> listGameFiles() {
    std::vector<GameFile> files;
    addLevelImages(files);
    // Leaves the role, category, level and piece at their GameFile defaults.
    const auto image = [&files](std::string name) {
        files.push_back({std::move(name), GameFileKind::image});
    };
    // The cartoon frame's first picture, before the level names its own.
    image(std::string(kCartoonFramePicture));
    for (const char* name : kScreenImages) image(name);
    for (const NumberedImages& set : kNumberedImages) {
        for (int i = 1; i <= set.count; ++i) image(formatNumbered(set.pattern, i));
    }
    for (const Category& category : kCategoryTable) {
        image(std::string(category.tileImage));
        image(std::string(category.priceTagImage));
        image(std::string(category.bannerImage));
    }
    for (const CategoryStyle& style : kCategoryStyles) image(std::string(style.boxImage));

    for (const char* name : kPreloadedEffects) files.push_back({name, GameFileKind::sound});
    for (const char* name : kLaterSounds) files.push_back({name, GameFileKind::sound});
    files.push_back({kBackgroundMusic, GameFileKind::music});
    for (const char* name : kParticles) files.push_back({name, GameFileKind::particle});

    // Stable: of two entries with one name the first, a level image, stays.
    std::stable_sort(files.begin(), files.end(),
                     [](const GameFile& a, const GameFile& b) { return a.name < b.name; });
    // unique drops only neighbouring repeats, hence the sort before it: a, a, b becomes a, b. Only
    // names are compared, so two kinds sharing a name would also collapse into the first.
    files.erase(std::unique(files.begin(), files.end(),
                            [](const GameFile& a, const GameFile& b) { return a.name == b.name; }),
                files.end());
    return files;
}

}  // namespace

// The static is initialised once, even with concurrent first calls, and the reference stays valid
// until the program exits.
const std::vector<GameFile>& gameFiles() {
    static const std::vector<GameFile> files = listGameFiles();
    return files;
}

// Builds a fresh vector on each call, in the same sorted order as gameFiles.
std::vector<std::string> gameFileNames() {
    std::vector<std::string> names;
    for (const GameFile& file : gameFiles()) names.push_back(file.name);
    return names;
}
