// Category-indexed access to the six level tables.
#include "content/levels.h"

#include <cassert>

namespace {

using LevelTable = std::span<const PuzzleLevel, kLevelsInCategory> (*)();

// In the row order of app/categories.h.
constexpr LevelTable kLevelTables[kCategories] = {
    cartoonLevelTable, flowerLevelTable, aquariumLevelTable,
    foodLevelTable,    natureLevelTable, graffitiLevelTable,
};

}  // namespace

// An index that isCategory rejects gives an empty span, and findLevel relies on its size of 0 to
// turn down whatever level is asked.
std::span<const PuzzleLevel> levelTable(int categoryIndex) {
    if (!isCategory(categoryIndex)) return {};
    return kLevelTables[categoryIndex - 1]();
}

// Level 10 reads entry 9; a pair outside the tables gives null.
const PuzzleLevel* findLevel(int categoryIndex, int level) {
    const std::span<const PuzzleLevel> table = levelTable(categoryIndex);
    if (level < 1 || level > static_cast<int>(table.size())) return nullptr;
    return &table[level - 1];
}

// The pair must exist here; use findLevel when it may not.
const PuzzleLevel& levelTable(int categoryIndex, int level) {
    const PuzzleLevel* record = findLevel(categoryIndex, level);
    assert(record != nullptr);
    return *record;
}
