// The pack the build wrote: its manifest agrees with the level tables and the
// files, the placed pieces rebuild each picture at any scale, drops are judged
// sensibly with the image sizes, the particle and sound files are what their
// names say, and generating again gives the same bytes.
#include "tools/assetgen/pack.h"

#include <gtest/gtest.h>
#include <mpg123.h>
#include <plist/plist.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/levels.h"
#include "tools/assetgen/board_cut.h"
#include "tools/assetgen/catalog.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/png_io.h"

namespace {

namespace fs = std::filesystem;
using assetgen::Image;
using assetgen::Manifest;

const fs::path kPack(MOSAICO_DEFAULT_ASSETS);

std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PackTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        manifest_ = new Manifest;
        std::string error;
        loaded_ = assetgen::readManifest((kPack / "manifest.json").string(), *manifest_, error);
        if (!loaded_) std::fprintf(stderr, "%s\n", error.c_str());
    }
    static void TearDownTestSuite() { delete manifest_; }
    void SetUp() override { ASSERT_TRUE(loaded_); }

    static Image image(const std::string& name) {
        Image img;
        std::string error;
        EXPECT_TRUE(assetgen::readPng((kPack / name).string(), img, error)) << error;
        return img;
    }

    static Manifest* manifest_;
    static bool loaded_;
};

Manifest* PackTest::manifest_ = nullptr;
bool PackTest::loaded_ = false;

TEST_F(PackTest, ManifestAgreesWithTheLevelTables) {
    const Manifest& m = *manifest_;
    ASSERT_EQ(m.categories.size(), 6u);
    for (int c = 1; c <= kCategories; ++c) {
        for (int l = 1; l <= kLevelsInCategory; ++l) {
            SCOPED_TRACE("category " + std::to_string(c) + " level " + std::to_string(l));
            const PuzzleLevel& level = levelTable(c, l);
            const assetgen::ManifestLevel* entry = m.findLevel(c, l);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->picture, assetgen::pictureName(c, l));
            EXPECT_EQ(entry->preview, assetgen::previewName(c, l));
            ASSERT_EQ(entry->pieceCount, level.pieceCount);
            EXPECT_EQ(entry->dealOrder,
                      std::vector<int>(level.dealOrder.begin(), level.dealOrder.end()));
            ASSERT_EQ(entry->pieces.size(), static_cast<size_t>(level.pieceCount));
            for (int i = 1; i <= level.pieceCount; ++i) {
                const assetgen::ManifestPiece& p = entry->pieces[i - 1];
                const PlacedPoint target = placedTarget(level, i, 1.0, 1.0);
                EXPECT_EQ(p.piece, i);
                EXPECT_EQ(p.image, pieceImageName(level, i));
                // The tweak is part of where the piece is drawn.
                EXPECT_EQ(p.targetX, target.x) << p.image;
                EXPECT_EQ(p.targetY, target.y) << p.image;
                const assetgen::ManifestFile* file = m.findFile(p.image);
                ASSERT_NE(file, nullptr) << p.image;
                EXPECT_EQ(file->width, p.width);
                EXPECT_EQ(file->height, p.height);
            }
        }
    }
}

TEST_F(PackTest, ManifestListsEveryFileWithItsSize) {
    const Manifest& m = *manifest_;
    EXPECT_EQ(m.version, 1);
    EXPECT_EQ(m.files.size(), assetgen::requiredAssetNames().size());
    for (const auto& f : m.files) {
        const assetgen::AssetEntry* entry = assetgen::findAsset(f.name);
        ASSERT_NE(entry, nullptr) << f.name;
        std::error_code ec;
        EXPECT_EQ(fs::file_size(kPack / f.name, ec), f.size) << f.name;
    }
    const assetgen::ManifestFile* mark = m.findFile(m.targetMarkName);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->width, m.targetMarkWidth);
    EXPECT_EQ(mark->height, m.targetMarkHeight);
    // The popup's shield is the button that keeps touches from the paused
    // screen, so it covers the whole 768 x 1024 window.
    const assetgen::ManifestFile* shield = m.findFile("exitPupupbg.png");
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->width, 768);
    EXPECT_EQ(shield->height, 1024);
    uint64_t total = 0;
    for (const auto& f : m.files) total += f.size;
    EXPECT_LT(total, 90u * 1000 * 1000) << "the pack should stay within tens of megabytes";
}

TEST_F(PackTest, ManifestRejectsMalformedText) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(assetgen::parseManifest("{\"files\": [", m, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(assetgen::parseManifest("[1, 2]", m, error));
    EXPECT_FALSE(assetgen::readManifest("/nonexistent/manifest.json", m, error));
    EXPECT_NE(error.find("/nonexistent/manifest.json"), std::string::npos);
    // Neither a device nor a folder is read to its end.
    EXPECT_FALSE(assetgen::readManifest("/dev/zero", m, error));
    EXPECT_EQ(error, "/dev/zero is a device, not a file");
    EXPECT_FALSE(assetgen::readManifest("/", m, error));
    EXPECT_EQ(error, "/ is a folder, not a file");
}

// Text that nests without end, or numbers no field can hold, is bad input,
// not a crash.
TEST_F(PackTest, ManifestSurvivesDeepNestingAndHugeNumbers) {
    Manifest m;
    std::string error;
    EXPECT_FALSE(assetgen::parseManifest(std::string(200000, '['), m, error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(assetgen::parseManifest(
        R"({"version": 8.88889e+122, "targetMark": {"width": -1e10, "height": nan},
            "files": [{"name": "a.png", "kind": "image", "size": -5, "width": 1e300}],
            "categories": [{"index": 3e9, "levels": [{"level": 2, "dealOrder": [1e20]}]}]})",
        m, error))
        << error;
    EXPECT_EQ(m.version, 0);
    EXPECT_EQ(m.targetMarkWidth, 0);
    EXPECT_EQ(m.targetMarkHeight, 0);
    ASSERT_EQ(m.files.size(), 1u);
    EXPECT_EQ(m.files[0].size, 0u);
    EXPECT_EQ(m.files[0].width, 0);
    ASSERT_EQ(m.categories.size(), 1u);
    EXPECT_EQ(m.categories[0].index, 0);
    ASSERT_EQ(m.categories[0].levels.size(), 1u);
    EXPECT_EQ(m.categories[0].levels[0].level, 2);
    EXPECT_EQ(m.categories[0].levels[0].dealOrder, std::vector<int>{0});
}

// Doubles are written with "%g", which spells non-finite values as words;
// what the writer puts out has to read back.
TEST(ManifestText, ReadsBackTheNonFiniteNumbersItWrites) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Manifest written;
    assetgen::ManifestCategory cat;
    cat.index = 1;
    cat.trayScale = inf;
    cat.markerScale = std::numeric_limits<double>::quiet_NaN();
    assetgen::ManifestLevel level;
    level.level = 1;
    level.pieceCount = 1;
    level.dealOrder = {0};
    assetgen::ManifestPiece piece;
    piece.piece = 1;
    piece.targetX = -std::numeric_limits<float>::infinity();
    piece.nearest = -inf;
    level.pieces.push_back(piece);
    cat.levels.push_back(level);
    written.categories.push_back(cat);

    Manifest m;
    std::string error;
    ASSERT_TRUE(assetgen::parseManifest(assetgen::writeManifest(written), m, error)) << error;
    ASSERT_EQ(m.categories.size(), 1u);
    EXPECT_EQ(m.categories[0].trayScale, inf);
    EXPECT_TRUE(std::isnan(m.categories[0].markerScale));
    ASSERT_EQ(m.categories[0].levels.size(), 1u);
    ASSERT_EQ(m.categories[0].levels[0].pieces.size(), 1u);
    EXPECT_EQ(m.categories[0].levels[0].pieces[0].targetX, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(m.categories[0].levels[0].pieces[0].nearest, -inf);
}

// Draws the placed pieces as the renderer does at exact fit: a piece of
// w x h pixels centred on (tx, ty) covers the design rectangle
// [tx - w/2, tx + w/2] x [ty - h/2, ty + h/2], and each design pixel takes the
// texel under its centre. Every pixel of the board must be covered, and only
// with the picture's own colour. A pixel covered twice lies along a cut, next
// to a pixel that one of its pieces covers alone, and no opaque texel lies
// wholly outside the picture.
TEST_F(PackTest, PlacedPiecesRebuildEveryPicture) {
    for (const auto& cat : manifest_->categories) {
        for (const auto& level : cat.levels) {
            SCOPED_TRACE(level.picture);
            ASSERT_GT(level.pieceCount, 0);
            const Image picture = image(level.picture);
            ASSERT_EQ(picture.width, cat.boardWidth);
            ASSERT_EQ(picture.height, cat.boardHeight);
            const int w = picture.width, h = picture.height;
            const int top = cat.boardBottom + cat.boardHeight;
            // The pieces covering each pixel, as a bit set: piece numbers
            // stay far below 64.
            std::vector<uint64_t> covered(static_cast<size_t>(w) * h, 0);
            int wrongColour = 0, outside = 0;
            for (size_t i = 0; i < level.pieces.size(); ++i) {
                const auto& p = level.pieces[i];
                ASSERT_LT(i, 64u);
                const Image piece = image(p.image);
                ASSERT_EQ(piece.width, p.width);
                const double left = p.targetX - p.width / 2.0, upper = p.targetY + p.height / 2.0;
                // Pixel centres must not fall on texel edges, or sampling
                // would be left to rounding.
                EXPECT_LT(std::abs(left - std::round(left)), 0.49) << p.image;
                EXPECT_LT(std::abs(upper - std::round(upper)), 0.49) << p.image;
                for (int r = 0; r < piece.height; ++r) {
                    for (int c = 0; c < piece.width; ++c) {
                        const assetgen::Rgba& t = piece.at(c, r);
                        if (t.a == 0) continue;
                        ASSERT_EQ(t.a, 255) << p.image << " has a partly transparent texel";
                        const int x = static_cast<int>(std::ceil(left + c - 0.5));
                        const int y = static_cast<int>(std::floor(upper - r - 0.5));
                        const int col = x - cat.boardLeft, row = top - 1 - y;
                        // A texel may reach past the picture's edge by less
                        // than itself, showing the edge's own pixel.
                        const double tx = left + c, ty = upper - r;
                        if (tx + 1 <= cat.boardLeft || tx >= cat.boardLeft + w ||
                            ty <= cat.boardBottom || ty - 1 >= top) {
                            ++outside;
                            continue;
                        }
                        const int clampedCol = std::clamp(col, 0, w - 1);
                        const int clampedRow = std::clamp(row, 0, h - 1);
                        const assetgen::Rgba& want = picture.at(clampedCol, clampedRow);
                        if (std::memcmp(&want, &t, sizeof t) != 0) ++wrongColour;
                        if (col == clampedCol && row == clampedRow)
                            covered[static_cast<size_t>(row) * w + col] |= uint64_t{1} << i;
                    }
                }
            }
            auto at = [&](int col, int row) { return covered[static_cast<size_t>(row) * w + col]; };
            int gaps = 0, overlapsAwayFromCuts = 0;
            for (int row = 0; row < h; ++row) {
                for (int col = 0; col < w; ++col) {
                    const uint64_t here = at(col, row);
                    if (here == 0) ++gaps;
                    if ((here & (here - 1)) == 0) continue;
                    // Covered twice: some 8-neighbour must be covered by one
                    // of these pieces alone, so the overlap hugs a cut.
                    bool alongCut = false;
                    for (int dr = -1; dr <= 1 && !alongCut; ++dr) {
                        for (int dc = -1; dc <= 1 && !alongCut; ++dc) {
                            const int nc = col + dc, nr = row + dr;
                            if (nc < 0 || nr < 0 || nc >= w || nr >= h) continue;
                            const uint64_t there = at(nc, nr);
                            alongCut = there != 0 && (there & (there - 1)) == 0 && (there & here);
                        }
                    }
                    overlapsAwayFromCuts += !alongCut;
                }
            }
            EXPECT_EQ(gaps, 0);
            EXPECT_EQ(overlapsAwayFromCuts, 0);
            EXPECT_EQ(wrongColour, 0);
            EXPECT_EQ(outside, 0);
        }
    }
}

// The board is not always drawn at exact fit: a window of another size, or
// a banner that squeezes the layer in y, scales it, and the pieces' texel
// grids then fall across screen pixels at every fraction. Each screen pixel
// takes the texel under its centre, as a GPU's nearest sampling does, and
// every screen pixel whose centre lies on the board must find an opaque
// texel of some piece there, or the dark recess shows through along a cut.
TEST_F(PackTest, PlacedPiecesLeaveNoGapWhenTheBoardIsScaled) {
    struct View {
        double scaleX, scaleY, offsetX, offsetY;  // screen = offset + scale * design
    };
    const View views[] = {
        {0.5, 0.5, 0.25, 0.75}, {0.73, 0.73, 0.37, 0.11}, {0.911, 0.911, 0.5, 0.5},
        {1, 0.951, 0, 0.43},    {1.37, 1.37, 0.61, 0.29}, {0.911, 0.911, 0.07, 0.93},
    };
    constexpr size_t kViews = std::size(views);
    long total[kViews] = {};
    int worst[kViews] = {};
    for (const auto& cat : manifest_->categories) {
        for (const auto& level : cat.levels) {
            SCOPED_TRACE(level.picture);
            std::vector<Image> pieces;
            for (const auto& p : level.pieces) pieces.push_back(image(p.image));
            const double boardLeft = cat.boardLeft, boardRight = cat.boardLeft + cat.boardWidth;
            const double boardBottom = cat.boardBottom,
                         boardTop = cat.boardBottom + cat.boardHeight;
            for (size_t k = 0; k < kViews; ++k) {
                const View& v = views[k];
                // Screen rows run down from design y 1024.
                const auto screenX = [&](double x) { return v.offsetX + v.scaleX * x; };
                const auto screenY = [&](double y) { return v.offsetY + v.scaleY * (1024 - y); };
                const int x0 = static_cast<int>(std::floor(screenX(boardLeft)));
                const int y0 = static_cast<int>(std::floor(screenY(boardTop)));
                const int cols = static_cast<int>(std::ceil(screenX(boardRight))) - x0 + 1;
                const int rows = static_cast<int>(std::ceil(screenY(boardBottom))) - y0 + 1;
                std::vector<char> hit(static_cast<size_t>(cols) * rows, 0);
                for (size_t i = 0; i < pieces.size(); ++i) {
                    const auto& p = level.pieces[i];
                    const Image& piece = pieces[i];
                    const double left = p.targetX - p.width / 2.0;
                    const double upper = p.targetY + p.height / 2.0;
                    const int c0 = std::max(0, static_cast<int>(std::floor(screenX(left))) - x0);
                    const int c1 = std::min(
                        cols - 1, static_cast<int>(std::ceil(screenX(left + p.width))) - x0);
                    const int r0 = std::max(0, static_cast<int>(std::floor(screenY(upper))) - y0);
                    const int r1 = std::min(
                        rows - 1, static_cast<int>(std::ceil(screenY(upper - p.height))) - y0);
                    for (int r = r0; r <= r1; ++r) {
                        const double y = 1024 - ((y0 + r + 0.5) - v.offsetY) / v.scaleY;
                        const int tr = static_cast<int>(std::floor(upper - y));
                        if (tr < 0 || tr >= piece.height) continue;
                        for (int c = c0; c <= c1; ++c) {
                            const double x = ((x0 + c + 0.5) - v.offsetX) / v.scaleX;
                            const int tc = static_cast<int>(std::floor(x - left));
                            if (tc < 0 || tc >= piece.width) continue;
                            if (piece.at(tc, tr).a != 0) hit[static_cast<size_t>(r) * cols + c] = 1;
                        }
                    }
                }
                int uncovered = 0;
                for (int r = 0; r < rows; ++r) {
                    const double y = 1024 - ((y0 + r + 0.5) - v.offsetY) / v.scaleY;
                    if (y < boardBottom || y >= boardTop) continue;
                    for (int c = 0; c < cols; ++c) {
                        const double x = ((x0 + c + 0.5) - v.offsetX) / v.scaleX;
                        if (x < boardLeft || x >= boardRight) continue;
                        uncovered += !hit[static_cast<size_t>(r) * cols + c];
                    }
                }
                EXPECT_EQ(uncovered, 0) << "at scale " << v.scaleX << " x " << v.scaleY
                                        << ", offset " << v.offsetX << ", " << v.offsetY;
                total[k] += uncovered;
                worst[k] = std::max(worst[k], uncovered);
            }
        }
    }
    for (size_t k = 0; k < kViews; ++k) {
        std::printf(
            "scale %.3f x %.3f, offset %.2f, %.2f: %ld uncovered screen pixels, at most %d "
            "on one board\n",
            views[k].scaleX, views[k].scaleY, views[k].offsetX, views[k].offsetY, total[k],
            worst[k]);
    }
}

// Area of the convex hull of a piece's opaque texels (as unit squares).
double hullArea(const Image& piece) {
    std::vector<std::pair<double, double>> pts;
    for (int r = 0; r < piece.height; ++r) {
        int first = -1, last = -1;
        for (int c = 0; c < piece.width; ++c) {
            if (piece.at(c, r).a == 0) continue;
            if (first < 0) first = c;
            last = c;
        }
        if (first < 0) continue;
        for (double y : {double(r), r + 1.0})
            pts.push_back({first, y}), pts.push_back({last + 1.0, y});
    }
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return 0;
    auto cross = [](auto o, auto a, auto b) {
        return (a.first - o.first) * (b.second - o.second) -
               (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<double, double>> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    double area = 0;
    for (size_t i = 0; i + 1 < k; ++i)
        area += hull[i].first * hull[i + 1].second - hull[i + 1].first * hull[i].second;
    return std::abs(area) / 2;
}

// Opaque texels of a piece that no s x s square of opaque texels covers: what
// an opening of its mask with that square removes, the thin spurs and tips.
int openingLoss(const Image& piece, int s) {
    const int w = piece.width, h = piece.height;
    std::vector<int> sum(static_cast<size_t>(w + 1) * (h + 1), 0), mark = sum;
    auto at = [&](std::vector<int>& v, int c, int r) -> int& {
        return v[static_cast<size_t>(r) * (w + 1) + c];
    };
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            at(sum, c + 1, r + 1) =
                (piece.at(c, r).a != 0) + at(sum, c, r + 1) + at(sum, c + 1, r) - at(sum, c, r);
    }
    // Every square wholly inside the mask marks its texels, through a
    // difference table.
    for (int r = 0; r + s <= h; ++r) {
        for (int c = 0; c + s <= w; ++c) {
            if (at(sum, c + s, r + s) - at(sum, c, r + s) - at(sum, c + s, r) + at(sum, c, r) !=
                s * s)
                continue;
            ++at(mark, c, r), --at(mark, c + s, r), --at(mark, c, r + s), ++at(mark, c + s, r + s);
        }
    }
    int lost = 0;
    std::vector<int> acc(static_cast<size_t>(w + 1) * (h + 1), 0);
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            at(acc, c + 1, r + 1) =
                at(mark, c, r) + at(acc, c, r + 1) + at(acc, c + 1, r) - at(acc, c, r);
            lost += piece.at(c, r).a != 0 && at(acc, c + 1, r + 1) == 0;
        }
    }
    return lost;
}

// Every piece is one solid shape: its opaque texels are one 4-connected
// component, and no part of it is a spur or a sharp tip: an opening of its
// mask with a 9 x 9 square, which takes away whatever no such square of
// opaque texels covers, removes at most 1 % of it.
TEST_F(PackTest, EveryPieceIsOneSolidShapeWithoutSpurs) {
    double worstLoss = 0;
    std::string worst;
    for (const auto& cat : manifest_->categories) {
        for (const auto& level : cat.levels) {
            for (const auto& p : level.pieces) {
                const Image piece = image(p.image);
                const int w = piece.width, h = piece.height;
                auto opaque = [&](int c, int r) {
                    return c >= 0 && r >= 0 && c < w && r < h && piece.at(c, r).a != 0;
                };
                int count = 0, start = -1;
                for (int i = 0; i < w * h; ++i) {
                    if (piece.pixels[i].a != 0) ++count, start = start < 0 ? i : start;
                }
                if (count == 0) continue;  // a target off the picture owns nothing
                std::vector<char> seen(static_cast<size_t>(w) * h, 0);
                std::vector<int> stack{start};
                seen[start] = 1;
                int reached = 0;
                while (!stack.empty()) {
                    const int i = stack.back();
                    stack.pop_back();
                    ++reached;
                    const int c = i % w, r = i / w;
                    for (auto [nc, nr] :
                         {std::pair{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}}) {
                        if (opaque(nc, nr) && !seen[nr * w + nc]) {
                            seen[nr * w + nc] = 1;
                            stack.push_back(nr * w + nc);
                        }
                    }
                }
                EXPECT_EQ(reached, count) << p.image << ": more than one part";
                const double loss = openingLoss(piece, 9) / double(count);
                EXPECT_LE(loss, 0.01) << p.image << " loses " << 100 * loss << " % to the opening";
                if (loss > worstLoss) worstLoss = loss, worst = p.image;
            }
        }
    }
    std::printf("worst opening loss %.2f %% (%s)\n", 100 * worstLoss, worst.c_str());
}

// Pieces look like jigsaw pieces: their tabs and blanks leave a good share of
// their convex hulls empty, where flat cells fill nearly all of theirs.
TEST_F(PackTest, PiecesInterlock) {
    std::vector<double> ratios;
    for (const auto& cat : manifest_->categories) {
        for (const auto& level : cat.levels) {
            for (const auto& p : level.pieces) {
                const Image piece = image(p.image);
                int count = 0;
                for (const assetgen::Rgba& t : piece.pixels) count += t.a != 0;
                if (count > 0) ratios.push_back(count / hullArea(piece));
            }
        }
    }
    ASSERT_FALSE(ratios.empty());
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios[ratios.size() / 2];
    EXPECT_LE(median, 0.88);
    std::printf("pieces %zu, median area / convex hull area %.3f\n", ratios.size(), median);
}

// The drop test: the probe (the tray piece at scale 0.3) overlaps the target
// mark, |d| <= (0.3 w + markerScale * mark) / 2 per axis, edges included.
bool dropIsCorrect(const assetgen::ManifestPiece& p, double markerScale, int mark, double dx,
                   double dy) {
    const double tx = (0.3 * p.width + markerScale * mark) / 2,
                 ty = (0.3 * p.height + markerScale * mark) / 2;
    return std::abs(dx) <= tx && std::abs(dy) <= ty;
}

// What the player sees: the dragged piece is drawn with anchor (0.5, 0.1) at
// the finger f, so its centre is at f + (0, 0.4 h), while the probe rides at
// f + (0, dragLift). A piece drawn with its centre (ex, ey) off its target
// puts the probe at (ex, ey + dragLift - 0.4 h) off it.
bool drawnDropIsCorrect(const assetgen::ManifestPiece& p, const assetgen::ManifestCategory& cat,
                        int mark, double ex, double ey) {
    const double lift = assetgen::dragLiftOf(cat.index);
    return dropIsCorrect(p, cat.markerScale, mark, ex, ey + lift - 0.4 * p.height);
}

// How far off its target in x a drop near the target may be: about half the
// distance to the nearest other target, within what the widest piece that
// fits a slot panel allows, (0.3 w + mark) / 2 with w = room / trayScale.
double nearInX(const assetgen::ManifestPiece& p, const assetgen::ManifestCategory& cat) {
    const double widest = std::floor(assetgen::kTrayPieceRoom / cat.trayScale) - 1;
    return std::min(0.45 * p.nearest, 0.3 * widest / 2);
}

// Probe offsets, as the puzzle tests drag them. In y the tolerance is what
// the drag lift leaves (the height is 2.5 dragLift, see below): a probe within
// 0.3 dragLift of its target (21, 18 or 15 points) counts, where it was about
// half a piece before the heights followed the lift.
TEST_F(PackTest, DropsNearTheTargetCountAndDropsOnNeighboursDoNot) {
    const int mark = manifest_->targetMarkWidth;
    int neighbourHits = 0, tooStrict = 0, crowdedTray = 0;
    for (const auto& cat : manifest_->categories) {
        const double nearY = 0.3 * assetgen::dragLiftOf(cat.index);
        for (const auto& level : cat.levels) {
            for (const auto& p : level.pieces) {
                // Within about half a piece of its own target in x: a piece
                // spans about the distance to its nearest neighbour, and the
                // easy tiers' pieces are capped by the room in a slot panel.
                const double nearX = nearInX(p, cat);
                bool right = true;
                for (double dx : {-nearX, 0.0, nearX}) {
                    for (double dy : {-nearY, 0.0, nearY})
                        right = right && dropIsCorrect(p, cat.markerScale, mark, dx, dy);
                }
                tooStrict += !right;
                for (const auto& q : level.pieces) {
                    if (q.piece == p.piece) continue;
                    if (dropIsCorrect(p, cat.markerScale, mark, q.targetX - p.targetX,
                                      q.targetY - p.targetY)) {
                        ++neighbourHits;
                        ADD_FAILURE() << level.picture << ": a drop of piece " << p.piece
                                      << " on piece " << q.piece << "'s target counts";
                    }
                }
                // Tray pieces at rest stand 177 points apart or more.
                crowdedTray += cat.trayScale * p.width >= 177;
                EXPECT_NEAR(p.toleranceX, (0.3 * p.width + cat.markerScale * mark) / 2, 1e-9);
                EXPECT_NEAR(p.toleranceY, (0.3 * p.height + cat.markerScale * mark) / 2, 1e-9);
            }
        }
    }
    EXPECT_EQ(neighbourHits, 0);
    EXPECT_EQ(tooStrict, 0);
    EXPECT_EQ(crowdedTray, 0);
}

// A piece let go where it is drawn exactly on its place is placed, in every
// level; drawn on a neighbour's place it is not. Each image is 2.5 dragLift
// tall (one point more where pixel centres would meet texel edges), so the
// drawn piece and the probe agree, unless its cell needs more; then the
// drawn place still counts while 0.25 h <= dragLift + markerScale * mark / 2.
TEST_F(PackTest, APieceDrawnOnItsPlaceDropsThereAndOnANeighboursPlaceDoesNot) {
    const int mark = manifest_->targetMarkHeight;
    for (const auto& cat : manifest_->categories) {
        const double lift = assetgen::dragLiftOf(cat.index);
        for (const auto& level : cat.levels) {
            for (const auto& p : level.pieces) {
                SCOPED_TRACE(p.image);
                EXPECT_GE(p.height, 2.5 * lift);
                EXPECT_LE(0.25 * p.height, lift + cat.markerScale * mark / 2.0);
                EXPECT_TRUE(drawnDropIsCorrect(p, cat, mark, 0, 0))
                    << "height " << p.height << ", lift " << lift;
                if (p.height <= 2.5 * lift + 1) {
                    // Drawn a little off in any direction still counts.
                    const double nearX = nearInX(p, cat), nearY = 0.3 * lift;
                    for (double ex : {-nearX, nearX}) {
                        for (double ey : {-nearY, nearY})
                            EXPECT_TRUE(drawnDropIsCorrect(p, cat, mark, ex, ey))
                                << ex << ", " << ey;
                    }
                }
                for (const auto& q : level.pieces) {
                    if (q.piece == p.piece) continue;
                    EXPECT_FALSE(drawnDropIsCorrect(p, cat, mark, q.targetX - p.targetX,
                                                    q.targetY - p.targetY))
                        << "drawn on piece " << q.piece << "'s place";
                }
            }
        }
    }
}

// Around where a piece looks placed, drawn exactly on its place, a drop off
// by up to 15 points in any direction still counts: the tolerance box of the
// probe, where the drawn piece puts it, keeps that much room on each of its
// four sides. Only a level whose picture has pixels that no piece could hold
// and keep that slack has pieces with less, since every target that a
// tray-wide piece could reach them from is farther from them in y than half
// the height that allows, 4 (dragLift + mark / 2 - 15). (A few rows of some
// cartoon and flower pictures lie up to 127 points from every target; a
// piece that tall is drawn 0.25 h - dragLift - mark / 2 above the probe, and
// its slack above is still 7 points.)
TEST_F(PackTest, EveryDropThatLooksPlacedKeepsFifteenPointsOfSlack) {
    const int mark = manifest_->targetMarkHeight;
    double least = std::numeric_limits<double>::max();
    int below = 0;
    for (const auto& cat : manifest_->categories) {
        const double lift = assetgen::dragLiftOf(cat.index);
        // How far a piece that fits a slot panel reaches from its target in x.
        const double reach = std::floor(assetgen::kTrayPieceRoom / cat.trayScale) / 2 - 1;
        const double keepsSlack = 2 * (lift + cat.markerScale * mark / 2 - 15);
        for (const auto& level : cat.levels) {
            bool unholdable = false;
            for (int y = cat.boardBottom; y < cat.boardBottom + cat.boardHeight && !unholdable;
                 ++y) {
                for (int x = cat.boardLeft; x < cat.boardLeft + cat.boardWidth && !unholdable;
                     ++x) {
                    bool holdable = false;
                    for (const auto& q : level.pieces) {
                        holdable = holdable || (std::abs(x + 0.5 - q.targetX) <= reach &&
                                                std::abs(y + 0.5 - q.targetY) <= keepsSlack);
                    }
                    unholdable = !holdable;
                }
            }
            for (const auto& p : level.pieces) {
                const double tolX = (0.3 * p.width + cat.markerScale * mark) / 2,
                             tolY = (0.3 * p.height + cat.markerScale * mark) / 2;
                const double off = lift - 0.4 * p.height;
                const double slack = std::min({tolX, tolY - off, tolY + off});
                least = std::min(least, slack);
                below += slack < 15;
                const double want = unholdable ? 7 : 15;
                for (double ex : {-want, 0.0, want}) {
                    for (double ey : {-want, 0.0, want})
                        EXPECT_TRUE(drawnDropIsCorrect(p, cat, mark, ex, ey))
                            << p.image << " drawn " << ex << ", " << ey << " off its place";
                }
                EXPECT_GE(tolX, 15) << p.image;
            }
        }
    }
    std::printf("least slack %.2f points, %d pieces under 15\n", least, below);
}

// A tray piece's box at its category's tray scale lies inside the slot panel
// of whichever slot it is dealt to, and the boxes of pieces in neighbouring
// slots never meet, so a pick cannot take the wrong piece. The panels are
// the same size and evenly spaced, and the tray strip shows them there.
TEST_F(PackTest, TrayPiecesLieInsideTheirSlotPanels) {
    using assetgen::kSlotPanelX, assetgen::kTraySlotX;
    const double gap1 = kSlotPanelX[1] - kSlotPanelX[0], gap2 = kSlotPanelX[2] - kSlotPanelX[1];
    EXPECT_EQ(gap1, gap2);
    EXPECT_LT(assetgen::kSlotPanelWidth, gap1);
    for (const auto& cat : manifest_->categories) {
        for (const auto& level : cat.levels) {
            double widest = 0;
            for (const auto& p : level.pieces) {
                const double halfW = cat.trayScale * p.width / 2,
                             halfH = cat.trayScale * p.height / 2;
                widest = std::max(widest, halfW);
                for (int slot = 0; slot < 3; ++slot) {
                    EXPECT_GE(kTraySlotX[slot] - halfW,
                              kSlotPanelX[slot] - assetgen::kSlotPanelWidth / 2)
                        << p.image << " in slot " << slot + 1;
                    EXPECT_LE(kTraySlotX[slot] + halfW,
                              kSlotPanelX[slot] + assetgen::kSlotPanelWidth / 2)
                        << p.image << " in slot " << slot + 1;
                    EXPECT_LE(halfH, assetgen::kSlotPanelHeight / 2) << p.image;
                }
            }
            EXPECT_LT(2 * widest, kTraySlotX[1] - kTraySlotX[0]) << level.picture;
        }
    }
    // The strip (768 x 230 at (383, 127)) is lighter inside each panel than
    // in the gaps between them, on the slots' row.
    const Image strip = image("down_panel.png");
    ASSERT_EQ(strip.width, 768);
    const int row = static_cast<int>(strip.height / 2.0 + 127 - assetgen::kTraySlotY);
    auto light = [&](double x) {
        const assetgen::Rgba& c = strip.at(static_cast<int>(x - 383 + strip.width / 2.0), row);
        return c.r + c.g + c.b;
    };
    for (int slot = 0; slot < 3; ++slot) {
        const double left = kSlotPanelX[slot] - assetgen::kSlotPanelWidth / 2;
        EXPECT_GT(light(kSlotPanelX[slot]), light(left - 4)) << "panel " << slot + 1;
        EXPECT_GT(light(left + 6), light(left - 4)) << "panel " << slot + 1;
    }
}

// A node's box on the design canvas: its image's size times its scale,
// centred on its position (every screen node has anchor (0.5, 0.5)).
struct Placed {
    const char* image;
    double x, y, scale;
};

// Buttons and badges that the screens put side by side, at the largest scale
// their pulse or pop reaches: the boxes of a row must not meet, or a tap on
// one could land on the other and the art would look crowded.
TEST_F(PackTest, NeighbouringButtonsKeepTheirBoxesApart) {
    const std::vector<std::vector<Placed>> rows = {
        // The puzzle's top bar; the level badge pops to 1.1.
        {{"levelcountlev_10.png", 407, 976, 1.1},
         {"privew_btn.png", 496, 979, 1},
         {"hint_btn.png", 591, 979, 1},
         {"lev.comp_level_btn.png", 703, 971, 1}},
        // The not-enough-coins popup in the puzzle.
        {{"lev.comp_level_btn.png", 274, 330, 1}, {"restart_btn.png", 456, 330, 1}},
        // The no-more-moves popup.
        {{"get_5_btn.png", 269, 327, 1}, {"get_10_btn.png", 480, 327, 1}},
        // The level-completed screen, menu pulsing to 1.0 and next to 0.9.
        {{"lev.comp_level_btn.png", 296, 229, 1}, {"next_btn.png", 508, 229, 0.9}},
        // The leave popup, placed 90 lower than its design points.
        {{"exitPupupyes_btn.png", 132, 80, 1},
         {"exitPupupmore_btn.png", 387, 80, 1},
         {"exitPupupno_btn.png", 636, 80, 1}},
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            for (size_t j = i + 1; j < row.size(); ++j) {
                const assetgen::ManifestFile* a = manifest_->findFile(row[i].image);
                const assetgen::ManifestFile* b = manifest_->findFile(row[j].image);
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                const double gapX = std::abs(row[i].x - row[j].x) -
                                    (a->width * row[i].scale + b->width * row[j].scale) / 2;
                const double gapY = std::abs(row[i].y - row[j].y) -
                                    (a->height * row[i].scale + b->height * row[j].scale) / 2;
                EXPECT_TRUE(gapX > 0 || gapY > 0) << row[i].image << " meets " << row[j].image;
            }
        }
    }
}

// Where a screen lays stars or buttons over a panel, the panel shows only
// its plain fill there (one colour a row), so no heading or text is hidden.
TEST_F(PackTest, PanelsLeaveThePlacesOfWhatLiesOnThemPlain) {
    struct Region {
        const char* panel;
        double cx, cy;                    // where the screen puts the panel
        double left, bottom, right, top;  // design points that must be plain
        const char* what;
    };
    const Region regions[] = {
        {"lev.comp_popup.png", 383, 577, 235, 821, 551, 971, "the breathing stars"},
        {"youdontenoughcoin.png", 385, 526, 226, 290, 541, 370, "the menu and restart buttons"},
        {"exitPupuppanel.png", 383, 233, 47, 40, 721, 120, "the yes, more apps and no buttons"},
        {"top_panel.png", 385, 968, 31, 940, 75, 974, "the moves label"},
        {"top_panel.png", 385, 968, 228, 964, 322, 998, "the balance, up to five digits"},
        {"top_panel.png", 385, 968, 354, 948, 750, 1004, "the level badge and the buttons"},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.panel);
        const Image img = image(r.panel);
        ASSERT_GT(img.width, 0);
        const double left = r.cx - img.width / 2.0, top = r.cy + img.height / 2.0;
        int busyRows = 0;
        for (int row = static_cast<int>(top - r.top); row < static_cast<int>(top - r.bottom);
             ++row) {
            const int c0 = static_cast<int>(r.left - left), c1 = static_cast<int>(r.right - left);
            ASSERT_GE(row, 0);
            ASSERT_LT(row, img.height);
            ASSERT_GE(c0, 0);
            ASSERT_LT(c1, img.width);
            bool plain = true;
            for (int c = c0 + 1; c <= c1; ++c)
                plain = plain &&
                        std::memcmp(&img.at(c, row), &img.at(c0, row), sizeof(assetgen::Rgba)) == 0;
            busyRows += !plain;
        }
        EXPECT_EQ(busyRows, 0) << "art under " << r.what;
    }
}

// WCAG relative luminance and contrast ratio.
double luminance(const assetgen::Rgba& c) {
    auto lin = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(const assetgen::Rgba& a, const assetgen::Rgba& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The game's own labels keep their colours and fonts, so the art behind them
// makes them legible: every pixel under a label's box, at the longest text it
// shows, is opaque and contrasts with the label's colour by 4.5:1 or more.
// The boxes are the labels' measured sizes (19 points a digit at size 30, 25
// at size 40, about 32 a sign at size 50).
TEST_F(PackTest, TheArtBehindTheGamesLabelsMakesThemLegible) {
    const assetgen::Rgba counter{251, 230, 65, 255}, percent{255, 255, 0, 255};
    struct Text {
        const char* image;
        double imageX, imageY;  // where the screen puts the image's centre
        double x, y, w, h;      // the label's box, centred
        assetgen::Rgba colour;
        const char* what;
    };
    const Text texts[] = {
        {"top_panel.png", 385, 968, 275, 981, 114, 35, counter, "the puzzle's six-digit balance"},
        {"top_panel.png", 385, 968, 53, 957, 57, 35, counter, "the moves left"},
        {"lvlcoin_panel.png", 652.8, 985.24, 688.8, 985.24, 114, 35, counter,
         "the category screen's balance"},
        {"lev.comp_popup.png", 383, 577, 422, 779, 150, 47, counter, "the level-completed balance"},
        {"lodingscrbg.png", 384, 512, 585.6, 315.49, 130, 59, percent, "the loading percentage"},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.what);
        const Image img = image(t.image);
        ASSERT_GT(img.width, 0);
        const double left = t.imageX - img.width / 2.0, top = t.imageY + img.height / 2.0;
        const int c0 = static_cast<int>(std::floor(t.x - t.w / 2 - left)),
                  c1 = static_cast<int>(std::ceil(t.x + t.w / 2 - left));
        const int r0 = static_cast<int>(std::floor(top - (t.y + t.h / 2))),
                  r1 = static_cast<int>(std::ceil(top - (t.y - t.h / 2)));
        ASSERT_GE(c0, 0);
        ASSERT_LT(c1, img.width);
        ASSERT_GE(r0, 0);
        ASSERT_LT(r1, img.height);
        double least = std::numeric_limits<double>::max();
        int seeThrough = 0;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                seeThrough += img.at(c, r).a != 255;
                least = std::min(least, contrast(t.colour, img.at(c, r)));
            }
        }
        EXPECT_EQ(seeThrough, 0);
        EXPECT_GE(least, 4.5);
        std::printf("%s: least contrast %.1f:1\n", t.what, least);
    }
}

TEST_F(PackTest, ParticlePlistsUseTheEmitterFormat) {
    const char* required[] = {"emitterType",
                              "maxParticles",
                              "duration",
                              "angle",
                              "angleVariance",
                              "speed",
                              "speedVariance",
                              "particleLifespan",
                              "particleLifespanVariance",
                              "startColorRed",
                              "startColorGreen",
                              "startColorBlue",
                              "startColorAlpha",
                              "startColorVarianceRed",
                              "finishColorRed",
                              "finishColorAlpha",
                              "startParticleSize",
                              "startParticleSizeVariance",
                              "finishParticleSize",
                              "gravityx",
                              "gravityy",
                              "radialAcceleration",
                              "tangentialAcceleration",
                              "sourcePositionVariancex",
                              "sourcePositionVariancey",
                              "blendFuncSource",
                              "blendFuncDestination",
                              "textureFileName"};
    int plists = 0;
    for (const auto& e : assetgen::assetCatalog()) {
        if (e.kind != assetgen::AssetKind::particle) continue;
        ++plists;
        SCOPED_TRACE(e.name);
        const auto bytes = bytesOf(kPack / e.name);
        plist_t root = nullptr;
        plist_from_xml(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<uint32_t>(bytes.size()), &root);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(plist_get_node_type(root), PLIST_DICT);
        for (const char* key : required) EXPECT_NE(plist_dict_get_item(root, key), nullptr) << key;
        char* texture = nullptr;
        plist_get_string_val(plist_dict_get_item(root, "textureFileName"), &texture);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(fs::is_regular_file(kPack / texture)) << texture;
        double duration = 0;
        plist_get_real_val(plist_dict_get_item(root, "duration"), &duration);
        // The placement bursts keep the duration of their file: they must end.
        if (e.name == "cleanParticles.plist" || e.name == "shell_particle.plist") {
            EXPECT_GT(duration, 0);
        }
        free(texture);
        plist_free(root);
    }
    EXPECT_EQ(plists, 7);
}

TEST_F(PackTest, SoundsAreMp3OrWavAsNamed) {
    for (const auto& e : assetgen::assetCatalog()) {
        if (e.kind != assetgen::AssetKind::sound && e.kind != assetgen::AssetKind::music) continue;
        SCOPED_TRACE(e.name);
        const auto b = bytesOf(kPack / e.name);
        ASSERT_GT(b.size(), 200u);
        if (fs::path(e.name).extension() == ".wav") {
            EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
            EXPECT_EQ(std::memcmp(b.data() + 8, "WAVE", 4), 0);
        } else {
            // An MPEG audio layer III frame header starts the file.
            EXPECT_EQ(b[0], 0xFF);
            EXPECT_EQ(b[1] & 0xE6, 0xE2);
        }
    }
}

// The music loops: decoded as the mixer decodes it (gapless, the encoder's
// delay and padding dropped), it lasts exactly its bars, and the join from its
// last samples to its first is as loud and as smooth as the rest, with no
// silence at either end.
TEST_F(PackTest, MusicLoopsWithoutAGap) {
    ASSERT_EQ(mpg123_init(), MPG123_OK);
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    ASSERT_NE(mh, nullptr);
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_MONO_MIX, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_MONO, MPG123_ENC_SIGNED_16);
    ASSERT_EQ(mpg123_open(mh, (kPack / "backgroundfinal.mp3").c_str()), MPG123_OK);
    std::vector<short> pcm;
    unsigned char buffer[16384];
    size_t done = 0;
    for (;;) {
        const int r = mpg123_read(mh, buffer, sizeof buffer, &done);
        const short* samples = reinterpret_cast<const short*>(buffer);
        pcm.insert(pcm.end(), samples, samples + done / 2);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    // Eight bars of four beats at 120 beats a minute.
    ASSERT_EQ(pcm.size(), 16u * 44100);
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i) sum += double(pcm[i]) * pcm[i];
        return std::sqrt(sum / count);
    };
    const size_t window = 441;  // 10 ms
    double quietest = std::numeric_limits<double>::max(), steepest = 0;
    for (size_t at = 0; at + window <= pcm.size(); at += window)
        quietest = std::min(quietest, rms(at, window));
    for (size_t i = 1; i < pcm.size(); ++i)
        steepest = std::max(steepest, std::abs(double(pcm[i]) - pcm[i - 1]));
    // The join is a bar line like the seven inside the loop: no quieter.
    const size_t bar = 2 * 44100;
    double barEnds = std::numeric_limits<double>::max(), barStarts = barEnds;
    for (size_t at = bar; at < pcm.size(); at += bar) {
        barEnds = std::min(barEnds, rms(at - window, window));
        barStarts = std::min(barStarts, rms(at, window));
    }
    EXPECT_GE(rms(pcm.size() - window, window), 0.8 * barEnds) << "silence where the loop ends";
    EXPECT_GE(rms(0, window), 0.8 * barStarts) << "silence where the loop starts";
    EXPECT_GT(quietest, 0.05 * rms(0, pcm.size()));
    EXPECT_LE(std::abs(double(pcm.front()) - pcm.back()), steepest) << "a click at the join";
}

TEST(PackGeneration, IsDeterministic) {
    // One level's files, fixed art of each kind, a spoken and a synthesized
    // sound, a particle file: made twice, with 1 and 8 threads, and
    // compared with the pack the build made in another process.
    const std::vector<std::string> subset = {"dog.png",
                                             "d_piece_1.png",
                                             "d_piece_14.png",
                                             "Preview1.png",
                                             "lev.comp_1.png",
                                             "mainplay_btn.png",
                                             "Levecategory3.png",
                                             "amezing.mp3",
                                             "magic_jump_pum.mp3",
                                             "Button_Drop_Sound.wav",
                                             "Full.plist"};
    const fs::path base =
        fs::temp_directory_path() / ("assetgen-determinism-" + std::to_string(::getpid()));
    std::vector<fs::path> dirs = {base / "a", base / "b"};
    for (size_t i = 0; i < dirs.size(); ++i) {
        assetgen::PackOptions opts;
        opts.outDir = dirs[i].string();
        opts.jobs = i == 0 ? 1 : 8;
        opts.only = subset;
        assetgen::PackReport report;
        std::string error;
        ASSERT_TRUE(assetgen::generatePack(opts, report, error)) << error;
        EXPECT_EQ(report.files, static_cast<int>(subset.size()));
    }
    for (const auto& name : subset) {
        const auto a = bytesOf(dirs[0] / name);
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, bytesOf(dirs[1] / name)) << name;
        EXPECT_EQ(a, bytesOf(kPack / name)) << name;
    }
    std::error_code ec;
    fs::remove_all(base, ec);
}

TEST(PackGeneration, FailsWithTheFileNamedWhenTheFolderCannotBeMade) {
    assetgen::PackOptions opts;
    opts.outDir = "/proc/assetgen-cannot-be-here";
    opts.only = {"next_btn.png"};
    assetgen::PackReport report;
    std::string error;
    EXPECT_FALSE(assetgen::generatePack(opts, report, error));
    EXPECT_NE(error.find("/proc/assetgen-cannot-be-here"), std::string::npos) << error;
}

}  // namespace
