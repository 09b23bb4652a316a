// The procedural art of the pack: each level's whole picture, its cut into
// piece images, and every fixed image of the screens.
#pragma once

#include "tools/assetgen/board_cut.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/image.h"

namespace assetgen {

/// The level's whole picture at the size of its board: seeded by the
/// category and level, in the category's palette, with the level's title.
/// The placed pieces rebuild it exactly, and it shows no cut.
Image drawLevelArt(int categoryIndex, int level);

/// The preview of a level: its whole picture at the preview's size, with
/// faint lines where the pieces meet, so that a player looking for a piece's
/// place sees the shapes too. Without a cut (no level table yet) it is the
/// plain picture.
Image drawPreviewPicture(const Image& picture, const LevelCut* cut);

/// Piece image `piece` of `cut`: the picture's pixels that the piece owns,
/// transparent elsewhere, at the texel positions of the cut.
Image cutPieceImage(const Image& picture, const LevelCut& cut, int piece);

/// Edge of the square preview (448) and level-completed picture (340).
inline constexpr int kPreviewSize = 448;
inline constexpr int kLevelCompleteSize = 340;

/// A fixed image from its recipe.
Image drawFixedImage(const ImageRecipe& recipe, const std::string& name);

}  // namespace assetgen
