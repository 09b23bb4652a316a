// The catalog of every asset file the game loads by name, each with the
// recipe that tools/assetgen follows to make it.
//
// The fixed names (buttons, panels, sounds, particles) are listed here; the
// names that depend on a level (whole pictures, previews, level-completed
// pictures and piece images) are derived from the level tables of content/.
// The executable uses requiredAssetNames() to check an asset folder before
// launch; the generator walks assetCatalog() to write the pack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct PuzzleLevel;

namespace assetgen {

enum class AssetKind { image, sound, music, particle };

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

enum class LevelImageRole { picture, preview, levelComplete, piece };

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

/// Every asset file of the pack, sorted by name, each name once. Levels whose
/// table is not available contribute only their picture, preview and
/// level-completed picture names (which come from fixed patterns).
const std::vector<AssetEntry>& assetCatalog();

/// The names of assetCatalog(), in the same order: every file the game names.
std::vector<std::string> requiredAssetNames();

/// The entry of `name`, or nullptr.
const AssetEntry* findAsset(std::string_view name);

/// Per-category names that are not part of a level record.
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

/// `pattern` with its one "%d" replaced by `number`.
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
