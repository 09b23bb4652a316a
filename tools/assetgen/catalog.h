// The catalog of every asset file the game loads by name, each with the
// recipe that tools/assetgen follows to make it.
//
// The names are the game's own list (content/game_files.h); this file
// attaches a recipe to each. The fixed files (buttons, panels, sounds,
// particles) have theirs written here by name; a level's images are drawn
// from its level record. The generator walks assetCatalog() to write the
// pack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/game_files.h"

struct PuzzleLevel;

namespace assetgen {

using AssetKind = GameFileKind;
using ::LevelImageRole;

/// The look of a fixed image; each carries its purpose as text where it has one.
enum class ImageStyle {
    background,      ///< full-window backdrop
    overlay,         ///< full-window dark, translucent page
    button,          ///< rounded button with a label
    roundButton,     ///< square button with a label (tool buttons, level buttons)
    lockedButton,    ///< a level button with a padlock
    panel,           ///< a large framed panel with a heading
    tile,            ///< a category tile
    tag,             ///< a price tag with a coin
    coinPanel,       ///< the coin counter's backing
    badge,           ///< a small label plate
    banner,          ///< a ribbon with a title
    title,           ///< the game's title lettering
    star,            ///< a star
    closeSign,       ///< a round close sign
    board,           ///< a puzzle board frame
    topPanel,        ///< the strip behind the puzzle's top buttons
    trayPanel,       ///< the strip under the tray slots
    progressBack,    ///< the loading bar's frame
    progressFront,   ///< the loading bar's fill
    loadingText,     ///< one frame of the loading animation
    targetMark,      ///< the invisible drop target of a piece
    particleTexture  ///< a small sprite for particle systems
};

struct ImageRecipe {
    ImageStyle style;
    int width;
    int height;
    std::string text;  ///< the label or heading ("" when none)
    uint32_t colour;   ///< main colour, 0xRRGGBB
    int variant = 0;   ///< style-specific choice (tile pattern, texture shape, ...)
};

struct LevelImageRecipe {
    int category;  ///< categoryIndex 1 ... 6
    int level;     ///< 1 ... 10
    LevelImageRole role;
    int piece = 0;  ///< 1 ... N for a piece image
};

enum class SoundStyle {
    click,
    tap,
    drop,
    blipUp,
    blipDown,
    swoosh,
    shimmer,
    bell,
    thunk,
    magic,
    pop,
    sweepUp,
    prize,
    sparkle,
    fanfare,
    whoosh,
    buzzer,
    chord,
    chime,
    coins,
    pluck,
    dust,
    speech,
    music
};

struct SoundRecipe {
    SoundStyle style;
    std::string words;  ///< what a speech sound says
    uint32_t seed;      ///< makes sounds of one style differ
};

enum class ParticleStyle {
    cover,
    celebration,
    cleanBurst,
    shellBurst,
    arrival,
    coinTrail,
    winSparkle
};

struct ParticleRecipe {
    ParticleStyle style;
    std::string texture;  ///< textureFileName, itself an entry of the catalog
};

using Recipe = std::variant<ImageRecipe, LevelImageRecipe, SoundRecipe, ParticleRecipe>;

struct AssetEntry {
    std::string name;  ///< the file name in the asset folder
    AssetKind kind;
    Recipe recipe;
};

/// Every file of gameFiles() that has a recipe, in its order (sorted by name,
/// each name once).
const std::vector<AssetEntry>& assetCatalog();

/// The names of assetCatalog(), in the same order.
std::vector<std::string> requiredAssetNames();

/// The files the game loads that no recipe makes, and the recipes for files
/// the game does not load; both empty in a complete catalog.
std::vector<std::string> filesWithoutRecipe();
std::vector<std::string> recipesWithoutFile();

/// The entry of `name`, or nullptr.
const AssetEntry* findAsset(std::string_view name);

/// Per-category names that are not part of a level record, from the
/// category's rows in app/categories.h and puzzle/category_style.h.
struct CategoryAssets {
    int index;                       ///< categoryIndex 1 ... 6
    const char* title;               ///< as the art writes it: "FLOWERS"
    const char* pictureImage;        ///< whole picture pattern; nullptr for cartoon
    const char* previewImage;        ///< preview pattern, %d = level
    const char* levelCompleteImage;  ///< level-completed picture pattern, %d = level
    const char* boxImage;            ///< the board
    int tier;                        ///< 0 easy, 1 medium, 2 hard
};

/// Category 1 ... 6 (any other index gives category 1's row).
const CategoryAssets& categoryAssets(int categoryIndex);

/// `pattern` with its one "%d" replaced by `number` (the game's formatNumbered).
std::string formatName(std::string_view pattern, int number);

/// The level record when its table is built into this program and well
/// formed, else nullptr.
const PuzzleLevel* availableLevel(int categoryIndex, int level);

/// The file of a level's whole picture ("" when a cartoon table is missing).
std::string pictureName(int categoryIndex, int level);
std::string previewName(int categoryIndex, int level);
std::string levelCompleteName(int categoryIndex, int level);

/// The name drawn on a level's picture ("LION", "FLOWERS 3").
std::string levelTitle(int categoryIndex, int level);

}  // namespace assetgen
