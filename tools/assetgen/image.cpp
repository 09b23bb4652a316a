/*
 * Does the pixel work behind the generated art: colour arithmetic, compositing, shape filling,
 * resampling and seeded noise. A shape helper builds a distance function and a box, fillSdf turns
 * the distance at a pixel centre into coverage, and Image::blend composites the painted colour by
 * that coverage. Pixels hold straight alpha, so blend and resize weight colours by alpha and
 * divide it out again afterwards. Noise and random numbers depend on their seeds and arguments
 * alone, so equal inputs give equal art.
 */
#include "tools/assetgen/image.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Rounds first, then limits: 254.6 gives 255 and -3 gives 0. Without the clamp the cast would wrap
// round, so 256 would turn into 0.
uint8_t clampByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

double dot2(double x, double y) {
    return x * x + y * y;
}

}  // namespace

// Because t is clamped, callers may pass a plain ratio such as distance over radius; anything past
// 1 gives b.
Rgba mix(Rgba a, Rgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {clampByte(a.r + (b.r - a.r) * t), clampByte(a.g + (b.g - a.g) * t),
            clampByte(a.b + (b.b - a.b) * t), clampByte(a.a + (b.a - a.a) * t)};
}

Rgba shade(Rgba c, double f) {
    // Above 1 the excess is the share of white: f = 1.25 moves a channel of 100 a quarter of the
    // way to 255, giving 139. From f = 2 on the result is white. Alpha is kept in both branches.
    if (f <= 1.0) return {clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a};
    const double t = std::min(f - 1.0, 1.0);
    return mix(c, {255, 255, 255, c.a}, t);
}

Rgba hsv(double h, double s, double v) {
    // Keeps the fractional part, so hue wraps round: -0.2 and 0.8 are the same hue. Palettes that
    // shift their hues rely on this.
    h = h - std::floor(h);
    const double i = std::floor(h * 6.0);
    // f is the position within one sixth of the hue circle. Hue 0.25 gives h * 6 = 1.5, so i = 1
    // and f = 0.5; at full saturation and value q is 0.5 and the result is (128, 255, 0).
    const double f = h * 6.0 - i;
    const double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    double r = v, g = t, b = p;
    switch (static_cast<int>(i) % 6) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    return {clampByte(r * 255), clampByte(g * 255), clampByte(b * 255), 255};
}

Image::Image(int w, int h, Rgba fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::blend(int x, int y, Rgba c, double cover) {
    // Pixels outside the image are dropped, so shapes may hang over its edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const double sa = c.a / 255.0 * std::clamp(cover, 0.0, 1.0);
    if (sa <= 0) return;
    Rgba& d = at(x, y);
    const double da = d.a / 255.0;
    const double oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    // Dividing by the resulting alpha returns to straight colour. Over a fully transparent pixel
    // da is 0 and the result is exactly the source colour, whatever colour was hidden there.
    auto channel = [&](uint8_t s, uint8_t dst) {
        return clampByte((s * sa + dst * da * (1 - sa)) / oa);
    };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), clampByte(oa * 255)};
}

void fillSdf(Image& img, const Sdf& sdf, const Paint& paint, int x0, int y0, int x1, int y1) {
    // The box is cut to the image but not checked against the shape: a box that is too small
    // slices the shape off.
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, img.width), y1 = std::min(y1, img.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = sdf(px, py);
            // Coverage falls from 1 to 0 over one pixel centred on the outline: d = -0.5 gives 1,
            // d = 0 gives 0.5 and d = 0.25 gives 0.25.
            const double cover = std::clamp(0.5 - d, 0.0, 1.0);
            if (cover > 0) img.blend(x, y, paint(px, py), cover);
        }
    }
}

void fillSdf(Image& img, const Sdf& sdf, Rgba colour, int x0, int y0, int x1, int y1) {
    fillSdf(
        img, sdf, [colour](double, double) { return colour; }, x0, y0, x1, y1);
}

double sdCircle(double x, double y, double cx, double cy, double r) {
    return std::hypot(x - cx, y - cy) - r;
}

double sdEllipse(double x, double y, double cx, double cy, double rx, double ry) {
    // Scaled-circle approximation: exact on the axes, close enough for art.
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    const double k = std::hypot(dx, dy);
    // At the centre grad is 0 too and the division below would be 0/0, so the distance to the
    // nearest outline point is returned directly.
    if (k == 0) return -std::min(rx, ry);
    const double grad = std::hypot(dx / rx, dy / ry);
    return (k - 1.0) * k / grad;
}

double sdRoundRect(double x, double y, double cx, double cy, double hw, double hh, double r) {
    // Measures to a rectangle shrunk by r and then takes r off, which rounds the corners. With hw
    // = 10, hh = 5 and r = 2 the centre gives -3 - 2 = -5, the distance to the nearer sides. r
    // should not exceed either half size.
    const double qx = std::abs(x - cx) - hw + r, qy = std::abs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

double sdSegment(double x, double y, double ax, double ay, double bx, double by, double r) {
    const double pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    const double len = dot2(bax, bay);
    // Clamping the projection to the two ends gives round caps; a segment of no length becomes a
    // circle of radius r.
    const double h = len > 0 ? std::clamp((pax * bax + pay * bay) / len, 0.0, 1.0) : 0.0;
    return std::hypot(pax - bax * h, pay - bay * h) - r;
}

double sdTriangle(double x, double y, double ax, double ay, double bx, double by, double cx,
                  double cy) {
    const double e0x = bx - ax, e0y = by - ay, e1x = cx - bx, e1y = cy - by, e2x = ax - cx,
                 e2y = ay - cy;
    const double v0x = x - ax, v0y = y - ay, v1x = x - bx, v1y = y - by, v2x = x - cx, v2y = y - cy;
    auto proj = [](double vx, double vy, double ex, double ey) {
        const double h = std::clamp((vx * ex + vy * ey) / dot2(ex, ey), 0.0, 1.0);
        return dot2(vx - ex * h, vy - ey * h);
    };
    // The sign of the winding, so corners may come in either order. They must be distinct, since
    // proj divides by the squared edge length.
    const double s = (e0x * e2y - e0y * e2x) > 0 ? 1.0 : -1.0;
    const double d =
        std::min({proj(v0x, v0y, e0x, e0y), proj(v1x, v1y, e1x, e1y), proj(v2x, v2y, e2x, e2y)});
    const double c0 = s * (v0x * e0y - v0y * e0x), c1 = s * (v1x * e1y - v1y * e1x),
                 c2 = s * (v2x * e2y - v2y * e2x);
    const double inside = std::min({c0, c1, c2});
    return inside > 0 ? -std::sqrt(d) : std::sqrt(d);
}

double sdStar(double x, double y, double cx, double cy, double ro, double ri, int points,
              double rotation) {
    // Distance to the star polygon's edges, signed by a point-in-polygon test.
    const double pi = 3.14159265358979323846;
    const int n = points * 2;
    double best = 1e9;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        // The -pi / 2 puts the first tip at the top, as y grows downwards.
        const double a0 = rotation + pi * i / points - pi / 2;
        const double a1 = rotation + pi * (i + 1) / points - pi / 2;
        const double r0 = (i % 2 == 0) ? ro : ri, r1 = ((i + 1) % 2 == 0) ? ro : ri;
        const double ax = cx + r0 * std::cos(a0), ay = cy + r0 * std::sin(a0);
        const double bx = cx + r1 * std::cos(a1), by = cy + r1 * std::sin(a1);
        best = std::min(best, sdSegment(x, y, ax, ay, bx, by, 0));
        // Each edge crossed to the right of the point flips the result. The uneven comparison
        // counts a shared corner once and skips horizontal edges, which would divide by zero.
        if (((ay > y) != (by > y)) && (x < (bx - ax) * (y - ay) / (by - ay) + ax)) inside = !inside;
    }
    return inside ? -best : best;
}

void fillCircle(Image& img, double cx, double cy, double r, Rgba c) {
    fillSdf(
        img, [=](double x, double y) { return sdCircle(x, y, cx, cy, r); }, c,
        static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
        static_cast<int>(cy + r + 3));
}

void fillRoundRect(Image& img, double cx, double cy, double w, double h, double radius, Rgba c) {
    fillSdf(
        img, [=](double x, double y) { return sdRoundRect(x, y, cx, cy, w / 2, h / 2, radius); }, c,
        static_cast<int>(cx - w / 2 - 2), static_cast<int>(cy - h / 2 - 2),
        static_cast<int>(cx + w / 2 + 3), static_cast<int>(cy + h / 2 + 3));
}

void strokeSegment(Image& img, double ax, double ay, double bx, double by, double width, Rgba c) {
    const double r = width / 2;
    fillSdf(
        img, [=](double x, double y) { return sdSegment(x, y, ax, ay, bx, by, r); }, c,
        static_cast<int>(std::min(ax, bx) - r - 2), static_cast<int>(std::min(ay, by) - r - 2),
        static_cast<int>(std::max(ax, bx) + r + 3), static_cast<int>(std::max(ay, by) + r + 3));
}

void drawImage(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        for (int sx = 0; sx < src.width; ++sx) {
            const Rgba& c = src.at(sx, sy);
            if (c.a) dst.blend(x + sx, y + sy, c);
        }
    }
}

Image resize(const Image& src, int w, int h) {
    Image out(w, h);
    const double fx = static_cast<double>(src.width) / w, fy = static_cast<double>(src.height) / h;
    for (int y = 0; y < h; ++y) {
        const double sy0 = y * fy, sy1 = (y + 1) * fy;
        for (int x = 0; x < w; ++x) {
            const double sx0 = x * fx, sx1 = (x + 1) * fx;
            double acc[4] = {0, 0, 0, 0}, total = 0;
            for (int sy = static_cast<int>(sy0); sy < std::min<int>(std::ceil(sy1), src.height);
                 ++sy) {
                // The part of this source row inside the output pixel's window. Shrinking 5 rows
                // to 2 gives windows 2.5 high, so the first takes rows 0 and 1 whole and half of
                // row 2.
                const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                for (int sx = static_cast<int>(sx0); sx < std::min<int>(std::ceil(sx1), src.width);
                     ++sx) {
                    const double wx = std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0);
                    const double wgt = wx * wy;
                    const Rgba& c = src.at(sx, sy);
                    const double a = c.a * wgt;
                    acc[0] += c.r * a, acc[1] += c.g * a, acc[2] += c.b * a, acc[3] += a;
                    total += wgt;
                }
            }
            // Colours are averaged by alpha so that transparent pixels do not tint the result. A
            // wholly transparent window keeps the transparent pixel that out started with.
            if (acc[3] > 0) {
                out.at(x, y) = {clampByte(acc[0] / acc[3]), clampByte(acc[1] / acc[3]),
                                clampByte(acc[2] / acc[3]), clampByte(acc[3] / total)};
            }
        }
    }
    return out;
}

namespace {

uint32_t mixBits(uint32_t seed, int32_t x, int32_t y) {
    uint32_t h =
        seed ^ (static_cast<uint32_t>(x) * 0x9E3779B1u) ^ (static_cast<uint32_t>(y) * 0x85EBCA77u);
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12, h *= 0x297A2D39u, h ^= h >> 15;
    return h;
}

double lattice(uint32_t seed, int32_t x, int32_t y) {
    return (mixBits(seed, x, y) & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

}  // namespace

double valueNoise(uint32_t seed, double x, double y, double cell) {
    const double gx = x / cell, gy = y / cell;
    // floor rather than a cast, so that cells stay evenly sized across zero.
    const double fx = std::floor(gx), fy = std::floor(gy);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    double tx = gx - fx, ty = gy - fy;
    // Eases the blend so that its slope is zero at the lattice points and no creases show between
    // cells.
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(seed, ix, iy), b = lattice(seed, ix + 1, iy);
    const double c = lattice(seed, ix, iy + 1), d = lattice(seed, ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

double fractalNoise(uint32_t seed, double x, double y, double cell, int octaves) {
    double sum = 0, amp = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed, half the weight and half the cell of the one before.
        // Dividing by the summed weights, 1.75 for three octaves, keeps the result in 0 ... 1; at
        // least one octave is needed.
        sum += amp * valueNoise(seed + 977u * i, x, y, cell);
        total += amp;
        amp *= 0.5, cell *= 0.5;
    }
    return sum / total;
}

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // The top 53 bits, scaled by 2 to the power -53, fill a double exactly and stay below 1.
    return lo + (hi - lo) * ((next() >> 11) * (1.0 / 9007199254740992.0));
}

int Rng::range(int lo, int hi) {
    // Needs hi >= lo; hi = lo - 1 would make the divisor zero.
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
}

uint32_t hashName(const std::string& s) {
    uint32_t h = 2166136261u;
    // The unsigned char keeps bytes above 127 from being sign-extended, so the hash does not
    // depend on the platform's char.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace assetgen
