// Building blocks of the per-category level files (content/*_levels.cpp).
//
// A target table is written as it is authored: one row per piece, one column
// per level, an empty cell where a level has fewer pieces. A PuzzleLevel wants
// each level's targets contiguous, so the files keep the table as written and
// transpose it at compile time. Taking a level's cells also checks, while
// compiling, that exactly its first pieceCount cells are filled: a cell
// dropped or shifted during an edit stops the build instead of moving a piece.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "puzzle/puzzle_level.h"

namespace level_data {

/// A cell of a target table that the level does not have.
inline constexpr TargetCell kNoCell{-1, -1};
/// A sprite set added without a z.
inline constexpr std::optional<int> kNoZ{};
inline constexpr BuildOrder kTrayFirst = BuildOrder::trayFirst;
inline constexpr BuildOrder kBoardFirst = BuildOrder::boardFirst;

/// The table's columns: result[l][p] is rows[p][l].
template <std::size_t Pieces, std::size_t Levels>
constexpr std::array<std::array<TargetCell, Pieces>, Levels> levelColumns(
    const TargetCell (&rows)[Pieces][Levels]) {
    std::array<std::array<TargetCell, Pieces>, Levels> columns{};
    for (std::size_t p = 0; p < Pieces; ++p) {
        for (std::size_t l = 0; l < Levels; ++l) columns[l][p] = rows[p][l];
    }
    return columns;
}

// Deliberately never defined: a constant evaluation that reaches it is
// ill-formed, which turns a table/count mismatch into a compile error.
void filledCellsDisagreeWithPieceCount();

/// The first `count` cells of a level's column, which must be exactly its
/// filled cells.
template <std::size_t Pieces>
constexpr std::span<const TargetCell> firstCells(const std::array<TargetCell, Pieces>& column,
                                                 int count) {
    if (count < 1 || static_cast<std::size_t>(count) > Pieces) {
        filledCellsDisagreeWithPieceCount();
    }
    for (std::size_t i = 0; i < Pieces; ++i) {
        const bool filled = column[i].x != kNoCell.x || column[i].y != kNoCell.y;
        if (filled != (i < static_cast<std::size_t>(count))) filledCellsDisagreeWithPieceCount();
    }
    return {column.data(), static_cast<std::size_t>(count)};
}

/// A category's target table, transposed once so that each level's targets
/// are contiguous. A wide category is authored as two tables, levels 1 to 5
/// and 6 to 10, so that a row still fits on screen; the two are joined here.
template <std::size_t Pieces, std::size_t Levels>
class LevelTargets {
  public:
    constexpr explicit LevelTargets(const TargetCell (&rows)[Pieces][Levels])
        : columns_(levelColumns(rows)) {}

    template <std::size_t Half>
    requires(2 * Half == Levels) constexpr LevelTargets(const TargetCell (&first)[Pieces][Half],
                                                        const TargetCell (&second)[Pieces][Half]) {
        const auto firstColumns = levelColumns(first);
        const auto secondColumns = levelColumns(second);
        for (std::size_t l = 0; l < Half; ++l) {
            columns_[l] = firstColumns[l];
            columns_[Half + l] = secondColumns[l];
        }
    }

    /// The targets of `level` (from 1): its first `count` cells, checked as
    /// firstCells checks them.
    constexpr std::span<const TargetCell> operator()(int level, int count) const {
        return firstCells(columns_[static_cast<std::size_t>(level - 1)], count);
    }

  private:
    std::array<std::array<TargetCell, Pieces>, Levels> columns_{};
};

template <std::size_t Pieces, std::size_t Levels>
LevelTargets(const TargetCell (&)[Pieces][Levels]) -> LevelTargets<Pieces, Levels>;
template <std::size_t Pieces, std::size_t Half>
LevelTargets(const TargetCell (&)[Pieces][Half], const TargetCell (&)[Pieces][Half])
    -> LevelTargets<Pieces, 2 * Half>;

}  // namespace level_data
