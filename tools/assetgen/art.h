// The procedural art of the pack: each level's whole picture, its cut into
// piece images, and every fixed image of the screens.
#pragma once

#include "tools/assetgen/board_cut.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/image.h"

namespace assetgen {

/// The level's art at the size of its board, before the cut: seeded by the
/// category and level, in the category's palette, with the level's title.
Image drawLevelArt(int categoryIndex, int level);

/// The whole picture as the placed pieces rebuild it: the art with a thin
/// dark rim on each side of every seam between two pieces. Without a cut
/// (no level table yet) it is the plain art.
Image drawLevelPicture(int categoryIndex, int level, const LevelCut* cut);

/// Piece image `piece` of `cut`: the picture's pixels that the piece owns,
/// transparent elsewhere, at the texel positions of the cut.
Image cutPieceImage(const Image& picture, const LevelCut& cut, int piece);

/// Edge of the square preview (448) and level-completed picture (340).
inline constexpr int kPreviewSize = 448;
inline constexpr int kLevelCompleteSize = 340;

/// A fixed image from its recipe.
Image drawFixedImage(const ImageRecipe& recipe, const std::string& name);

}  // namespace assetgen
