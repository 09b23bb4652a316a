#include "tools/assetgen/board_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/assetgen/catalog.h"

namespace assetgen {

namespace {

// Tray slots stand 177 points apart; a tray piece's box stays inside that.
constexpr double kTrayRoom = 170;
constexpr double kToleranceShare = 0.55;
// A texel grid this far from the pixel grid leaves sampling to rounding.
constexpr double kNearTexelEdge = 0.4;

// Distance of a texel grid origin from the pixel grid: 0 aligned, 0.5 the
// worst case, where pixel centres fall on texel edges.
double misalignment(double origin) {
    return std::abs(origin - std::round(origin));
}

int originX(double tx, int w) {
    return static_cast<int>(std::ceil(tx - w / 2.0 - 0.5));
}
int originTop(double ty, int h) {
    return static_cast<int>(std::floor(ty + h / 2.0 - 0.5));
}

int fitWidth(double tx, int minX, int maxX, int want) {
    int w = std::max(1, static_cast<int>(2 * std::max(tx - minX, maxX - tx)) - 2);
    while (!(originX(tx, w) <= minX && originX(tx, w) + w - 1 >= maxX)) ++w;
    w = std::max(w, want);
    if (misalignment(tx - (w + 1) / 2.0) < misalignment(tx - w / 2.0)) ++w;
    return w;
}

// The height is held to its wanted value unless pixel centres would come
// close to texel edges: one point more moves the dragged piece only 0.4
// points against the probe.
int fitHeight(double ty, int minY, int maxY, int want) {
    int h = std::max(1, static_cast<int>(2 * std::max(ty - minY, maxY - ty)) - 2);
    while (!(originTop(ty, h) >= maxY && originTop(ty, h) - (h - 1) <= minY)) ++h;
    h = std::max(h, want);
    if (misalignment(ty + h / 2.0) > kNearTexelEdge) ++h;
    return h;
}

}  // namespace

BoardRect boardRect(int categoryIndex) {
    static constexpr int kSizes[3] = {512, 540, 552};
    const int size = kSizes[categoryAssets(categoryIndex).tier];
    return {static_cast<int>(kPictureCentreX) - size / 2,
            static_cast<int>(kPictureCentreY) - size / 2, size, size};
}

double trayScaleOf(int categoryIndex) {
    static constexpr double kScales[6] = {0.5, 0.46, 0.55, 0.55, 0.6, 0.6};
    return kScales[std::clamp(categoryIndex, 1, 6) - 1];
}

double markerScaleOf(int categoryIndex) {
    return categoryIndex >= 5 ? 0.6 : 1.0;
}

double dragLiftOf(int categoryIndex) {
    static constexpr double kLifts[3] = {70, 60, 50};
    return kLifts[categoryAssets(categoryIndex).tier];
}

LevelCut cutLevel(const PuzzleLevel& level, int categoryIndex) {
    LevelCut cut;
    cut.board = boardRect(categoryIndex);
    const int n = level.pieceCount;
    std::vector<double> tx(n), ty(n);
    for (int i = 1; i <= n; ++i) {
        const PlacedPoint p = placedTarget(level, i, 1.0, 1.0);
        tx[i - 1] = p.x, ty[i - 1] = p.y;
        cut.pieces.push_back({i, p, 0, 0, 0, 0, 0, 0, 0});
    }

    const int wantHeight =
        static_cast<int>(std::lround(dragLiftOf(categoryIndex) / kDragAnchorToCentre));
    // One point short of half the height leaves room for the alignment step.
    const double reachY = wantHeight / 2.0 - 1;
    const double trayCap = kTrayRoom / trayScaleOf(categoryIndex);
    const double reachX = std::floor(trayCap) / 2 - 1;
    // A pixel goes to the nearest target whose piece can hold it within the
    // wanted height and the tray's width; failing that, within the width,
    // which the tray needs; failing that, to the nearest target.
    auto ownerOf = [&](double cx, double cy) {
        int best[3] = {-1, -1, -1};
        double bestD[3];
        for (int i = 0; i < n; ++i) {
            const double d = (cx - tx[i]) * (cx - tx[i]) + (cy - ty[i]) * (cy - ty[i]);
            const bool inX = std::abs(cx - tx[i]) <= reachX;
            const bool inY = std::abs(cy - ty[i]) <= reachY;
            const bool tier[3] = {inX && inY, inX, true};
            for (int t = 0; t < 3; ++t) {
                if (tier[t] && (best[t] < 0 || d < bestD[t])) best[t] = i, bestD[t] = d;
            }
        }
        return best[0] >= 0 ? best[0] : best[1] >= 0 ? best[1] : best[2];
    };
    const BoardRect& b = cut.board;
    cut.owner.assign(static_cast<size_t>(b.width) * b.height, 0);
    std::vector<int> minX(n, std::numeric_limits<int>::max()),
        maxX(n, std::numeric_limits<int>::min());
    std::vector<int> minY = minX, maxY = maxX;
    for (int row = 0; row < b.height; ++row) {
        const int designY = b.top() - 1 - row;
        const double cy = designY + 0.5;
        for (int col = 0; col < b.width; ++col) {
            const int designX = b.left + col;
            const double cx = designX + 0.5;
            const int best = ownerOf(cx, cy);
            cut.owner[static_cast<size_t>(row) * b.width + col] = static_cast<uint8_t>(best + 1);
            minX[best] = std::min(minX[best], designX), maxX[best] = std::max(maxX[best], designX);
            minY[best] = std::min(minY[best], designY), maxY[best] = std::max(maxY[best], designY);
        }
    }

    const double mark = markerScaleOf(categoryIndex) * kTargetMarkSize;
    for (int i = 0; i < n; ++i) {
        PieceCut& piece = cut.pieces[i];
        double nearest = std::numeric_limits<double>::max();
        for (int j = 0; j < n; ++j) {
            if (j != i) {
                nearest =
                    std::min(nearest, std::max(std::abs(tx[i] - tx[j]), std::abs(ty[i] - ty[j])));
            }
        }
        if (n == 1) nearest = b.width;
        // A piece whose target lies off the picture owns no pixel; it still
        // gets an image centred on its target, fully transparent.
        if (minX[i] > maxX[i]) {
            minX[i] = maxX[i] = static_cast<int>(std::floor(tx[i]));
            minY[i] = maxY[i] = static_cast<int>(std::floor(ty[i]));
        }
        const double wantSpan = (2 * kToleranceShare * nearest - mark) / kProbeScale;
        const int wantWidth = static_cast<int>(std::min(std::ceil(wantSpan), std::floor(trayCap)));
        piece.width = fitWidth(tx[i], minX[i], maxX[i], wantWidth);
        piece.height = fitHeight(ty[i], minY[i], maxY[i], wantHeight);
        piece.texelOriginX = originX(tx[i], piece.width);
        piece.texelOriginTop = originTop(ty[i], piece.height);
        piece.nearest = nearest;
        piece.toleranceX = (kProbeScale * piece.width + mark) / 2;
        piece.toleranceY = (kProbeScale * piece.height + mark) / 2;
    }
    return cut;
}

}  // namespace assetgen
