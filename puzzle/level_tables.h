// The level records the puzzle plays, looked up by category and level.
//
// The puzzle reads them through this header only; the records themselves are
// constant data in content/ (one file per category, see content/levels.h),
// which defines these functions. So the level tables can name the puzzle's
// types without the puzzle ever including them.
#pragma once

#include <span>

#include "puzzle/puzzle_level.h"

/// The levelTable of category 1 ... 6 (entry L - 1 is level L); an empty span
/// for any other index.
std::span<const PuzzleLevel> levelTable(int categoryIndex);

/// Level `level` of category `categoryIndex`, or nullptr when either is out of
/// range: a scene whose level global is outside 1 ... 10 lays out nothing.
const PuzzleLevel* findLevel(int categoryIndex, int level);

/// Level `level` (1 ... 10) of category `categoryIndex` (1 ... 6). Both must
/// be in range; use findLevel() where they may not be.
const PuzzleLevel& levelTable(int categoryIndex, int level);
