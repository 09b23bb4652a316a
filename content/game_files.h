// Every file the game loads by name from its asset folder: the screens'
// images, the sounds and music, the particle descriptions and the images
// the particles draw, and each level's whole picture, preview,
// level-completed picture and pieces.
//
// The desktop program checks an asset folder against this list before
// launch; tools/assetgen attaches a recipe to each entry to make a pack.
// Fonts are not on it: the engine resolves a font family itself.
#pragma once

#include <string>
#include <vector>

enum class GameFileKind { image, sound, music, particle };

/// What a level's image shows; `none` for every file not made per level.
enum class LevelImageRole { none, picture, preview, levelComplete, piece };

struct GameFile {
    std::string name;
    GameFileKind kind;
    LevelImageRole role = LevelImageRole::none;
    int category = 0;  ///< 1 ... 6 for a level image
    int level = 0;     ///< 1 ... 10 for a level image
    int piece = 0;     ///< 1 ... N for a piece image
};

/// Every file, sorted by name, each name once. A name two levels share
/// (a cartoon picture is also the frame's first picture) is listed with the
/// first level image that names it.
const std::vector<GameFile>& gameFiles();

/// The names of gameFiles(), in the same order.
std::vector<std::string> gameFileNames();
