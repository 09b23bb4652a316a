// RGBA images in memory and the few drawing operations the generated art
// needs. Shapes are filled through signed distance functions so that every
// edge is anti-aliased the same way, whatever the shape.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba rgb(uint32_t hex, uint8_t alpha = 255) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
            static_cast<uint8_t>(hex), alpha};
}

/// Linear mix of two colours, t in 0 ... 1 (alpha mixed too).
Rgba mix(Rgba a, Rgba b, double t);
/// The colour scaled towards black (f < 1) or white (f > 1).
Rgba shade(Rgba c, double f);
/// A colour from hue (0 ... 1), saturation and value.
Rgba hsv(double h, double s, double v);

/// Straight (not premultiplied) RGBA, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {0, 0, 0, 0});
    Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    /// Source-over blend of `c` with extra coverage `cover` (0 ... 1).
    void blend(int x, int y, Rgba c, double cover = 1.0);
};

/// Signed distance (pixels, negative inside) at a pixel centre.
using Sdf = std::function<double(double x, double y)>;
/// Colour at a pixel centre.
using Paint = std::function<Rgba(double x, double y)>;

/// Fills the shape within the box [x0, x1) x [y0, y1) with anti-aliased edges.
void fillSdf(Image& img, const Sdf& sdf, const Paint& paint, int x0, int y0, int x1, int y1);
void fillSdf(Image& img, const Sdf& sdf, Rgba colour, int x0, int y0, int x1, int y1);

// Distance functions of the shapes used by the art.
double sdCircle(double x, double y, double cx, double cy, double r);
double sdEllipse(double x, double y, double cx, double cy, double rx, double ry);
double sdRoundRect(double x, double y, double cx, double cy, double hw, double hh, double r);
double sdSegment(double x, double y, double ax, double ay, double bx, double by, double r);
double sdTriangle(double x, double y, double ax, double ay, double bx, double by, double cx,
                  double cy);
/// A star with `points` tips, outer radius ro and inner radius ri.
double sdStar(double x, double y, double cx, double cy, double ro, double ri, int points,
              double rotation);

void fillCircle(Image& img, double cx, double cy, double r, Rgba c);
void fillRoundRect(Image& img, double cx, double cy, double w, double h, double radius, Rgba c);
void strokeSegment(Image& img, double ax, double ay, double bx, double by, double width, Rgba c);

/// Composites `src` onto `dst` with its top-left corner at (x, y).
void drawImage(Image& dst, const Image& src, int x, int y);
/// Area-averaged resampling to w x h (for previews and thumbnails).
Image resize(const Image& src, int w, int h);

/// Deterministic value noise in 0 ... 1, smooth at scale `cell` pixels.
double valueNoise(uint32_t seed, double x, double y, double cell);
/// Sum of octaves of value noise, 0 ... 1.
double fractalNoise(uint32_t seed, double x, double y, double cell, int octaves);

/// A small deterministic generator (splitmix64); art never uses global state.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    /// Uniform in [lo, hi).
    double uniform(double lo, double hi);
    int range(int lo, int hi);  ///< inclusive

  private:
    uint64_t state_;
};

/// FNV-1a hash of a string, for seeding art from file names.
uint32_t hashName(const std::string& s);

}  // namespace assetgen
