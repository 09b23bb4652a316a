// The sixty level records: ten PuzzleLevel records for each of the six
// categories, numbered as everywhere in the game (categoryIndex 1 cartoon,
// 2 flower, 3 aquarium, 4 food, 5 nature, 6 graffiti; level 1 ... 10).
//
// The data lives in one file per category (content/<category>_levels.cpp).
#pragma once

#include <span>

#include "puzzle/puzzle_level.h"

inline constexpr int kCategoryCount = 6;
inline constexpr int kLevelsPerCategory = 10;

/// Each category's levelTable: entry L - 1 is level L.
std::span<const PuzzleLevel, kLevelsPerCategory> cartoonLevelTable();
std::span<const PuzzleLevel, kLevelsPerCategory> flowerLevelTable();
std::span<const PuzzleLevel, kLevelsPerCategory> aquariumLevelTable();
std::span<const PuzzleLevel, kLevelsPerCategory> foodLevelTable();
std::span<const PuzzleLevel, kLevelsPerCategory> natureLevelTable();
std::span<const PuzzleLevel, kLevelsPerCategory> graffitiLevelTable();

/// The levelTable of category 1 ... 6 (entry L - 1 is level L); an empty span
/// for any other index.
std::span<const PuzzleLevel> levelTable(int categoryIndex);

/// Level `level` of category `categoryIndex`, or nullptr when either is out of
/// range: a scene whose level global is outside 1 ... 10 lays out nothing.
const PuzzleLevel* findLevel(int categoryIndex, int level);

/// Level `level` (1 ... 10) of category `categoryIndex` (1 ... 6). Both must
/// be in range; use findLevel() where they may not be.
const PuzzleLevel& levelTable(int categoryIndex, int level);
