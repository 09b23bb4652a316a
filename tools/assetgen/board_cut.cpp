#include "tools/assetgen/board_cut.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// A piece's pixels that lie in no block this wide of its own, or apart
// from its main part, are strips and crumbs that look like cutting faults.
constexpr int kSolidBlock = 6;
// Moving a strip can leave a new one on the piece it joins; a few passes
// settle every level.
constexpr int kSmoothPasses = 12;
// After these, a thin part on the body moves only where it becomes solid, so
// that a tip two pieces cannot hold solidly stops going back and forth.
constexpr int kLoosePasses = 4;
// Drop rules are checked with this margin, so that float targets cannot tip
// a borderline case.
constexpr double kSafety = 1e-6;

struct Box {
    int minX = std::numeric_limits<int>::max(), maxX = std::numeric_limits<int>::min();
    int minY = std::numeric_limits<int>::max(), maxY = std::numeric_limits<int>::min();
    void add(int x, int y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    void add(const Box& o) {
        minX = std::min(minX, o.minX), maxX = std::max(maxX, o.maxX);
        minY = std::min(minY, o.minY), maxY = std::max(maxY, o.maxY);
    }
};

// Design-point bounds of each piece's pixels.
std::vector<Box> boxesOf(const LevelCut& cut, int n) {
    const BoardRect& b = cut.board;
    std::vector<Box> boxes(n);
    for (int row = 0; row < b.height; ++row) {
        for (int col = 0; col < b.width; ++col)
            boxes[cut.ownerAt(col, row) - 1].add(b.left + col, b.top() - 1 - row);
    }
    return boxes;
}

// Hands every strip and crumb of a piece to the neighbour sharing the longest
// border with it that can take it without breaking a drop rule; one that no
// neighbour can take stays.
void smoothCut(LevelCut& cut, int n, const std::function<bool(int, const Box&)>& canHold) {
    const BoardRect& b = cut.board;
    const int w = b.width, h = b.height;
    const size_t size = static_cast<size_t>(w) * h;
    std::vector<uint8_t>& own = cut.owner;
    std::vector<int> square(size), blocks(static_cast<size_t>(w + 1) * (h + 1));
    std::vector<int> label(size);
    std::vector<char> bad(size);
    std::vector<int> stack, part;
    // Labels the 4-connected same-piece region around `start` among the
    // pixels `in` admits, collecting it in `part`.
    auto flood = [&](size_t start, int id, auto&& in) {
        part.clear();
        stack.assign(1, static_cast<int>(start));
        label[start] = id;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            part.push_back(i);
            const int c = i % w, r = i / w;
            const int next[4] = {c > 0 ? i - 1 : -1, c + 1 < w ? i + 1 : -1, r > 0 ? i - w : -1,
                                 r + 1 < h ? i + w : -1};
            for (int j : next) {
                if (j >= 0 && label[j] < 0 && own[j] == own[i] && in(j)) {
                    label[j] = id;
                    stack.push_back(j);
                }
            }
        }
    };
    for (int pass = 0; pass < kSmoothPasses; ++pass) {
        // square: the largest one-piece square with its lower right corner
        // here; blocks: prefix sums of the corners of kSolidBlock squares.
        auto blockAt = [&](int c, int r) -> int& {
            return blocks[static_cast<size_t>(r + 1) * (w + 1) + c + 1];
        };
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const size_t i = static_cast<size_t>(r) * w + c;
                int s = 1;
                if (r > 0 && c > 0) {
                    const int o = own[i];
                    const int left = own[i - 1] == o ? square[i - 1] : 0;
                    const int up = own[i - w] == o ? square[i - w] : 0;
                    const int diag = own[i - w - 1] == o ? square[i - w - 1] : 0;
                    s = 1 + std::min({left, up, diag});
                }
                square[i] = s;
                blockAt(c, r) = (s >= kSolidBlock) + blockAt(c - 1, r) + blockAt(c, r - 1) -
                                blockAt(c - 1, r - 1);
            }
        }
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const int c1 = std::min(c + kSolidBlock - 1, w - 1),
                          r1 = std::min(r + kSolidBlock - 1, h - 1);
                const int inBlocks = blockAt(c1, r1) - blockAt(c - 1, r1) - blockAt(c1, r - 1) +
                                     blockAt(c - 1, r - 1);
                bad[static_cast<size_t>(r) * w + c] = inBlocks == 0;
            }
        }
        // The main part of a piece is its largest solid region.
        std::fill(label.begin(), label.end(), -1);
        std::vector<int> mainSize(n, 0), mainId(n, -1);
        int ids = 0;
        for (size_t i = 0; i < size; ++i) {
            if (bad[i] || label[i] >= 0) continue;
            flood(i, ids, [&](int j) { return !bad[j]; });
            const int o = own[i] - 1;
            if (static_cast<int>(part.size()) > mainSize[o])
                mainSize[o] = static_cast<int>(part.size()), mainId[o] = ids;
            ++ids;
        }
        for (size_t i = 0; i < size; ++i) bad[i] = bad[i] || label[i] != mainId[own[i] - 1];

        // Each strip or crumb moves whole to the neighbour sharing the
        // longest border with it that can take it.
        std::vector<Box> boxes = boxesOf(cut, n);
        std::fill(label.begin(), label.end(), -1);
        bool moved = false;
        for (size_t i = 0; i < size; ++i) {
            if (!bad[i] || label[i] >= 0) continue;
            flood(i, ids++, [&](int j) { return bad[j] != 0; });
            const int o = own[i];
            Box box;
            std::vector<int> border(n + 1, 0);
            for (int j : part) {
                const int c = j % w, r = j / w;
                box.add(b.left + c, b.top() - 1 - r);
                const int around[4] = {c > 0 ? j - 1 : -1, c + 1 < w ? j + 1 : -1,
                                       r > 0 ? j - w : -1, r + 1 < h ? j + w : -1};
                for (int k : around) {
                    if (k >= 0 && own[k] != o) ++border[own[k]];
                }
            }
            std::vector<int> order;
            for (int q = 1; q <= n; ++q) {
                if (border[q] > 0) order.push_back(q);
            }
            std::stable_sort(order.begin(), order.end(),
                             [&](int x, int y) { return border[x] > border[y]; });
            // Whether every pixel of the part, given to q, lies in a block of q.
            auto solidIn = [&](int q) {
                for (int j : part) own[j] = static_cast<uint8_t>(q);
                bool all = true;
                for (size_t at = 0; at < part.size() && all; ++at) {
                    const int c = part[at] % w, r = part[at] / w;
                    bool found = false;
                    for (int r0 = std::max(0, r - kSolidBlock + 1);
                         r0 <= std::min(r, h - kSolidBlock) && !found; ++r0) {
                        for (int c0 = std::max(0, c - kSolidBlock + 1);
                             c0 <= std::min(c, w - kSolidBlock) && !found; ++c0) {
                            found = true;
                            for (int y = r0; y < r0 + kSolidBlock && found; ++y) {
                                for (int x = c0; x < c0 + kSolidBlock && found; ++x)
                                    found = own[static_cast<size_t>(y) * w + x] == q;
                            }
                        }
                    }
                    all = found;
                }
                for (int j : part) own[j] = static_cast<uint8_t>(o);
                return all;
            };
            // A loose part must go somewhere; a thin one on the body, such
            // as the tip of a narrow corner, only where it becomes solid.
            bool attached = false;
            for (int j : part) {
                const int c = j % w, r = j / w;
                const int around[4] = {c > 0 ? j - 1 : -1, c + 1 < w ? j + 1 : -1,
                                       r > 0 ? j - w : -1, r + 1 < h ? j + w : -1};
                for (int k : around) attached = attached || (k >= 0 && own[k] == o && !bad[k]);
            }
            int taker = -1;
            for (int strict = 1; strict >= (attached && pass >= kLoosePasses ? 1 : 0) && taker < 0;
                 --strict) {
                for (int q : order) {
                    Box grown = boxes[q - 1];
                    grown.add(box);
                    if (canHold(q - 1, grown) && (!strict || solidIn(q))) {
                        taker = q;
                        boxes[q - 1] = grown;
                        break;
                    }
                }
            }
            if (taker > 0) {
                for (int j : part) own[j] = static_cast<uint8_t>(taker);
                moved = true;
                continue;
            }
            if (order.empty() || part.size() < kSolidBlock * kSolidBlock) continue;
            // No neighbour can take it, mostly a strip along the picture's
            // edge beyond their reach: it takes in the pixels around it
            // instead, which makes it a band that is not thin.
            std::vector<int> gain;
            Box grown = boxes[o - 1];
            for (int j : part) {
                const int c = j % w, r = j / w;
                for (int dr = 1 - kSolidBlock; dr < kSolidBlock; ++dr) {
                    for (int dc = 1 - kSolidBlock; dc < kSolidBlock; ++dc) {
                        const int nc = c + dc, nr = r + dr;
                        if (nc < 0 || nr < 0 || nc >= w || nr >= h) continue;
                        const int k = nr * w + nc;
                        if (own[k] == o || label[k] == -2) continue;
                        label[k] = -2;
                        gain.push_back(k);
                        grown.add(b.left + nc, b.top() - 1 - nr);
                    }
                }
            }
            if (gain.empty() || !canHold(o - 1, grown)) continue;
            for (int k : gain) own[k] = static_cast<uint8_t>(o);
            boxes[o - 1] = grown;
            moved = true;
        }
        if (!moved) break;
    }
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
    for (int row = 0; row < b.height; ++row) {
        const double cy = b.top() - 1 - row + 0.5;
        for (int col = 0; col < b.width; ++col) {
            const double cx = b.left + col + 0.5;
            const int best = ownerOf(cx, cy);
            cut.owner[static_cast<size_t>(row) * b.width + col] = static_cast<uint8_t>(best + 1);
        }
    }

    const double mark = markerScaleOf(categoryIndex) * kTargetMarkSize;
    const double lift = dragLiftOf(categoryIndex);
    std::vector<double> nearest(n);
    std::vector<int> wantWidth(n);
    for (int i = 0; i < n; ++i) {
        double d = std::numeric_limits<double>::max();
        for (int j = 0; j < n; ++j) {
            if (j != i) d = std::min(d, std::max(std::abs(tx[i] - tx[j]), std::abs(ty[i] - ty[j])));
        }
        nearest[i] = n == 1 ? b.width : d;
        const double wantSpan = (2 * kToleranceShare * nearest[i] - mark) / kProbeScale;
        wantWidth[i] = static_cast<int>(std::min(std::ceil(wantSpan), std::floor(trayCap)));
    }
    // Whether piece i, grown to the box, still keeps the drop rules: it fits
    // between two tray slots, it counts when drawn on its place, and neither
    // its probe nor its drawn place reaches another piece's target.
    auto canHold = [&](int i, const Box& box) {
        const int w = fitWidth(tx[i], box.minX, box.maxX, wantWidth[i]);
        const int h = fitHeight(ty[i], box.minY, box.maxY, wantHeight);
        // The alignment step may add one column to the widest piece.
        if (w > std::floor(trayCap) + 1 || 0.25 * h > lift + mark / 2 - kSafety) return false;
        const double tolX = (kProbeScale * w + mark) / 2 + kSafety,
                     tolY = (kProbeScale * h + mark) / 2 + kSafety;
        for (int j = 0; j < n; ++j) {
            if (j == i || std::abs(tx[j] - tx[i]) > tolX) continue;
            const double dy = ty[j] - ty[i];
            if (std::abs(dy) <= tolY || std::abs(dy + lift - 0.4 * h) <= tolY) return false;
        }
        return true;
    };
    smoothCut(cut, n, canHold);

    std::vector<Box> boxes = boxesOf(cut, n);
    for (int i = 0; i < n; ++i) {
        PieceCut& piece = cut.pieces[i];
        Box& box = boxes[i];
        // A piece whose target lies off the picture owns no pixel; it still
        // gets an image centred on its target, fully transparent.
        if (box.minX > box.maxX) {
            box.minX = box.maxX = static_cast<int>(std::floor(tx[i]));
            box.minY = box.maxY = static_cast<int>(std::floor(ty[i]));
        }
        piece.width = fitWidth(tx[i], box.minX, box.maxX, wantWidth[i]);
        piece.height = fitHeight(ty[i], box.minY, box.maxY, wantHeight);
        piece.texelOriginX = originX(tx[i], piece.width);
        piece.texelOriginTop = originTop(ty[i], piece.height);
        piece.nearest = nearest[i];
        piece.toleranceX = (kProbeScale * piece.width + mark) / 2;
        piece.toleranceY = (kProbeScale * piece.height + mark) / 2;
    }
    return cut;
}

}  // namespace assetgen
