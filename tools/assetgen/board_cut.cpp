#include "tools/assetgen/board_cut.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "tools/assetgen/catalog.h"
#include "tools/assetgen/image.h"

namespace assetgen {

namespace {

constexpr double kToleranceShare = 0.55;
constexpr double kPiCut = 3.14159265358979323846;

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

// Renderers do not all place a sprite's texels by sampling at pixel centres,
// the rule above: one that cuts the sprite's box to whole pixels moves the
// texels by up to a pixel. The two agree where the box's left and top
// edges, in screen pixels (rows running down from design y 1024), lie in
// the first half of a pixel, so the sizes are chosen for that: a piece drawn
// either way fills its cell exactly, with no gap along a cut.
double screenFraction(double edge) {
    return edge - std::floor(edge);
}

// One more texel moves the edge by half a pixel: the size (n or n + 1) whose
// edge lies early in its pixel, or failing that well clear of its pixel's
// centre. `edge(n)` is the box edge, in screen pixels, for size n.
template <typename Edge>
int alignedSize(int n, Edge edge) {
    auto early = [](double e) { return screenFraction(e) < 0.49; };
    if (early(edge(n))) return n;
    if (early(edge(n + 1))) return n + 1;
    return misalignment(edge(n)) < 0.49 ? n : n + 1;
}

// An image holds a pixel when the texels cover the pixel's whole square, not
// just its centre: the texel past a pixel that straddles the image's edge
// would have to be opaque, and there is none.
int fitWidth(double tx, int minX, int maxX, int want) {
    int w = std::max(1, static_cast<int>(2 * std::max(tx - minX, maxX - tx)) - 2);
    auto holds = [&] { return tx - w / 2.0 <= minX && tx + w / 2.0 >= maxX + 1; };
    while (!holds()) ++w;
    w = alignedSize(std::max(w, want), [tx](int n) { return tx - n / 2.0; });
    while (!holds()) w += 2;
    return w;
}

// The height is held to its wanted value unless the top edge would fall
// late in its pixel: one point more moves the dragged piece only 0.4 points
// against the probe.
int fitHeight(double ty, int minY, int maxY, int want) {
    int h = std::max(1, static_cast<int>(2 * std::max(ty - minY, maxY - ty)) - 2);
    auto holds = [&] { return ty + h / 2.0 >= maxY + 1 && ty - h / 2.0 <= minY; };
    while (!holds()) ++h;
    h = alignedSize(std::max(h, want), [ty](int n) { return -(ty + n / 2.0); });
    while (!holds()) h += 2;
    return h;
}

// A piece's pixels that lie in no block this wide of its own, or apart
// from its main part, are strips and crumbs that look like cutting faults.
constexpr int kSolidBlock = 9;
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

// Jigsaw tabs. A shared edge at least this long gets one tab; shorter ones,
// mostly where three pieces meet at a narrow angle, stay as cut.
constexpr double kTabMinEdge = 34;
// The tab's round head: its radius per edge length, within these bounds. The
// neck is narrower than the head, so that the pieces interlock; it is never
// so narrow that a 9-point square could not pass through it.
constexpr double kTabShare = 0.17;
constexpr double kTabMinRadius = 9, kTabMaxRadius = 15;
constexpr double kNeckShare = 0.6, kMinNeck = 6;
// What the blank leaves of the other piece between the head and the edge:
// thick enough that it is not a spur.
constexpr double kLipShare = 0.7, kMinLip = 8.5;
// Where the neck leaves the edge, and where it meets the head, the corners
// are rounded by these shares of the head's radius, so that neither piece
// gets a sharp tip there: the neck flares out into the edge.
constexpr double kFootBlendShare = 1.6, kHeadBlendShare = 0.6;
// Each side of the tab the edge dips gently away from it, at most this deep.
constexpr double kShoulderShare = 0.04, kMaxShoulder = 3.5;
// How far the piece with the blank must go on beyond it.
constexpr double kBeyondBlank = 10;
// Head sizes tried in turn where a tab does not fit.
constexpr double kTabShrink[] = {1.0, 0.85, 0.72};
// The opening of a piece with a square of this side, which takes away thin
// spurs and sharp tips, may take at most this share of its pixels.
constexpr int kSpurSquare = 9;
constexpr double kSpurShare = 0.009;

struct Pt {
    double x, y;
};

// A smooth minimum of two distances: their union with the corner between
// them filled in to a round of about k.
double smoothMin(double a, double b, double k) {
    const double t = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - t * t * k / 4;
}

struct TabShape {
    double r, neck, centre, footBlend, headBlend;
    explicit TabShape(double radius)
        : r(radius),
          neck(std::max(kNeckShare * radius, kMinNeck)),
          centre(std::sqrt(std::max(0.0, radius * radius - neck * neck)) +
                 std::max(kLipShare * radius, kMinLip)),
          footBlend(kFootBlendShare * radius),
          headBlend(kHeadBlendShare * radius) {}
    double depth() const { return centre + r; }
    // Whether the point (u along the edge from the tab's centre, v across it
    // towards the piece that takes the blank) lies on the tab's side.
    bool contains(double u, double v) const {
        const double head = std::hypot(u, v - centre) - r;
        // Beside the neck's rounded foot the edge keeps its course.
        if (v < -3 || (std::abs(u) > neck + footBlend && v <= 0)) return head <= 0;
        const double qx = std::abs(u) - neck, qy = std::abs(v - centre / 2) - centre / 2;
        const double stem =
            std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0);
        return smoothMin(smoothMin(v, stem, footBlend), head, headBlend) <= 0;
    }
};

// Pixels of piece q in the columns c0 ... c1 and rows r0 ... r1 that no
// kSpurSquare square of q's pixels covers: what an opening takes there.
int spurLoss(const std::vector<uint8_t>& own, int w, int h, int q, int c0, int r0, int c1, int r1) {
    const int s = kSpurSquare;
    c0 = std::max(c0, 0), r0 = std::max(r0, 0), c1 = std::min(c1, w - 1), r1 = std::min(r1, h - 1);
    const int x0 = std::max(0, c0 - s + 1), y0 = std::max(0, r0 - s + 1);
    const int x1 = std::min(w - 1, c1 + s - 1), y1 = std::min(h - 1, r1 + s - 1);
    const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
    if (cw <= 0 || ch <= 0) return 0;
    std::vector<int> sum(static_cast<size_t>(cw + 1) * (ch + 1), 0), mark = sum;
    auto at = [&](std::vector<int>& v, int c, int r) -> int& {
        return v[static_cast<size_t>(r) * (cw + 1) + c];
    };
    for (int r = 0; r < ch; ++r) {
        for (int c = 0; c < cw; ++c)
            at(sum, c + 1, r + 1) = (own[static_cast<size_t>(y0 + r) * w + x0 + c] == q) +
                                    at(sum, c, r + 1) + at(sum, c + 1, r) - at(sum, c, r);
    }
    for (int r = 0; r + s <= ch; ++r) {
        for (int c = 0; c + s <= cw; ++c) {
            if (at(sum, c + s, r + s) - at(sum, c, r + s) - at(sum, c + s, r) + at(sum, c, r) ==
                s * s)
                ++at(mark, c, r), --at(mark, c + s, r), --at(mark, c, r + s),
                    ++at(mark, c + s, r + s);
        }
    }
    int lost = 0;
    std::vector<int> acc(static_cast<size_t>(cw + 1) * (ch + 1), 0);
    for (int r = 0; r < ch; ++r) {
        for (int c = 0; c < cw; ++c) {
            at(acc, c + 1, r + 1) =
                at(mark, c, r) + at(acc, c, r + 1) + at(acc, c + 1, r) - at(acc, c, r);
            const int bc = x0 + c, br = y0 + r;
            lost += bc >= c0 && bc <= c1 && br >= r0 && br <= r1 &&
                    own[static_cast<size_t>(br) * w + bc] == q && at(acc, c + 1, r + 1) == 0;
        }
    }
    return lost;
}

// Gives every shared edge of enough length one tab of one piece fitting a
// blank of the other, the side drawn from `seed`; where the drawn side would
// break a drop rule or split the other piece, the other side, then a smaller
// head. Only the two pieces of an edge trade pixels, so the outer edges of
// the picture stay straight and no third piece changes.
void addTabs(LevelCut& cut, int n, uint32_t seed,
             const std::function<bool(int, const Box&)>& canHold) {
    const BoardRect& b = cut.board;
    const int w = b.width, h = b.height;
    std::vector<uint8_t>& own = cut.owner;
    // Points on the border between each pair of pieces, in pixel units with
    // rows running down.
    std::map<std::pair<int, int>, std::vector<Pt>> borders;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int o = own[static_cast<size_t>(r) * w + c];
            if (c + 1 < w) {
                const int k = own[static_cast<size_t>(r) * w + c + 1];
                if (k != o) borders[{std::min(o, k), std::max(o, k)}].push_back({c + 1.0, r + 0.5});
            }
            if (r + 1 < h) {
                const int k = own[static_cast<size_t>(r + 1) * w + c];
                if (k != o) borders[{std::min(o, k), std::max(o, k)}].push_back({c + 0.5, r + 1.0});
            }
        }
    }
    std::vector<Box> boxes = boxesOf(cut, n);
    std::vector<int> count(n + 1, 0);
    for (uint8_t o : own) ++count[o];
    std::vector<int> loss(n + 1, 0);
    for (int q = 1; q <= n; ++q) {
        const Box& box = boxes[q - 1];
        if (box.minX <= box.maxX)
            loss[q] = spurLoss(own, w, h, q, box.minX - b.left, b.top() - 1 - box.maxY,
                               box.maxX - b.left, b.top() - 1 - box.minY);
    }
    std::vector<char> seen(own.size(), 0);
    std::vector<int> stack;
    // Whether piece q's pixels are still one 4-connected part.
    auto connected = [&](int q) {
        const Box& box = boxes[q - 1];
        const int c0 = box.minX - b.left, c1 = box.maxX - b.left;
        const int r0 = b.top() - 1 - box.maxY, r1 = b.top() - 1 - box.minY;
        int start = -1;
        for (int r = r0; r <= r1 && start < 0; ++r) {
            for (int c = c0; c <= c1 && start < 0; ++c) {
                if (own[static_cast<size_t>(r) * w + c] == q) start = r * w + c;
            }
        }
        if (start < 0) return count[q] == 0;
        for (int r = r0; r <= r1; ++r)
            std::fill_n(&seen[static_cast<size_t>(r) * w + c0], c1 - c0 + 1, 0);
        stack.assign(1, start);
        seen[start] = 1;
        int reached = 0;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++reached;
            const int c = i % w, r = i / w;
            const int next[4] = {c > 0 ? i - 1 : -1, c + 1 < w ? i + 1 : -1, r > 0 ? i - w : -1,
                                 r + 1 < h ? i + w : -1};
            for (int j : next) {
                if (j >= 0 && !seen[j] && own[j] == q) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            }
        }
        return reached == count[q];
    };
    std::vector<std::pair<int, uint8_t>> changed;
    std::vector<uint8_t> desired;
    for (const auto& [pair, pts] : borders) {
        // The edge's line: through the border points' centroid along their
        // principal direction.
        double mx = 0, my = 0;
        for (const Pt& p : pts) mx += p.x, my += p.y;
        mx /= pts.size(), my /= pts.size();
        double sxx = 0, sxy = 0, syy = 0;
        for (const Pt& p : pts) {
            sxx += (p.x - mx) * (p.x - mx), sxy += (p.x - mx) * (p.y - my);
            syy += (p.y - my) * (p.y - my);
        }
        const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
        Pt d{std::cos(angle), std::sin(angle)}, nrm{-d.y, d.x};
        double umin = 1e9, umax = -1e9, bend = 0;
        for (const Pt& p : pts) {
            const double u = (p.x - mx) * d.x + (p.y - my) * d.y;
            umin = std::min(umin, u), umax = std::max(umax, u);
            bend = std::max(bend, std::abs((p.x - mx) * nrm.x + (p.y - my) * nrm.y));
        }
        const double length = umax - umin;
        if (length < kTabMinEdge) continue;
        // A bent edge has no single line for its shoulders; it keeps its
        // course and gets only the tab.
        const double shoulder = bend <= 1.5 ? std::min(kShoulderShare * length, kMaxShoulder) : 0;
        const uint64_t draw = Rng(seed ^ (static_cast<uint64_t>(pair.first) << 32) ^
                                  static_cast<uint64_t>(pair.second) * 0x9E3779B9ull)
                                  .next();
        const int sides[2][2] = {{pair.first, pair.second}, {pair.second, pair.first}};
        const int firstSide = static_cast<int>(draw >> 63);
        const double r0 = std::clamp(kTabShare * length, kTabMinRadius, kTabMaxRadius);
        bool placed = false;
        // The tab stands on the border point nearest the middle of the edge;
        // where it cannot, a little to either side, without shoulders.
        for (double shift : {0.0, -0.125, 0.125}) {
            if (placed) break;
            const double umid = (umin + umax) / 2 + shift * length;
            Pt centre{mx, my};
            double best = 1e9;
            for (const Pt& p : pts) {
                const double u = (p.x - mx) * d.x + (p.y - my) * d.y;
                if (std::abs(u - umid) < best) best = std::abs(u - umid), centre = p;
            }
            for (double shrink : kTabShrink) {
                const double r = r0 * shrink;
                if (r < kTabMinRadius * 0.99 && shrink != 1.0) break;
                // Each side with the shoulders, then each side without them: a
                // shoulder near where three pieces meet can cut a corner off.
                for (int t = shift == 0 ? 0 : 2; t < 4 && !placed; ++t) {
                    const int o = sides[(firstSide + t) % 2][0], q = sides[(firstSide + t) % 2][1];
                    const double dip = t < 2 ? shoulder : 0;
                    // v runs from o into q.
                    Pt across = nrm;
                    auto ownerAtPt = [&](double x, double y) {
                        const int c = static_cast<int>(std::floor(x)),
                                  rr = static_cast<int>(std::floor(y));
                        if (c < 0 || rr < 0 || c >= w || rr >= h) return 0;
                        return static_cast<int>(own[static_cast<size_t>(rr) * w + c]);
                    };
                    if (ownerAtPt(centre.x + across.x * 2.5, centre.y + across.y * 2.5) != q)
                        across = {-across.x, -across.y};
                    if (ownerAtPt(centre.x + across.x * 2.5, centre.y + across.y * 2.5) != q ||
                        ownerAtPt(centre.x - across.x * 2.5, centre.y - across.y * 2.5) != o)
                        continue;
                    const TabShape tab(r);
                    const double reach = std::max(length / 2, tab.depth()) + dip + 4;
                    const int c0 = std::max(0, static_cast<int>(centre.x - reach)),
                              c1 = std::min(w - 1, static_cast<int>(centre.x + reach));
                    const int rr0 = std::max(0, static_cast<int>(centre.y - reach)),
                              rr1 = std::min(h - 1, static_cast<int>(centre.y + reach));
                    // The head must lie whole on the picture and on q.
                    bool fits = true;
                    for (int a = 0; a < 48 && fits; ++a) {
                        const double phi = 2 * kPiCut * a / 48;
                        for (double rad : {r + 1.5, r * 0.5}) {
                            const double u = rad * std::cos(phi),
                                         v = tab.centre + rad * std::sin(phi);
                            const double x = centre.x + d.x * u + across.x * v,
                                         y = centre.y + d.y * u + across.y * v;
                            if (ownerAtPt(x, y) != q) fits = false;
                        }
                    }
                    // And q goes on well beyond the blank, so that no thin bridge
                    // is left of it there.
                    for (double u : {-r, 0.0, r}) {
                        for (double v = tab.depth(); v <= tab.depth() + kBeyondBlank && fits;
                             v += 1) {
                            const double x = centre.x + d.x * u + across.x * v,
                                         y = centre.y + d.y * u + across.y * v;
                            const int k = ownerAtPt(x, y);
                            if (k != q && k != 0) fits = false;
                        }
                    }
                    if (!fits) continue;
                    changed.clear();
                    Box grownO = boxes[o - 1], grownQ = boxes[q - 1];
                    const int rw = c1 - c0 + 1;
                    desired.assign(static_cast<size_t>(rw) * (rr1 - rr0 + 1), 0);
                    auto wantAt = [&](int c, int rr) -> int {
                        if (c < 0 || rr < 0 || c >= w || rr >= h) return 0;
                        if (c < c0 || c > c1 || rr < rr0 || rr > rr1)
                            return own[static_cast<size_t>(rr) * w + c];
                        return desired[static_cast<size_t>(rr - rr0) * rw + c - c0];
                    };
                    for (int rr = rr0; rr <= rr1; ++rr) {
                        for (int c = c0; c <= c1; ++c) {
                            const size_t i = static_cast<size_t>(rr) * w + c;
                            int want = own[i];
                            if (own[i] == o || own[i] == q) {
                                const double px = c + 0.5 - centre.x, py = rr + 0.5 - centre.y;
                                const double u = px * d.x + py * d.y,
                                             v = px * across.x + py * across.y;
                                if (tab.contains(u, v)) {
                                    want = o;
                                } else if (dip > 0 && std::abs(u) < length / 2 - 1 &&
                                           std::abs(v) <= dip + 2) {
                                    const double s = std::sin(2 * kPiCut * u / length);
                                    want = v < -dip * s * s ? o : q;
                                }
                            }
                            desired[static_cast<size_t>(rr - rr0) * rw + c - c0] =
                                static_cast<uint8_t>(want);
                        }
                    }
                    // Where the new line crosses the old one's pixel steps it
                    // can leave single pixels apart; they join the other side.
                    for (int pass = 0; pass < 2; ++pass) {
                        for (int rr = rr0; rr <= rr1; ++rr) {
                            for (int c = c0; c <= c1; ++c) {
                                uint8_t& k = desired[static_cast<size_t>(rr - rr0) * rw + c - c0];
                                if (k != o && k != q) continue;
                                const int other = k == o ? q : o;
                                int same = 0, beside = 0;
                                for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                                    const int n4 = wantAt(c + dc, rr + dr);
                                    same += n4 == k, beside += n4 == other;
                                }
                                if (same <= 1 && beside >= 2) k = static_cast<uint8_t>(other);
                            }
                        }
                    }
                    for (int rr = rr0; rr <= rr1; ++rr) {
                        for (int c = c0; c <= c1; ++c) {
                            const size_t i = static_cast<size_t>(rr) * w + c;
                            const int want = desired[static_cast<size_t>(rr - rr0) * rw + c - c0];
                            if (want == own[i]) continue;
                            changed.push_back({static_cast<int>(i), own[i]});
                            (want == o ? grownO : grownQ).add(b.left + c, b.top() - 1 - rr);
                        }
                    }
                    if (changed.empty() || !canHold(o - 1, grownO) || !canHold(q - 1, grownQ))
                        continue;
                    const int e = kSpurSquare - 1;
                    auto lossNear = [&](int piece) {
                        return spurLoss(own, w, h, piece, c0 - e, rr0 - e, c1 + e, rr1 + e);
                    };
                    const int beforeO = lossNear(o), beforeQ = lossNear(q);
                    const Box keepO = boxes[o - 1], keepQ = boxes[q - 1];
                    for (auto& [i, from] : changed) {
                        const int to = from == o ? q : o;
                        own[i] = static_cast<uint8_t>(to);
                        --count[from], ++count[to];
                    }
                    boxes[o - 1] = grownO, boxes[q - 1] = grownQ;
                    const int afterO = loss[o] + lossNear(o) - beforeO,
                              afterQ = loss[q] + lossNear(q) - beforeQ;
                    if (afterO <= kSpurShare * count[o] && afterQ <= kSpurShare * count[q] &&
                        connected(q) && connected(o)) {
                        loss[o] = afterO, loss[q] = afterQ;
                        placed = true;
                        break;
                    }
                    for (auto& [i, from] : changed) {
                        --count[own[i]], ++count[from];
                        own[i] = from;
                    }
                    boxes[o - 1] = keepO, boxes[q - 1] = keepQ;
                }
                if (placed) break;
            }
        }
    }
}

// Gives every part of a piece apart from its largest to the neighbour sharing
// the longest border with it that can take it, or failing that to the one
// sharing the longest border: no piece is left in two parts.
void joinStrayParts(LevelCut& cut, int n, const std::function<bool(int, const Box&)>& canHold) {
    const BoardRect& b = cut.board;
    const int w = b.width, h = b.height;
    std::vector<uint8_t>& own = cut.owner;
    // Lines a pixel or two thin, left between two pieces' tabs and strips,
    // go first to the piece beside them that is most around each pixel.
    for (int pass = 0; pass < 3; ++pass) {
        bool moved = false;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c) {
                const size_t i = static_cast<size_t>(r) * w + c;
                const int o = own[i];
                bool inBlock = false;
                for (int r0 = std::max(0, r - 2); r0 <= std::min(r, h - 3) && !inBlock; ++r0) {
                    for (int c0 = std::max(0, c - 2); c0 <= std::min(c, w - 3) && !inBlock; ++c0) {
                        bool all = true;
                        for (int y = r0; y < r0 + 3 && all; ++y) {
                            for (int x = c0; x < c0 + 3 && all; ++x)
                                all = own[static_cast<size_t>(y) * w + x] == o;
                        }
                        inBlock = all;
                    }
                }
                if (inBlock) continue;
                int around[256] = {0}, best = -1;
                for (int y = std::max(0, r - 1); y <= std::min(h - 1, r + 1); ++y) {
                    for (int x = std::max(0, c - 1); x <= std::min(w - 1, c + 1); ++x) {
                        const int k = own[static_cast<size_t>(y) * w + x];
                        if (k == o) continue;
                        ++around[k];
                        if (best < 0 || around[k] > around[best]) best = k;
                    }
                }
                if (best < 0 || around[best] < 3) continue;
                own[i] = static_cast<uint8_t>(best);
                moved = true;
            }
        }
        if (!moved) break;
    }
    std::vector<int> label(own.size(), -1), sizes, stack;
    std::vector<std::vector<int>> parts;
    for (size_t start = 0; start < own.size(); ++start) {
        if (label[start] >= 0) continue;
        const int id = static_cast<int>(parts.size());
        parts.emplace_back();
        stack.assign(1, static_cast<int>(start));
        label[start] = id;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            parts[id].push_back(i);
            const int c = i % w, r = i / w;
            const int next[4] = {c > 0 ? i - 1 : -1, c + 1 < w ? i + 1 : -1, r > 0 ? i - w : -1,
                                 r + 1 < h ? i + w : -1};
            for (int j : next) {
                if (j >= 0 && label[j] < 0 && own[j] == own[i]) {
                    label[j] = id;
                    stack.push_back(j);
                }
            }
        }
    }
    std::vector<int> largest(n + 1, -1);
    for (size_t id = 0; id < parts.size(); ++id) {
        const int o = own[parts[id][0]];
        if (largest[o] < 0 || parts[id].size() > parts[largest[o]].size())
            largest[o] = static_cast<int>(id);
    }
    std::vector<Box> boxes = boxesOf(cut, n);
    for (size_t id = 0; id < parts.size(); ++id) {
        const int o = own[parts[id][0]];
        if (static_cast<int>(id) == largest[o]) continue;
        std::vector<int> border(n + 1, 0);
        Box box;
        for (int i : parts[id]) {
            const int c = i % w, r = i / w;
            box.add(b.left + c, b.top() - 1 - r);
            const int next[4] = {c > 0 ? i - 1 : -1, c + 1 < w ? i + 1 : -1, r > 0 ? i - w : -1,
                                 r + 1 < h ? i + w : -1};
            for (int j : next) {
                if (j >= 0 && own[j] != o) ++border[own[j]];
            }
        }
        int taker = -1, fallback = -1;
        for (int q = 1; q <= n; ++q) {
            if (border[q] == 0) continue;
            if (fallback < 0 || border[q] > border[fallback]) fallback = q;
            Box grown = boxes[q - 1];
            grown.add(box);
            if (canHold(q - 1, grown) && (taker < 0 || border[q] > border[taker])) taker = q;
        }
        if (taker < 0) taker = fallback;
        if (taker < 0) continue;
        for (int i : parts[id]) own[i] = static_cast<uint8_t>(taker);
        boxes[taker - 1].add(box);
    }
}

}  // namespace

int pictureSizeOfTier(int tier) {
    static constexpr int kSizes[3] = {512, 540, 552};
    return kSizes[std::clamp(tier, 0, 2)];
}

BoardRect boardRect(int categoryIndex) {
    const int size = pictureSizeOfTier(categoryAssets(categoryIndex).tier);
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
    const double trayCap = kTrayPieceRoom / trayScaleOf(categoryIndex);
    const double trayTall = kTrayPieceHeightRoom / trayScaleOf(categoryIndex);
    const double reachX = std::floor(trayCap) / 2 - 1;
    // The tallest a piece may be and keep the drop slack above where it looks
    // placed (see canHold below), and the reach in y that leaves.
    const double mark = markerScaleOf(categoryIndex) * kTargetMarkSize;
    const double lift = dragLiftOf(categoryIndex);
    const double slackTall = std::min(4 * (lift + mark / 2 - kDropSlack), trayTall);
    const double reachSlackY = std::floor(slackTall) / 2 - 1;
    // A pixel goes to the nearest target whose piece can hold it within the
    // wanted height and the tray's width; failing that, within the height
    // that keeps the slack; failing that, within the width, to the target
    // nearest in y, so that a piece that must be taller is no taller than it
    // must; failing that, to the nearest target. The last two are forced.
    auto ownerOf = [&](double cx, double cy, bool& forced) {
        int best[4] = {-1, -1, -1, -1};
        double bestD[4];
        for (int i = 0; i < n; ++i) {
            const double dy = std::abs(cy - ty[i]);
            const double d = (cx - tx[i]) * (cx - tx[i]) + dy * dy;
            const bool inX = std::abs(cx - tx[i]) <= reachX;
            const bool tier[4] = {inX && dy <= reachY, inX && dy <= reachSlackY, inX, true};
            const double key[4] = {d, d, dy * 1e6 + d, d};
            for (int t = 0; t < 4; ++t) {
                if (tier[t] && (best[t] < 0 || key[t] < bestD[t])) best[t] = i, bestD[t] = key[t];
            }
        }
        for (int t = 0; t < 4; ++t) {
            if (best[t] >= 0) {
                forced = t >= 2;
                return best[t];
            }
        }
        return 0;
    };
    const BoardRect& b = cut.board;
    cut.owner.assign(static_cast<size_t>(b.width) * b.height, 0);
    // What each piece must hold whatever the drop rules: pixels no target
    // stands close enough to.
    std::vector<Box> forcedBox(n);
    std::vector<char> forcedAt(cut.owner.size(), 0);
    for (int row = 0; row < b.height; ++row) {
        const double cy = b.top() - 1 - row + 0.5;
        for (int col = 0; col < b.width; ++col) {
            const double cx = b.left + col + 0.5;
            bool forced = false;
            const int best = ownerOf(cx, cy, forced);
            forcedAt[static_cast<size_t>(row) * b.width + col] = forced;
            cut.owner[static_cast<size_t>(row) * b.width + col] = static_cast<uint8_t>(best + 1);
        }
    }
    // A forced pixel, mostly in a band along the picture's top or bottom,
    // goes on the piece that holds its column next to the band, so that the
    // band does not come apart from the body of the piece that takes it.
    for (int col = 0; col < b.width; ++col) {
        for (int row = 0; row < b.height; ++row) {
            const size_t i = static_cast<size_t>(row) * b.width + col;
            if (!forcedAt[i]) continue;
            int near = -1;
            for (int dist = 1; dist < b.height && near < 0; ++dist) {
                for (int r : {row - dist, row + dist}) {
                    const size_t k = static_cast<size_t>(r) * b.width + col;
                    if (near < 0 && r >= 0 && r < b.height && !forcedAt[k]) near = cut.owner[k];
                }
            }
            // Only where that piece need not grow taller than the one nearest
            // in y would.
            const double cy = b.top() - 1 - row + 0.5;
            const double own = std::abs(cy - ty[cut.owner[i] - 1]);
            if (near > 0 && std::abs(b.left + col + 0.5 - tx[near - 1]) <= reachX &&
                std::abs(cy - ty[near - 1]) <= own + 2)
                cut.owner[i] = static_cast<uint8_t>(near);
            forcedBox[cut.owner[i] - 1].add(b.left + col, b.top() - 1 - row);
        }
    }

    std::vector<double> nearest(n);
    std::vector<int> wantWidth(n);
    for (int i = 0; i < n; ++i) {
        double d = std::numeric_limits<double>::max();
        for (int j = 0; j < n; ++j) {
            if (j != i) d = std::min(d, std::max(std::abs(tx[i] - tx[j]), std::abs(ty[i] - ty[j])));
        }
        nearest[i] = n == 1 ? b.width : d;
        const double wantSpan = (2 * kToleranceShare * nearest[i] - mark) / kProbeScale;
        // Never so narrow that a drop off by the slack in x is refused.
        const double slackSpan = (2 * kDropSlack - mark) / kProbeScale;
        wantWidth[i] = static_cast<int>(
            std::min(std::ceil(std::max(wantSpan, slackSpan)), std::floor(trayCap) - 1));
    }
    // Whether piece i, grown to the box, still keeps the drop rules: it fits
    // between two tray slots, it counts when drawn on its place, and neither
    // its probe nor its drawn place reaches another piece's target.
    auto canHold = [&](int i, const Box& box) {
        const int w = fitWidth(tx[i], box.minX, box.maxX, wantWidth[i]);
        const int h = fitHeight(ty[i], box.minY, box.maxY, wantHeight);
        // A piece taller than 2.5 lifts is drawn above the probe when it
        // looks placed; it keeps the slack above it while 0.25 h stays
        // within the lift and half the mark, less the slack. One that must
        // hold pixels farther than that from every target grows no taller
        // than they need.
        const Box& must = forcedBox[i];
        const int mustH =
            must.minY <= must.maxY ? fitHeight(ty[i], must.minY, must.maxY, wantHeight) : 0;
        const bool tooTall = 0.25 * h > lift + mark / 2 - kDropSlack - kSafety;
        if (w > std::floor(trayCap) || h > trayTall || (tooTall && h > mustH)) return false;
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
    addTabs(cut, n, hashName(std::string(level.pieceImage) + ":" + std::to_string(categoryIndex)),
            canHold);
    // Tabs can leave crumbs where they meet the cut's own strips.
    smoothCut(cut, n, canHold);
    joinStrayParts(cut, n, canHold);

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
