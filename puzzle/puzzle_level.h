// PuzzleLevel: the constant content of one puzzle level, and the pure
// geometry that turns its target cells into positions.
//
// The sixty records live in content/ (one file per category, see
// content/levels.h). A record keeps its targets in the unit its source table
// uses, so that a row of the table and a row of the code read the same:
// whole design points for cartoon and flower, whole points of the 640 x 1136
// authoring frame for aquarium, food, nature and graffiti. Use
// targetDesignPoint() for the design point and placedTarget() for the
// position a board piece is actually given.
//
// Pieces are numbered 1 ... pieceCount everywhere in this header; the spans
// are 0-based, so piece i is targetPos[i - 1].
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/categories.h"
#include "app/design_space.h"

/// A whole point exactly as a level table writes it (see PuzzleLevel::targetUnit).
struct TargetCell {
    int x;
    int y;
};

/// A position in window units, as the engine stores node positions.
struct PlacedPoint {
    float x;
    float y;
};

/// An offset in window units added to one piece's position after the
/// design-space scaling; it is never multiplied by the design factors.
struct PixelTweak {
    int piece;  ///< 1 ... pieceCount
    int dx;
    int dy;
};

/// The unit of a record's target cells.
enum class TargetUnit {
    designPoint,     ///< whole design points (cartoon, flower)
    authoringFrame,  ///< whole points of the 640 x 1136 authoring frame (the other four)
};

/// The order in which layOutLevel makes the three sprite sets.
enum class BuildOrder {
    trayFirst,   ///< tray pieces, board pieces (put at their targets), target marks
    boardFirst,  ///< board pieces (put at their targets), target marks, tray pieces
};

/// The content of one level. Records are constant data; nothing changes them.
///
/// Only three combinations of buildOrder, boardZ and markerZ occur:
/// boardFirst/11/none, trayFirst/none/none and trayFirst/11/11.
struct PuzzleLevel {
    /// File-name pattern of the piece images with exactly one "%d" for the
    /// piece number; board piece i and tray piece i show the same image.
    std::string_view pieceImage;
    /// N, the number of pieces (1 ... 49; always one of the category's handled counts).
    int pieceCount;
    /// The unit in which targetPos is written.
    TargetUnit targetUnit;
    /// N cells; targetPos[i - 1] is piece i's place on the board, before any tweak.
    std::span<const TargetCell> targetPos;
    /// The few pieces whose position gets an unscaled offset; every piece not
    /// listed has (0, 0). Each piece appears at most once.
    std::span<const PixelTweak> pixelTweak;
    /// N piece numbers, a permutation of 1 ... N: the order in which pieces
    /// come into the tray. Entry 0 is the piece that starts in place.
    std::span<const int> dealOrder;
    /// Cartoon only: the whole picture shown at the win. Empty in every other
    /// category, whose picture comes from its CategoryStyle pattern.
    std::string_view picture;
    /// Local z of the board pieces; nullopt: added without a z.
    std::optional<int> boardZ;
    /// Local z of the target marks; nullopt: added without a z.
    std::optional<int> markerZ;
    /// The order in which the sprite sets are made and added.
    BuildOrder buildOrder;
};

/// The design point of a target cell written in the authoring frame.
constexpr DesignPoint authoringFrameToDesign(TargetCell cell) {
    return authoringFrame(cell.x, cell.y);
}

/// The piece that starts in place: dealOrder[0].
constexpr int prePlacedPiece(const PuzzleLevel& level) {
    return level.dealOrder[0];
}

/// Piece `piece`'s target as a design point, without its tweak.
/// Requires 1 <= piece <= level.pieceCount.
constexpr DesignPoint targetDesignPoint(const PuzzleLevel& level, int piece) {
    const TargetCell cell = level.targetPos[piece - 1];
    if (level.targetUnit == TargetUnit::authoringFrame) return authoringFrameToDesign(cell);
    return {static_cast<double>(cell.x), static_cast<double>(cell.y)};
}

/// Piece `piece`'s tweak in window units; (0, 0) for a piece that has none.
constexpr PixelTweak pixelTweakOf(const PuzzleLevel& level, int piece) {
    for (const PixelTweak& tweak : level.pixelTweak) {
        if (tweak.piece == piece) return tweak;
    }
    return {piece, 0, 0};
}

/// Where board piece `piece` is put (and its target mark with it): the design
/// point times the design factors, each product in double precision stored as
/// a float, plus the tweak, which is not scaled. With both factors 1 this is
/// the design point plus the tweak.
/// Requires 1 <= piece <= level.pieceCount.
constexpr PlacedPoint placedTarget(const PuzzleLevel& level, int piece, double designFactorX,
                                   double designFactorY) {
    const DesignPoint point = targetDesignPoint(level, piece);
    const PixelTweak tweak = pixelTweakOf(level, piece);
    const float x = static_cast<float>(point.x * designFactorX);
    const float y = static_cast<float>(point.y * designFactorY);
    return {x + static_cast<float>(tweak.dx), y + static_cast<float>(tweak.dy)};
}

/// The image file of piece `piece`: pieceImage with its "%d" replaced by the
/// decimal piece number ("f3_piece_%d.png", 7 -> "f3_piece_7.png").
inline std::string pieceImageName(const PuzzleLevel& level, int piece) {
    return formatNumbered(level.pieceImage, piece);
}
