// Category-indexed access to the six level tables.
#include "content/levels.h"

#include <cassert>

std::span<const PuzzleLevel> levelTable(int categoryIndex) {
    switch (categoryIndex) {
        case 1:
            return cartoonLevelTable();
        case 2:
            return flowerLevelTable();
        case 3:
            return aquariumLevelTable();
        case 4:
            return foodLevelTable();
        case 5:
            return natureLevelTable();
        case 6:
            return graffitiLevelTable();
        default:
            return {};
    }
}

const PuzzleLevel* findLevel(int categoryIndex, int level) {
    const std::span<const PuzzleLevel> table = levelTable(categoryIndex);
    if (level < 1 || level > static_cast<int>(table.size())) return nullptr;
    return &table[level - 1];
}

const PuzzleLevel& levelTable(int categoryIndex, int level) {
    const PuzzleLevel* record = findLevel(categoryIndex, level);
    assert(record != nullptr);
    return *record;
}
