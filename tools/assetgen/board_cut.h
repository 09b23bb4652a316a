// How a level's whole picture is cut into its piece images.
//
// The whole picture is drawn centred on the design point (388, 576) at scale
// 1, so one picture pixel is one design point. Every pixel of the picture
// first belongs to the piece whose placed target (its design point plus its
// pixelTweak) is nearest to the pixel's centre among those whose image can
// hold it at the height the drag wants (below) and within the tray's width;
// failing that, within the height that keeps the drop slack; failing that,
// to the target nearest in y within the tray's width (the few pixels that no
// target stands close enough to, which make their piece taller than the
// slack allows); failing that, the nearest. Ties go to the lower piece
// number. Where those reaches end, that leaves strips a few pixels thin on
// the far piece, so a clean-up follows: every part of a piece that lies in
// no 9 x 9 block of its own pixels, or apart from its largest solid part,
// goes whole to the neighbour sharing the longest border with it whose image
// can take it without breaking a drop rule below; one that no neighbour can
// take widens into a solid band.
//
// Then the pieces are made to interlock: every border that two pieces share
// over at least 34 points gets one rounded tab of one piece, on a neck that
// flares into the edge, fitting a blank of the other, the side drawn from
// the level's seed; the edge dips gently away from the tab on either side.
// Only the two pieces trade pixels, so the picture's outer edges stay
// straight. A tab is left out, or made smaller or put on the other side,
// where it would break a drop rule, split a piece, or leave a spur: an
// opening of a piece's mask with a 9 x 9 square may take at most 0.9 % of
// it.
//
// A piece image is centred exactly on its target, because a placed board
// piece is drawn with anchor (0.5, 0.5) at its target mark's position, at
// scale 1: so texel column c of piece i covers the design x range
// [tx - w/2 + c, tx - w/2 + c + 1), and the pixel of the picture whose
// centre lies in it is the one the texel copies. The texel is opaque when
// that range, with its row's, overlaps any pixel of the piece, so the placed
// pieces cover every point of the picture at any scale and offset: each
// piece's pixels lie wholly inside its image, and neighbours overlap by under
// a texel along their cuts, where both show the same picture. On the
// picture's outer edge a texel may reach past it by less than one texel,
// showing the edge pixel.
//
// The drop test (touch-up) accepts a drop when the probe, the tray piece at
// scale 0.3, overlaps the target mark: |dx| <= (0.3 w + ms * 4) / 2 and
// likewise in y, with the 4 x 4 "CloseSelected.png" at the category's marker
// scale ms. The player does not see the probe, though: the dragged piece is
// drawn with anchor (0.5, 0.1) at the finger, so its centre is 0.4 h above
// the finger, while the probe rides the category's dragLift L above it. A
// piece drawn exactly on its place puts the probe 0.4 h - L below the target.
// So the height is what makes a drop that looks right count: h = 2.5 L puts
// the probe on the target. Where the piece's own cell is taller than that,
// the image is the smallest that holds the cell, and a drop off by 15 points
// in any direction from where it looks placed still counts while
// 0.25 h <= L + ms * 4 / 2 - 15; only pieces that must hold pixels farther
// from every target than that grow taller.
//
// The mark is kept tiny because it is shared by every piece while some
// targets stand only 29 points apart (food levels 1 to 4): there, the piece
// images alone already allow nearly that much. The width, which does not
// move the drawn piece against the probe, is padded with transparent texels
// to a size whose tolerance is about 0.55 of the distance to the nearest
// other target, and at least 15 points, so a drop within about half a piece
// of the target is right and a drop on a neighbour's target is wrong. The
// padding stops where a tray piece would no longer fit its slot panel.
#pragma once

#include <cstdint>
#include <vector>

#include "puzzle/puzzle_level.h"

namespace assetgen {

/// The whole picture's place on the design canvas, in whole design points.
struct BoardRect {
    int left;
    int bottom;
    int width;
    int height;
    int top() const { return bottom + height; }
};

/// The picture size of a category's tier: 512 (cartoon, flower), 540
/// (aquarium, food), 552 (nature, graffiti), centred on (388, 576).
BoardRect boardRect(int categoryIndex);
/// The edge of a tier's picture: 512, 540 or 552.
int pictureSizeOfTier(int tier);

/// Centre of the whole picture on the design canvas.
inline constexpr double kPictureCentreX = 388;
inline constexpr double kPictureCentreY = 576;
/// Edge of "CloseSelected.png", in pixels (see above).
inline constexpr int kTargetMarkSize = 4;
/// Scale of the drop probe during a drag.
inline constexpr double kProbeScale = 0.3;

/// The tray: pieces rest centred on the three slot points, each drawn over a
/// slot panel of the tray strip. The panels are alike and evenly spaced, so
/// the middle one stands a little right of its slot point; every tray piece
/// at its category's tray scale lies inside whichever panel it is dealt to.
inline constexpr double kTraySlotX[3] = {193, 370, 597};
inline constexpr double kTraySlotY = 141;
inline constexpr double kSlotPanelX[3] = {193, 395, 597};
inline constexpr double kSlotPanelWidth = 190, kSlotPanelHeight = 180;
/// The widest and tallest a tray piece may be, in points, to lie inside any
/// panel: the middle slot point has 70 points of its panel on its left.
inline constexpr double kTrayPieceRoom = 136;
inline constexpr double kTrayPieceHeightRoom = 176;
/// The slack, in points, that a drop keeps in every direction around the
/// place where the piece looks placed.
inline constexpr double kDropSlack = 15;

/// The category row values that size pieces.
double trayScaleOf(int categoryIndex);
double markerScaleOf(int categoryIndex);
double dragLiftOf(int categoryIndex);
/// The share of a piece's height between its centre and the point under the
/// finger while it is dragged (anchor (0.5, 0.1)).
inline constexpr double kDragAnchorToCentre = 0.4;

struct PieceCut {
    int piece;           ///< 1 ... N
    PlacedPoint target;  ///< design point plus tweak, as the engine stores it (float)
    int width;           ///< image size in pixels
    int height;
    int texelOriginX;    ///< design x of texel column 0's pixel: X = texelOriginX + c
    int texelOriginTop;  ///< design y of texel row 0's pixel: Y = texelOriginTop - r
    double nearest;      ///< Chebyshev distance to the nearest other target
    double toleranceX;   ///< largest |dx| of a correct drop
    double toleranceY;
};

struct LevelCut {
    BoardRect board;
    std::vector<PieceCut> pieces;  ///< pieces[i - 1] is piece i
    /// The piece (1 ... N) of every picture pixel, rows from the top.
    std::vector<uint8_t> owner;
    int ownerAt(int col, int row) const {
        return owner[static_cast<size_t>(row) * board.width + col];
    }
};

/// Cuts a level's board area among its pieces.
LevelCut cutLevel(const PuzzleLevel& level, int categoryIndex);

}  // namespace assetgen
