// The sixty level records: ten PuzzleLevel records for each of the six
// categories, numbered as everywhere in the game (categoryIndex 1 cartoon,
// 2 flower, 3 aquarium, 4 food, 5 nature, 6 graffiti; level 1 ... 10).
//
// The data lives in one file per category (content/<category>_levels.cpp);
// levels.cpp answers the category-indexed look-up of puzzle/level_tables.h.
#pragma once

#include <span>

#include "app/categories.h"
#include "puzzle/level_tables.h"
#include "puzzle/puzzle_level.h"

/// Each category's levelTable: entry L - 1 is level L.
std::span<const PuzzleLevel, kLevelsInCategory> cartoonLevelTable();
std::span<const PuzzleLevel, kLevelsInCategory> flowerLevelTable();
std::span<const PuzzleLevel, kLevelsInCategory> aquariumLevelTable();
std::span<const PuzzleLevel, kLevelsInCategory> foodLevelTable();
std::span<const PuzzleLevel, kLevelsInCategory> natureLevelTable();
std::span<const PuzzleLevel, kLevelsInCategory> graffitiLevelTable();
