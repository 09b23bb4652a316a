// Whole pictures of the levels and their piece images.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/text.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// sky and ground are the two ends of the backdrop's gradient. The accents colour the subjects and
// are picked by an index modulo 4, except that fish use the first three and leave the last to the
// seaweed.
struct Palette {
    Rgba sky, ground, accents[4];
};

// One palette per category; levels shift its hues so that no two levels of
// a category look alike.
Palette paletteFor(int category, double shift) {
    // One shift turns the whole palette round the hue circle, so the distances between its hues
    // stay as written. Level 1 has a shift of -0.229: a base of 0.12 becomes -0.109, which hsv
    // wraps to 0.891.
    auto h = [shift](double base, double s, double v) { return hsv(base + shift, s, v); };
    switch (category) {
        case 1:
            return {h(0.12, 0.35, 1.0),
                    h(0.28, 0.45, 0.85),
                    {h(0.08, 0.7, 0.95), h(0.0, 0.55, 0.95), h(0.55, 0.5, 0.9), h(0.8, 0.4, 0.95)}};
        case 2:
            return {
                h(0.92, 0.25, 1.0),
                h(0.30, 0.6, 0.7),
                {h(0.95, 0.7, 0.95), h(0.13, 0.8, 1.0), h(0.75, 0.55, 0.9), h(0.02, 0.75, 0.9)}};
        case 3:
            return {
                h(0.55, 0.7, 0.95),
                h(0.60, 0.9, 0.45),
                {h(0.08, 0.85, 1.0), h(0.15, 0.8, 1.0), h(0.95, 0.6, 0.95), h(0.45, 0.7, 0.85)}};
        case 4:
            return {
                h(0.07, 0.3, 1.0),
                h(0.02, 0.6, 0.8),
                {h(0.08, 0.75, 0.85), h(0.95, 0.55, 0.95), h(0.14, 0.85, 0.95), h(0.33, 0.7, 0.7)}};
        case 5:
            return {
                h(0.57, 0.45, 1.0),
                h(0.30, 0.65, 0.6),
                {h(0.38, 0.7, 0.55), h(0.10, 0.6, 0.7), h(0.60, 0.35, 0.75), h(0.13, 0.9, 1.0)}};
        default:
            return {h(0.02, 0.35, 0.75),
                    h(0.05, 0.5, 0.45),
                    {h(0.85, 0.9, 1.0), h(0.50, 0.9, 1.0), h(0.15, 0.95, 1.0), h(0.30, 0.9, 0.9)}};
    }
}

// Background: a two-colour gradient along a seeded direction, with a
// position-dependent hue drift and soft noise, so every pixel differs from
// its neighbours in the large.
void drawBackdrop(Image& img, const Palette& pal, uint32_t seed, Rng& rng) {
    const double angle = rng.uniform(0, 2 * kPi);
    const double dx = std::cos(angle), dy = std::sin(angle);
    const double w = img.width, h = img.height;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Position along the gradient, 0.5 at the centre. Dividing by the longer side keeps
            // the slope the same in both directions; on a square image with a diagonal gradient a
            // corner reaches about 1.21, hence the clamp below.
            const double u = ((x - w / 2) * dx + (y - h / 2) * dy) / std::max(w, h) + 0.5;
            const double n = fractalNoise(seed, x, y, 90, 3);
            // The noise moves the blend by up to a quarter either way, which breaks up the
            // straight bands of the gradient.
            Rgba c = mix(pal.sky, pal.ground, std::clamp(u + (n - 0.5) * 0.5, 0.0, 1.0));
            // Between 0.75 and 1.25, so shade darkens or lightens by up to a quarter. The offsets
            // added to the seed give the noise fields here different patterns.
            const double drift = 0.75 + 0.5 * fractalNoise(seed + 7, x, y, 160, 2);
            c = shade(c, drift);
            // Slanting sine stripes, bent by up to 6 radians of noise, choose between two accents.
            // The line below lets that tint in by at most 12 percent.
            const double band =
                0.5 + 0.5 * std::sin(x / 53.0 + y / 71.0 + 6 * valueNoise(seed + 5, x, y, 120));
            c = mix(c, mix(pal.accents[0], pal.accents[2], band),
                    0.12 * valueNoise(seed + 3, x, y, 40));
            // Overwrites the pixel instead of blending, so the backdrop has to come before any
            // subject.
            img.at(x, y) = c;
        }
    }
}

Paint radial(Rgba inner, Rgba outer, double cx, double cy, double r) {
    // Beyond r the clamp in mix holds the outer colour. The values are captured by copy, so the
    // paint does not depend on the caller's locals.
    return [=](double x, double y) { return mix(inner, outer, std::hypot(x - cx, y - cy) / r); };
}

void shadedCircle(Image& img, double cx, double cy, double r, Rgba c) {
    // The light sits up and to the left of the centre. The farthest rim point is about 1.49 r from
    // it, 93 percent of the gradient's 1.6 r, so the lower right rim comes close to the darkest
    // shade.
    fillSdf(
        img, [=](double x, double y) { return sdCircle(x, y, cx, cy, r); },
        radial(shade(c, 1.25), shade(c, 0.7), cx - r * 0.35, cy - r * 0.35, r * 1.6),
        static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
        static_cast<int>(cy + r + 3));
}

void rotatedEllipse(Image& img, double cx, double cy, double rx, double ry, double rot,
                    const Paint& paint) {
    const double c = std::cos(rot), s = std::sin(rot);
    // A square box on the longer radius holds the ellipse at any rotation.
    const double ext = std::max(rx, ry) + 2;
    fillSdf(
        img,
        [=](double x, double y) {
            // Turns the point back into the ellipse's own axes instead of turning the ellipse. As
            // y grows downwards, a positive rot is clockwise on the image. The paint still
            // receives image coordinates, so the light does not turn with the shape.
            const double lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;
            return sdEllipse(lx, ly, 0, 0, rx, ry);
        },
        paint, static_cast<int>(cx - ext), static_cast<int>(cy - ext),
        static_cast<int>(cx + ext + 1), static_cast<int>(cy + ext + 1));
}

Paint flat(Rgba c) {
    return [c](double, double) { return c; };
}

void confetti(Image& img, const Palette& pal, Rng& rng, int count, double rmin, double rmax) {
    for (int i = 0; i < count; ++i) {
        // Centres are drawn over the full image, so circles near an edge are partly cut off.
        // Colours go round the four accents in turn.
        const double r = rng.uniform(rmin, rmax);
        shadedCircle(img, rng.uniform(0, img.width), rng.uniform(0, img.height), r,
                     pal.accents[i % 4]);
    }
}

// A bent tube through the points, thinning from r0 to r1: trunks, tails.
void tube(Image& img, const std::vector<std::pair<double, double>>& pts, double r0, double r1,
          Rgba c) {
    // Written as i + 1 < size so that an empty list does not wrap below zero; fewer than two
    // points draw nothing.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // Runs from 0 on the first segment to 1 on the last. Two points make one segment, where
        // the division would be by zero, so it takes r0 and r1 has no effect. The round caps of
        // neighbouring segments overlap and cover the joints.
        const double t = pts.size() > 2 ? i / double(pts.size() - 2) : 0;
        const double r = r0 + (r1 - r0) * t;
        const auto [ax, ay] = pts[i];
        const auto [bx, by] = pts[i + 1];
        fillSdf(
            img, [=](double x, double y) { return sdSegment(x, y, ax, ay, bx, by, r); },
            radial(shade(c, 1.2), shade(c, 0.75), ax - r * 0.3, ay - r * 0.3, r * 2.2),
            static_cast<int>(std::min(ax, bx) - r - 2), static_cast<int>(std::min(ay, by) - r - 2),
            static_cast<int>(std::max(ax, bx) + r + 3), static_cast<int>(std::max(ay, by) + r + 3));
    }
}

// Points along a gentle wave from (x, y) in direction angle, for tubes.
std::vector<std::pair<double, double>> wave(double x, double y, double angle, double length,
                                            double bend, int steps) {
    std::vector<std::pair<double, double>> pts;
    const double dx = std::cos(angle), dy = std::sin(angle);
    for (int i = 0; i <= steps; ++i) {
        // The sideways offset is zero at the start, so the tube begins exactly at (x, y), and it
        // grows towards the end. At t = 1 the sine is -1 and the offset is -bend. steps must be at
        // least 1, and steps + 1 points come back.
        const double t = i / double(steps), off = bend * std::sin(t * kPi * 1.5) * t;
        pts.push_back({x + dx * length * t - dy * off, y + dy * length * t + dx * off});
    }
    return pts;
}

void whiskers(Image& img, double cx, double cy, double r) {
    for (int side = -1; side <= 1; side += 2) {
        for (int k = -1; k <= 1; ++k) {
            // Three whiskers a side fan out: 0.05 r apart at the muzzle and 0.16 r apart at the
            // tips.
            strokeSegment(img, cx + side * r * 0.18, cy + k * r * 0.05, cx + side * r * 0.75,
                          cy + k * r * 0.16 - r * 0.03, 2.2, {40, 30, 30, 255});
        }
    }
}

// One animal per level, named by its title: 1 dog, 2 elephant, 3 pony,
// 4 deer, 5 lion, 6 rat, 7 cat, 8 duck, 9 hippo, 10 panda. Each gets the
// feature a child names it by; the confetti and the backdrop keep the pieces
// apart.
void drawCartoon(Image& img, const Palette& pal, int level, Rng& rng) {
    // Parts are laid down from back to front: confetti, mane or antlers, ears, head, eyes, muzzle.
    // Later parts hide the roots of earlier ones, so moving a block changes what shows. The animal
    // is sized in multiples of r, a quarter of the image width.
    const double w = img.width, h = img.height;
    confetti(img, pal, rng, 40, 6, 22);
    const double cx = w * rng.uniform(0.44, 0.56), cy = h * rng.uniform(0.47, 0.53), r = w * 0.25;
    // Levels past 10 start again: 11 gives the dog.
    const int animal = (level - 1) % 10 + 1;
    Rgba fur = pal.accents[level % 4];
    // The grey animals keep 35 percent of the level's accent, so they still follow the palette.
    // The three tests below replace the accent altogether.
    if (animal == 2 || animal == 6 || animal == 9) fur = mix(fur, {150, 150, 165, 255}, 0.65);
    if (animal == 8) fur = {250, 215, 60, 255};
    if (animal == 10) fur = {245, 245, 240, 255};
    if (animal == 5) fur = {235, 175, 70, 255};
    const Rgba inner = shade(fur, 1.35), dark = {35, 30, 35, 255};
    const Rgba brown = {120, 75, 40, 255};

    // Behind the head: manes, antlers, tails and ears.
    switch (animal) {
        case 3:  // pony: a mane down one side and a forelock
            for (int i = 0; i < 9; ++i) {
                // From -2.2 to 0.04 radians. Negative angles lie above the centre, so the mane
                // runs from the upper left over the top to the right side. The head drawn later
                // covers its inner part.
                const double a = -2.2 + i * 0.28;
                shadedCircle(img, cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.95,
                             r * 0.26, shade(pal.accents[(level + 2) % 4], 0.8));
            }
            break;
        case 4:  // deer: branched antlers
            for (int side = -1; side <= 1; side += 2) {
                // The beam rises from inside the head's outline and leans outwards. Its two
                // branches start at 35 and 70 percent of the straight line from base to tip and
                // point back inwards.
                const double bx = cx + side * r * 0.45, by = cy - r * 0.8;
                const double tx = bx + side * r * 0.55, ty = by - r * 0.95;
                tube(img, {{bx, by}, {bx + side * r * 0.2, by - r * 0.5}, {tx, ty}}, r * 0.08,
                     r * 0.06, brown);
                for (double t : {0.35, 0.7}) {
                    const double px = bx + (tx - bx) * t, py = by + (ty - by) * t;
                    tube(img, {{px, py}, {px - side * r * 0.2, py - r * 0.4}}, r * 0.06, r * 0.05,
                         brown);
                }
            }
            break;
        case 5:  // lion: a mane all round
            // Eighteen circles 20 degrees apart are about 0.37 r from centre to centre and 0.64 r
            // wide, so they merge into a closed ring. The even count lets the two browns alternate
            // across the point where the ring closes.
            for (int i = 0; i < 18; ++i) {
                const double a = 2 * kPi * i / 18;
                shadedCircle(img, cx + std::cos(a) * r * 1.05, cy + std::sin(a) * r * 1.05,
                             r * 0.32, (i % 2) ? Rgba{170, 90, 30, 255} : Rgba{200, 110, 40, 255});
            }
            break;
        case 6:  // rat: a long thin tail
            // Starts 0.99 r from the centre, just inside the head, which then hides the root of
            // the tail.
            tube(img, wave(cx + r * 0.7, cy + r * 0.7, 0.3, r * 1.4, r * 0.5, 12), r * 0.07,
                 r * 0.03, {230, 160, 170, 255});
            break;
        default:
            break;
    }
    for (int side = -1; side <= 1; side += 2) {
        // Ears are drawn before the head, so the head covers the parts that reach into it. This
        // anchor is about 1.1 r from the centre; ears set elsewhere work out their own position.
        const double ex = cx + side * r * 0.78, ey = cy - r * 0.78;
        switch (animal) {
            case 1:  // dog: floppy ears hanging down
                // The tilt is mirrored by side, which swings the lower end of both ears outwards.
                rotatedEllipse(img, cx + side * r * 0.9, cy + r * 0.1, r * 0.24, r * 0.6,
                               -side * 0.35,
                               radial(shade(fur, 0.8), shade(fur, 0.5), cx + side * r, cy, r));
                break;
            case 2:  // elephant: big fan ears
                shadedCircle(img, cx + side * r * 1.05, cy - r * 0.05, r * 0.72, fur);
                shadedCircle(img, cx + side * r * 1.05, cy - r * 0.05, r * 0.5,
                             mix(fur, {240, 170, 180, 255}, 0.4));
                break;
            case 6:   // rat: round ears
            case 10:  // panda: round black ears
                shadedCircle(img, ex, ey, r * 0.4, animal == 10 ? dark : fur);
                if (animal == 6) shadedCircle(img, ex, ey, r * 0.26, {240, 170, 180, 255});
                break;
            case 9:  // hippo: small round ears
                shadedCircle(img, cx + side * r * 0.6, cy - r * 0.9, r * 0.17, fur);
                break;
            case 8:  // duck: no ears
                break;
            default: {  // pointed ears: pony, deer, lion, cat
                const double ax = ex - side * r * 0.45, bx = ex + side * r * 0.25;
                // The inner base corner falls inside the head and the tip leans slightly outwards.
                // The box is the whole image; pixels away from the triangle get no coverage, so
                // this costs time but does not change the result.
                fillSdf(
                    img,
                    [=](double x, double y) {
                        return sdTriangle(x, y, ax, ey + r * 0.35, bx, ey + r * 0.2,
                                          ex + side * r * 0.1, ey - r * 0.6);
                    },
                    radial(shade(fur, 1.2), shade(fur, 0.75), ex, ey - r * 0.4, r), 0, 0, img.width,
                    img.height);
                break;
            }
        }
    }

    // The head.
    if (animal == 3) {
        // A taller, narrower head. The paint is centred up and to the left, as in shadedCircle, so
        // the light matches the other animals.
        rotatedEllipse(
            img, cx, cy + r * 0.1, r * 0.8, r * 1.05, 0,
            radial(shade(fur, 1.25), shade(fur, 0.7), cx - r * 0.3, cy - r * 0.3, r * 1.8));
    } else {
        shadedCircle(img, cx, cy, r, fur);
    }
    if (animal == 3) {  // the forelock over the brow
        // Drawn after the head because it lies on top of it, in the same colour as the mane
        // behind.
        for (int i = 0; i < 3; ++i)
            shadedCircle(img, cx - r * 0.2 + i * r * 0.2, cy - r * 0.85, r * 0.2,
                         shade(pal.accents[(level + 2) % 4], 0.8));
    }
    if (animal == 4) {  // deer: a pale blaze on the brow
        rotatedEllipse(img, cx, cy - r * 0.55, r * 0.12, r * 0.25, 0, flat(shade(fur, 1.5)));
    }

    // Eyes, with black patches for the panda.
    for (int side = -1; side <= 1; side += 2) {
        // The order is patch, white, pupil, glint. The pupils are shifted to the lower right in
        // both eyes, not mirrored, so that the animal looks one way.
        const double ex = cx + side * r * 0.38, ey = cy - r * 0.15;
        if (animal == 10)
            rotatedEllipse(img, ex, ey + r * 0.03, r * 0.27, r * 0.2, side * 0.6,
                           radial({70, 65, 70, 255}, dark, ex, ey, r * 0.3));
        shadedCircle(img, ex, ey, r * 0.15, {250, 250, 250, 255});
        shadedCircle(img, ex + r * 0.03, ey + r * 0.03, r * 0.08, {30, 30, 40, 255});
        fillCircle(img, ex + r * 0.06, ey - r * 0.01, r * 0.03, {255, 255, 255, 230});
        if (animal != 10)
            fillCircle(img, cx + side * r * 0.62, cy + r * 0.25, r * 0.1, Rgba{255, 140, 150, 150});
    }

    // Muzzle, nose and mouth.
    switch (animal) {
        case 2:  // elephant: a trunk curling down and out
            // An angle of kPi / 2 points down the image. The curl ends 0.45 r to the right and 1.2
            // r below the centre, past the rim of the head.
            tube(img, wave(cx, cy + r * 0.05, kPi / 2, r * 1.15, r * 0.45, 14), r * 0.2, r * 0.1,
                 fur);
            break;
        case 8: {  // duck: a wide flat beak
            const Rgba beak{245, 140, 30, 255};
            rotatedEllipse(img, cx, cy + r * 0.38, r * 0.55, r * 0.16, 0,
                           radial(shade(beak, 1.2), shade(beak, 0.8), cx, cy + r * 0.3, r * 0.6));
            // The lower half is drawn over the upper and starts about 0.40 r below the centre,
            // which leaves the nostrils at 0.33 r clear of it.
            rotatedEllipse(img, cx, cy + r * 0.52, r * 0.45, r * 0.12, 0,
                           radial(shade(beak, 1.0), shade(beak, 0.65), cx, cy + r * 0.5, r * 0.5));
            fillCircle(img, cx - r * 0.12, cy + r * 0.33, r * 0.03, dark);
            fillCircle(img, cx + r * 0.12, cy + r * 0.33, r * 0.03, dark);
            break;
        }
        case 9:  // hippo: a wide snout with big nostrils
            rotatedEllipse(img, cx, cy + r * 0.5, r * 0.9, r * 0.45, 0,
                           radial(shade(inner, 1.1), shade(fur, 0.9), cx, cy + r * 0.4, r));
            for (int side = -1; side <= 1; side += 2)
                rotatedEllipse(img, cx + side * r * 0.35, cy + r * 0.35, r * 0.1, r * 0.07, 0,
                               flat(dark));
            strokeSegment(img, cx - r * 0.45, cy + r * 0.7, cx + r * 0.45, cy + r * 0.7, 3, dark);
            break;
        case 6:  // rat: a pointed snout with whiskers
            // The triangle points down and ends at 0.75 r. The nose drawn last, centred at 0.72 r,
            // covers the tip.
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdTriangle(x, y, cx - r * 0.35, cy + r * 0.1, cx + r * 0.35,
                                      cy + r * 0.1, cx, cy + r * 0.75);
                },
                radial(shade(inner, 1.1), inner, cx, cy + r * 0.3, r * 0.6), 0, 0, img.width,
                img.height);
            whiskers(img, cx, cy + r * 0.5, r);
            shadedCircle(img, cx, cy + r * 0.72, r * 0.09, {240, 130, 150, 255});
            break;
        default: {
            // Shared by dog, pony, deer, lion, cat and panda. The pony's muzzle sits lower to suit
            // its longer head, and its branch leaves the switch before the nose and mouth are
            // drawn.
            const double my = animal == 3 ? cy + r * 0.6 : cy + r * 0.35;
            rotatedEllipse(img, cx, my, r * 0.55, r * 0.4, 0,
                           radial(shade(inner, 1.1), inner, cx, my - r * 0.05, r * 0.6));
            if (animal == 3) {  // pony: nostrils
                for (int side = -1; side <= 1; side += 2)
                    rotatedEllipse(img, cx + side * r * 0.2, my, r * 0.07, r * 0.1, 0, flat(dark));
                break;
            }
            rotatedEllipse(
                img, cx, cy + r * 0.18, r * 0.16, r * 0.11, 0,
                radial({90, 60, 60, 255}, {30, 20, 20, 255}, cx, cy + r * 0.12, r * 0.2));
            for (int i = 0; i < 24; ++i) {
                // From -0.8 to 0.8 radians. The cosine is largest in the middle, so the dots dip
                // to 0.44 r there and rise to about 0.40 r at the ends, which makes a smile. They
                // lie closer together than their own width and read as one line.
                const double t = (i / 23.0 - 0.5) * 1.6;
                fillCircle(img, cx + std::sin(t) * r * 0.28, cy + r * 0.3 + std::cos(t) * r * 0.14,
                           r * 0.025, {40, 25, 25, 255});
            }
            if (animal == 7 || animal == 5) whiskers(img, cx, cy + r * 0.3, r);
            if (animal == 1)  // dog: a tongue
                rotatedEllipse(
                    img, cx, cy + r * 0.55, r * 0.12, r * 0.16, 0,
                    radial({250, 120, 140, 255}, {200, 70, 90, 255}, cx, cy + r * 0.5, r * 0.2));
            break;
        }
    }
}

void drawFlowers(Image& img, const Palette& pal, int level, Rng& rng) {
    const double w = img.width, h = img.height;
    // Gives 6 to 9 flowers. Each is finished before the next, so a later stem can pass in front of
    // an earlier bloom.
    const int count = 6 + level % 4;
    for (int i = 0; i < count; ++i) {
        const double cx = rng.uniform(0.1, 0.9) * w, cy = rng.uniform(0.12, 0.85) * h;
        const double r = rng.uniform(0.07, 0.14) * w;
        // Runs from the middle of the bloom, where the petals will cover it, to 10 pixels below
        // the image, so that its round end stays out of sight.
        strokeSegment(img, cx, cy, cx + rng.uniform(-30, 30), h + 10, 8, shade(pal.ground, 0.8));
        rotatedEllipse(
            img, cx + r * 0.9, cy + r * 1.6, r * 0.5, r * 0.2, 0.6,
            radial(shade(pal.ground, 1.2), shade(pal.ground, 0.7), cx + r, cy + r * 1.6, r * 0.6));
        // The same index sets the petal count and the accent, so the two go together: flowers in
        // accent 0 have 5 petals and those in accent 3 have 8.
        const int petals = 5 + (i + level) % 4;
        const Rgba petal = pal.accents[(i + level) % 4];
        const double rot = rng.uniform(0, kPi);
        for (int p = 0; p < petals; ++p) {
            const double a = rot + 2 * kPi * p / petals;
            // The petal's centre is 0.6 r out and its long radius 0.62 r, so petals just meet in
            // the middle and reach 1.22 r. Their paint is centred on the flower, which shades the
            // petals outwards as one bloom.
            const double px = cx + std::cos(a) * r * 0.6, py = cy + std::sin(a) * r * 0.6;
            rotatedEllipse(img, px, py, r * 0.62, r * 0.3, a,
                           radial(shade(petal, 1.3), shade(petal, 0.75), cx, cy, r * 1.3));
        }
        shadedCircle(img, cx, cy, r * 0.3, hsv(0.13, 0.9, 1.0));
        for (int s = 0; s < 8; ++s) {
            const double a = 2 * kPi * s / 8 + rot;
            // The dots sit 0.17 r out, inside the heart's radius of 0.3 r.
            fillCircle(img, cx + std::cos(a) * r * 0.17, cy + std::sin(a) * r * 0.17, r * 0.04,
                       {120, 70, 20, 255});
        }
    }
}

void drawAquarium(Image& img, const Palette& pal, int level, Rng& rng) {
    const double w = img.width, h = img.height;
    // Light rays from the surface.
    for (int i = 0; i < 5; ++i) {
        const double x = rng.uniform(0, w);
        // A ray is 40 pixels wide just above the image and narrows to a point at 90 percent of the
        // height. Its low alpha lets crossing rays add up; the sand drawn next covers the lower
        // ends.
        fillSdf(
            img,
            [=](double px, double py) {
                return sdTriangle(px, py, x - 20, -5, x + 20, -5, x + 90, h * 0.9);
            },
            Rgba{255, 255, 255, 28}, 0, 0, img.width, img.height);
    }
    // Sand with a wavy top.
    const uint32_t seed = static_cast<uint32_t>(rng.next());
    for (int x = 0; x < img.width; ++x) {
        // The sine swings 14 pixels either way and the noise adds 0 to 10, so the edge lies
        // between 14 pixels above and 24 below 0.82 h. A fixed y of 0 makes the noise vary with x
        // alone.
        const double top =
            h * 0.82 + 14 * std::sin(x / 37.0 + level) + 10 * valueNoise(seed, x, 0, 50);
        for (int y = static_cast<int>(top); y < img.height; ++y) {
            // Replaces the pixel, hiding backdrop and rays. The first y can lie just above top and
            // give a slightly negative share, which mix clamps.
            img.at(x, y) = mix(hsv(0.11, 0.45, 0.95), hsv(0.08, 0.55, 0.7),
                               (y - top) / (h - top + 1) + 0.1 * valueNoise(seed, x, y, 12));
        }
    }
    // Seaweed.
    for (int i = 0; i < 6; ++i) {
        double x = rng.uniform(0, w), y = h;
        const double len = rng.uniform(0.25, 0.5) * h;
        for (int s = 0; s < 20; ++s) {
            // The sway is added to the previous x, so bends build up along the stem, and i starts
            // every stem at a different phase. The shade rises from 0.8 at the root to 1.18 at the
            // tip.
            const double nx = x + 10 * std::sin(s * 0.7 + i), ny = y - len / 20;
            strokeSegment(img, x, y, nx, ny, 9, shade(pal.accents[3], 0.8 + 0.02 * s));
            x = nx, y = ny;
        }
    }
    // Fish.
    const int fish = 4 + level % 4;
    // Gives 4 to 7 fish, each finished before the next, so later ones swim in front.
    for (int i = 0; i < fish; ++i) {
        const double cx = rng.uniform(0.15, 0.85) * w, cy = rng.uniform(0.12, 0.7) * h;
        const double r = rng.uniform(0.06, 0.11) * w;
        // The facing direction: 1 looks right and -1 left. The eye is placed on this side and the
        // tail on the other.
        const double dir = (i % 2) ? 1 : -1;
        const Rgba body = pal.accents[(i + level) % 3];
        // The tail comes first, because its point lies at 0.8 r, inside the body that is drawn
        // over it.
        fillSdf(
            img,
            [=](double x, double y) {
                return sdTriangle(x, y, cx - dir * r * 0.8, cy, cx - dir * r * 1.6, cy - r * 0.6,
                                  cx - dir * r * 1.6, cy + r * 0.6);
            },
            shade(body, 0.8), 0, 0, img.width, img.height);
        rotatedEllipse(img, cx, cy, r, r * 0.55, 0,
                       radial(shade(body, 1.35), shade(body, 0.7), cx, cy - r * 0.2, r * 1.1));
        for (int s = -1; s <= 1; ++s) {
            // The stripes stop at 0.45 r above and below the middle; the body is about 0.53 r high
            // at 0.25 r from its centre, so they stay on it.
            strokeSegment(img, cx + s * r * 0.25, cy - r * 0.45, cx + s * r * 0.25 - dir * r * 0.1,
                          cy + r * 0.45, 4, shade(body, 0.6));
        }
        shadedCircle(img, cx + dir * r * 0.55, cy - r * 0.1, r * 0.13, {255, 255, 255, 255});
        fillCircle(img, cx + dir * r * 0.58, cy - r * 0.1, r * 0.07, {20, 20, 30, 255});
    }
    // Bubbles.
    for (int i = 0; i < 30; ++i) {
        const double bx = rng.uniform(0, w), by = rng.uniform(0, h * 0.8), br = rng.uniform(3, 13);
        // Taking the absolute distance and subtracting 1.2 turns the disc into a ring 2.4 pixels
        // wide, so what is behind the bubble shows through.
        fillSdf(
            img, [=](double x, double y) { return std::abs(sdCircle(x, y, bx, by, br)) - 1.2; },
            Rgba{255, 255, 255, 200}, static_cast<int>(bx - br - 3), static_cast<int>(by - br - 3),
            static_cast<int>(bx + br + 4), static_cast<int>(by + br + 4));
        fillCircle(img, bx - br * 0.35, by - br * 0.35, br * 0.25, {255, 255, 255, 170});
    }
}

void drawFood(Image& img, const Palette& pal, int level, Rng& rng) {
    const double w = img.width, h = img.height;
    // Soft tablecloth checks over the backdrop.
    const double cell = 44 + 4 * (level % 3);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const int check = (static_cast<int>(x / cell) + static_cast<int>(y / cell)) % 2;
            if (check) img.blend(x, y, {255, 255, 255, 60});
        }
    }
    const int dishes = 4 + level % 3;
    for (int i = 0; i < dishes; ++i) {
        const double cx = rng.uniform(0.18, 0.82) * w, cy = rng.uniform(0.18, 0.8) * h;
        const double r = rng.uniform(0.11, 0.16) * w;
        // The plate goes down first and reaches 1.25 r; the thin ring that follows marks its rim
        // at 1.05 r, just outside the food.
        shadedCircle(img, cx, cy, r * 1.25, {245, 245, 250, 255});
        fillSdf(
            img,
            [=](double x, double y) { return std::abs(sdCircle(x, y, cx, cy, r * 1.05)) - 1.5; },
            Rgba{200, 200, 215, 255}, static_cast<int>(cx - r * 1.3),
            static_cast<int>(cy - r * 1.3), static_cast<int>(cx + r * 1.3),
            static_cast<int>(cy + r * 1.3));
        // Doughnuts are drawn when i + level is even, so their icing is accent 0 or 2. The two
        // dishes alternate along the loop.
        const Rgba dough = hsv(0.08, 0.6, 0.85), icing = pal.accents[(i + level) % 4];
        if ((i + level) % 2 == 0) {
            // A doughnut with icing and sprinkles.
            fillSdf(
                img,
                [=](double x, double y) {
                    return std::abs(sdCircle(x, y, cx, cy, r * 0.62)) - r * 0.36;
                },
                radial(shade(dough, 1.2), shade(dough, 0.75), cx - r * 0.3, cy - r * 0.3, r * 1.4),
                static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r + 1),
                static_cast<int>(cy + r + 1));
            // The dough ring spans 0.26 r to 0.98 r and the icing 0.34 r to 0.90 r, which leaves a
            // rim of dough 0.08 r wide on both sides.
            fillSdf(
                img,
                [=](double x, double y) {
                    return std::abs(sdCircle(x, y, cx, cy, r * 0.62)) - r * 0.28;
                },
                radial(shade(icing, 1.3), shade(icing, 0.8), cx - r * 0.3, cy - r * 0.3, r * 1.4),
                static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r + 1),
                static_cast<int>(cy + r + 1));
            for (int s = 0; s < 16; ++s) {
                // The range of d keeps the centres of the sprinkles on the icing.
                const double a = rng.uniform(0, 2 * kPi), d = r * rng.uniform(0.4, 0.85);
                const double sx = cx + std::cos(a) * d, sy = cy + std::sin(a) * d;
                strokeSegment(img, sx - 3, sy - 2, sx + 3, sy + 2, 3, pal.accents[s % 4]);
            }
        } else {
            // A pizza: crust, sauce, cheese and toppings.
            shadedCircle(img, cx, cy, r * 0.95, dough);
            // Each disc is smaller than the last, 0.95 r, 0.82 r, then 0.74 r, so a ring of crust
            // and one of sauce stay visible.
            shadedCircle(img, cx, cy, r * 0.82, hsv(0.01, 0.8, 0.85));
            shadedCircle(img, cx, cy, r * 0.74, hsv(0.13, 0.55, 1.0));
            for (int s = 0; s < 7; ++s) {
                // The random turn of up to 0.4 radians is less than half the step of about 0.9, so
                // slices do not change places. At most 0.55 r out with a radius of 0.12 r, they
                // stay on the cheese.
                const double a = 2 * kPi * s / 7 + rng.uniform(0, 0.4),
                             d = r * rng.uniform(0.2, 0.55);
                shadedCircle(img, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.12,
                             hsv(0.99, 0.75, 0.7));
            }
            for (int s = 0; s < 6; ++s) {
                // Steps of 60 degrees give the cuts for six slices; they end at 0.9 r, short of
                // the crust's outer edge at 0.95 r.
                const double a = kPi * s / 3;
                strokeSegment(img, cx, cy, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9,
                              2, {150, 90, 40, 160});
            }
        }
    }
    // Fruit around the plates.
    for (int i = 0; i < 10; ++i) {
        // The radius is in pixels and does not scale with the image. Fruit is drawn last and may
        // lie over a plate.
        const double fx = rng.uniform(0, w), fy = rng.uniform(0, h), fr = rng.uniform(12, 24);
        shadedCircle(img, fx, fy, fr, pal.accents[i % 4]);
        rotatedEllipse(img, fx + fr * 0.4, fy - fr, fr * 0.45, fr * 0.2, -0.5,
                       Paint([](double, double) { return hsv(0.3, 0.7, 0.6); }));
    }
}

void drawNature(Image& img, const Palette& pal, int level, Rng& rng) {
    const double w = img.width, h = img.height;
    const double sx = rng.uniform(0.15, 0.85) * w, sy = rng.uniform(0.1, 0.25) * h;
    fillSdf(
        img, [=](double x, double y) { return sdCircle(x, y, sx, sy, 80); },
        Paint([=](double x, double y) {
            // The glow loses one step of alpha per pixel, from 120 at the centre to about 40 at
            // its 80-pixel rim. The clamp keeps the value in range before the cast.
            return Rgba{
                255, 240, 180,
                static_cast<uint8_t>(std::clamp(120 - std::hypot(x - sx, y - sy), 0.0, 120.0))};
        }),
        static_cast<int>(sx - 82), static_cast<int>(sy - 82), static_cast<int>(sx + 83),
        static_cast<int>(sy + 83));
    shadedCircle(img, sx, sy, 36, hsv(0.13, 0.7, 1.0));
    // Mountain ranges, far to near, each a noise ridge.
    for (int layer = 0; layer < 4; ++layer) {
        const uint32_t seed = static_cast<uint32_t>(rng.next());
        // Noise is in 0 ... 1, so a ridge lies between base - amp and base: 0.20 h to 0.38 h for
        // the farthest layer and 0.68 h to 0.77 h for the nearest. Nearer ranges are lower and
        // flatter, and being drawn later they cover the feet of those behind.
        const double base = h * (0.38 + 0.13 * layer), amp = h * (0.18 - 0.03 * layer);
        // The two far layers are mixed with the sky, 45 and then 25 percent, so distance looks
        // hazy; the two near ones lean towards the ground colour.
        const Rgba near = layer < 2 ? mix(pal.accents[2], pal.sky, 0.45 - 0.2 * layer)
                                    : mix(pal.accents[0], pal.ground, 0.3 * (layer - 2));
        for (int x = 0; x < img.width; ++x) {
            // Reads one row of two-dimensional noise as a height profile. The level picks the row,
            // and nearer layers use smaller cells for finer detail.
            const double ridge =
                base - amp * fractalNoise(seed, x, level * 31.0, 160 - 25 * layer, 4);
            for (int y = std::max(0, static_cast<int>(ridge)); y < img.height; ++y) {
                const double t = (y - ridge) / (h - ridge + 1);
                const Rgba c =
                    shade(near, 1.15 - 0.4 * t + 0.15 * (valueNoise(seed, x, y, 18) - 0.5));
                // Softens the ridge line. For a ridge at 100.3, row 100 gets a coverage of 0.2 and
                // row 101 is full.
                img.blend(x, y, c, std::clamp(y - ridge + 0.5, 0.0, 1.0));
            }
        }
    }
    // Trees on the nearest hills.
    for (int i = 0; i < 14; ++i) {
        const double tx = rng.uniform(0, w), ty = rng.uniform(0.72, 0.95) * h,
                     th = rng.uniform(40, 80);
        strokeSegment(img, tx, ty, tx, ty - th * 0.3, 6, {90, 60, 40, 255});
        const Rgba leaf = shade(pal.accents[0], rng.uniform(0.7, 1.1));
        for (int k = 0; k < 3; ++k) {
            // The tiers go from bottom to top. Each is 0.45 th high but only 0.25 th above the one
            // before, so they overlap, and the lowest base, 0.3 th above the foot, meets the top
            // of the trunk.
            const double top = ty - th * (0.35 + 0.25 * k) - th * 0.4,
                         half = th * (0.38 - 0.08 * k);
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdTriangle(x, y, tx - half, top + th * 0.45, tx + half, top + th * 0.45,
                                      tx, top);
                },
                radial(shade(leaf, 1.2), shade(leaf, 0.7), tx - half * 0.3, top, th * 0.6),
                static_cast<int>(tx - half - 2), static_cast<int>(top - 2),
                static_cast<int>(tx + half + 3), static_cast<int>(top + th * 0.5));
        }
    }
    // Birds.
    for (int i = 0; i < 6; ++i) {
        const double bx = rng.uniform(0.1, 0.9) * w, by = rng.uniform(0.05, 0.3) * h;
        // Two strokes meeting at a lower middle point give the spread wings.
        strokeSegment(img, bx - 10, by - 4, bx, by + 2, 3, {40, 40, 50, 255});
        strokeSegment(img, bx, by + 2, bx + 10, by - 4, 3, {40, 40, 50, 255});
    }
}

void drawGraffiti(Image& img, const Palette& pal, int level, Rng& rng) {
    const double w = img.width, h = img.height;
    // Brick wall: rows of bricks with mortar lines, each brick its own tint.
    const int bh = 34, bw = 72;
    for (int y = 0; y < img.height; ++y) {
        const int row = y / bh;
        // Odd rows shift by half a brick, 36 pixels, so their joints fall in the middle of the
        // bricks above. In row 1, x = 36 is the start of column 1.
        const int offset = (row % 2) * bw / 2;
        for (int x = 0; x < img.width; ++x) {
            const int col = (x + offset) / bw;
            // Mortar takes the first 3 pixels along the top and the left of a brick; the
            // neighbours supply the other two sides.
            const bool mortar = (y % bh) < 3 || ((x + offset) % bw) < 3;
            Rgba& p = img.at(x, y);
            if (mortar) {
                p = mix(p, {200, 195, 185, 255}, 0.7);
            } else {
                // With a cell of 1 and whole coordinates the noise returns one lattice value
                // unblended, so the tint is constant over a brick, between 0.85 and 1.15. Shading
                // the existing pixel keeps the backdrop's colours visible in the wall.
                const double tint =
                    0.85 + 0.3 * valueNoise(static_cast<uint32_t>(level * 131 + row * 17 + col),
                                            col, row, 1);
                p = shade(p, tint);
            }
        }
    }
    // Spray blobs.
    for (int i = 0; i < 9; ++i) {
        const double cx = rng.uniform(0, w), cy = rng.uniform(0, h), r = rng.uniform(40, 110);
        const Rgba c = pal.accents[(i + level) % 4];
        fillSdf(
            img, [=](double x, double y) { return sdCircle(x, y, cx, cy, r); },
            Paint([=](double x, double y) {
                Rgba k = c;
                // Full strength, alpha 220, reaches out to 0.2 r and then fades to 44 at the rim,
                // like sprayed paint.
                k.a = static_cast<uint8_t>(
                    220 * std::clamp(1.2 - std::hypot(x - cx, y - cy) / r, 0.0, 1.0));
                return k;
            }),
            static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2),
            static_cast<int>(cx + r + 3), static_cast<int>(cy + r + 3));
    }
    // Bold strokes with drips.
    for (int i = 0; i < 6; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h);
        const Rgba c = pal.accents[(i + 2 * level) % 4];
        const double width = rng.uniform(10, 22);
        for (int s = 0; s < 8; ++s) {
            // A random walk: each segment starts where the last ended, and the round caps join
            // them. Segments 0, 3 and 6 let a thin drip run down from their end. Walks may leave
            // the image, where blend drops them.
            const double nx = x + rng.uniform(-90, 90), ny = y + rng.uniform(-70, 70);
            strokeSegment(img, x, y, nx, ny, width, c);
            if (s % 3 == 0) strokeSegment(img, nx, ny, nx, ny + rng.uniform(20, 60), 4, c);
            x = nx, y = ny;
        }
    }
    for (int i = 0; i < 5; ++i) {
        const double cx = rng.uniform(0, w), cy = rng.uniform(0, h), r = rng.uniform(18, 40);
        const Rgba c = pal.accents[i % 4];
        fillSdf(
            img, [=](double x, double y) { return sdStar(x, y, cx, cy, r, r * 0.45, 5, 0.3 * i); },
            radial(shade(c, 1.3), shade(c, 0.8), cx, cy, r), static_cast<int>(cx - r - 2),
            static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
            static_cast<int>(cy + r + 3));
    }
}

}  // namespace

Image drawLevelArt(int categoryIndex, int level) {
    const BoardRect board = boardRect(categoryIndex);
    Image img(board.width, board.height, {0, 0, 0, 255});
    // The seed comes from the category and level alone, so a picture does not depend on which
    // others were drawn before it. The separator keeps pairs such as 1, 11 and 11, 1 apart.
    const uint32_t seed =
        hashName("level:" + std::to_string(categoryIndex) + ":" + std::to_string(level));
    // One generator serves the backdrop and then the subject. Adding or removing a draw shifts the
    // values that follow, and so changes the rest of the picture.
    Rng rng(seed);
    // For levels 1 to 10 the shift runs from -0.229 to 0.41, less than one full turn of the hue
    // circle, so no two of them share a shift.
    const Palette pal = paletteFor(categoryIndex, 0.071 * level - 0.3);
    drawBackdrop(img, pal, seed, rng);
    switch (categoryIndex) {
        case 1:
            drawCartoon(img, pal, level, rng);
            break;
        case 2:
            drawFlowers(img, pal, level, rng);
            break;
        case 3:
            drawAquarium(img, pal, level, rng);
            break;
        case 4:
            drawFood(img, pal, level, rng);
            break;
        case 5:
            drawNature(img, pal, level, rng);
            break;
        default:
            drawGraffiti(img, pal, level, rng);
            break;
    }
    TextStyle title;
    title.size = 58;
    title.fill = {255, 255, 255, 255};
    title.outline = {30, 20, 40, 255};
    title.outlineWidth = 4;
    title.maxWidth = img.width * 0.9;
    // Odd levels carry the title near the top and even ones near the bottom. It is drawn after the
    // subject so that nothing covers it.
    const double ty = (level % 2) ? img.height * 0.1 : img.height * 0.9;
    drawText(img, levelTitle(categoryIndex, level), img.width / 2.0, ty, title);
    // Leaves the picture fully opaque, so that transparency in a piece image comes from its mask
    // alone.
    for (Rgba& p : img.pixels) p.a = 255;
    return img;
}

Image drawPreviewPicture(const Image& picture, const LevelCut* cut) {
    // Works on a copy at full size, so the cut lines shrink together with the picture. Without a
    // cut the result is the plain picture, resized.
    Image img = picture;
    if (cut) {
        const Rgba line{20, 16, 28, 255};
        const int w = cut->board.width, h = cut->board.height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int o = cut->ownerAt(x, y);
                // Looks only right and down, so a cut is marked on one side and the line is one
                // pixel wide. The bounds are tested first to keep ownerAt inside the board. The
                // picture must be at least as large as the board.
                const bool edge = (x + 1 < w && cut->ownerAt(x + 1, y) != o) ||
                                  (y + 1 < h && cut->ownerAt(x, y + 1) != o);
                if (edge) img.at(x, y) = mix(picture.at(x, y), line, 0.45);
            }
        }
    }
    return resize(img, kPreviewSize, kPreviewSize);
}

Image cutPieceImage(const Image& picture, const LevelCut& cut, int piece) {
    // Pieces count from 1 while the list counts from 0; the number is not checked, so the caller
    // must pass 1 ... N.
    const PieceCut& p = cut.pieces[piece - 1];
    Image out(p.width, p.height);
    const BoardRect& b = cut.board;
    // A texel is opaque wherever its square touches the piece, not only where
    // its centre does: once the board is scaled, or squeezed under a banner,
    // a screen pixel samples the texel grids of two neighbours at different
    // fractions, and centre-only masks leave points near a cut in a
    // transparent texel of both. The overlap this gives along a cut, under a
    // texel wide, shows the same picture on both sides. The same holds at the
    // picture's outer edge, so the texels there may reach past it by less
    // than one texel rather than let the recess show through.
    const double left = static_cast<double>(p.target.x) - p.width / 2.0;
    // Board coordinates have y growing upwards and the target is the image's centre, so this is
    // its top edge. An odd size puts the edge on a half: a centre of 100 with a width of 51 gives
    // a left edge of 74.5.
    const double upper = static_cast<double>(p.target.y) + p.height / 2.0;
    auto owns = [&](int x0, int x1, int y0, int y1) {
        // Both ranges are inclusive and cut to the board, so a square wholly outside it belongs to
        // no piece. Rows of the cut run downwards: y = top - 1 is row 0.
        for (int y = std::max(y0, b.bottom); y <= std::min(y1, b.top() - 1); ++y) {
            const int row = b.top() - 1 - y;
            for (int x = std::max(x0, b.left); x <= std::min(x1, b.left + b.width - 1); ++x)
                if (cut.ownerAt(x - b.left, row) == piece) return true;
        }
        return false;
    };
    for (int r = 0; r < p.height; ++r) {
        // The design pixels this texel row's square overlaps.
        const int y0 = static_cast<int>(std::floor(upper - r - 1));
        const int y1 = static_cast<int>(std::ceil(upper - r)) - 1;
        // The mask is tested by overlap, but the colour comes from a single picture pixel found
        // through the texel origin. The clamp lets a texel that reaches past the board repeat the
        // nearest edge pixel instead of reading outside the picture.
        const int row = std::clamp(b.top() - 1 - (p.texelOriginTop - r), 0, b.height - 1);
        for (int c = 0; c < p.width; ++c) {
            const int x0 = static_cast<int>(std::floor(left + c));
            const int x1 = static_cast<int>(std::ceil(left + c + 1)) - 1;
            // Skipped texels keep the transparent fill that out was created with.
            if (!owns(x0, x1, y0, y1)) continue;
            const int col = std::clamp(p.texelOriginX + c - b.left, 0, b.width - 1);
            out.at(c, r) = picture.at(col, row);
        }
    }
    return out;
}

}  // namespace assetgen
