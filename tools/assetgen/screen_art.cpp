// The fixed images of the screens: clean shapes that say what they are for.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/text.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Paint vertical(Rgba top, Rgba bottom, double y0, double y1) {
    return [=](double, double y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

TextStyle label(double size, double maxWidth, Rgba fill = {255, 255, 255, 255}) {
    TextStyle s;
    s.size = size;
    s.fill = fill;
    // A solid dark rim keeps the text legible on any art: the fill stands
    // out from it by more than 15:1.
    s.outline = {20, 20, 30, 255};
    s.outlineWidth = std::max(1, static_cast<int>(size / 14));
    s.maxWidth = maxWidth;
    return s;
}

// A glossy rounded plate filling the image: the base of buttons and badges.
void plate(Image& img, Rgba c, double radius) {
    const double w = img.width, h = img.height;
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h / 2 + 2, w / 2 - 1, h / 2 - 3, radius);
        },
        shade(c, 0.5), 0, 0, img.width, img.height);
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h / 2 - 1, w / 2 - 2, h / 2 - 3, radius);
        },
        vertical(shade(c, 1.35), shade(c, 0.85), 0, h), 0, 0, img.width, img.height);
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h * 0.3, w / 2 - 8, h * 0.16, radius * 0.6);
        },
        Rgba{255, 255, 255, 60}, 0, 0, img.width, img.height);
}

void coinIcon(Image& img, double cx, double cy, double r) {
    fillCircle(img, cx, cy + 1.5, r, {150, 100, 0, 255});
    fillSdf(
        img, [=](double x, double y) { return sdCircle(x, y, cx, cy, r); },
        vertical({255, 236, 120, 255}, {230, 160, 20, 255}, cy - r, cy + r),
        static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(cx + r + 3),
        static_cast<int>(cy + r + 3));
    fillSdf(
        img, [=](double x, double y) { return std::abs(sdCircle(x, y, cx, cy, r * 0.7)) - 1.2; },
        Rgba{200, 130, 0, 220}, static_cast<int>(cx - r), static_cast<int>(cy - r),
        static_cast<int>(cx + r + 1), static_cast<int>(cy + r + 1));
}

// One coin of a stack seen from the side: a flat gold ellipse with a rim.
void coinStackLayer(Image& img, double cx, double cy, double r) {
    fillSdf(
        img, [=](double x, double y) { return sdEllipse(x, y, cx, cy + 4, r, r * 0.32); },
        Rgba{150, 100, 0, 255}, static_cast<int>(cx - r - 2), static_cast<int>(cy - r),
        static_cast<int>(cx + r + 3), static_cast<int>(cy + r));
    fillSdf(
        img, [=](double x, double y) { return sdEllipse(x, y, cx, cy, r, r * 0.32); },
        vertical({255, 236, 120, 255}, {230, 160, 20, 255}, cy - r * 0.32, cy + r * 0.32),
        static_cast<int>(cx - r - 2), static_cast<int>(cy - r), static_cast<int>(cx + r + 3),
        static_cast<int>(cy + r));
}

// A house with a door: where yes in the leave popup leads.
void house(Image& img, double cx, double top, double bottom, Rgba c) {
    const double hh = bottom - top, roofBase = top + hh * 0.42, bw = hh * 0.95;
    fillSdf(
        img,
        [=](double x, double y) {
            return sdTriangle(x, y, cx - bw * 0.65, roofBase, cx + bw * 0.65, roofBase, cx, top);
        },
        vertical({215, 80, 60, 255}, {160, 50, 40, 255}, top, roofBase), 0, 0, img.width,
        img.height);
    fillRoundRect(img, cx + bw * 0.3, top + hh * 0.2, bw * 0.12, hh * 0.25, 2, {150, 90, 70, 255});
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, cx, (roofBase + bottom) / 2, bw / 2, (bottom - roofBase) / 2,
                               4);
        },
        vertical(shade(c, 1.25), shade(c, 0.9), roofBase, bottom), 0, 0, img.width, img.height);
    const double doorW = bw * 0.24, doorH = (bottom - roofBase) * 0.7;
    fillRoundRect(img, cx, bottom - doorH / 2, doorW, doorH, 6, {120, 70, 40, 255});
    fillCircle(img, cx + doorW * 0.3, bottom - doorH * 0.45, 3, {255, 220, 90, 255});
    for (double side : {-1.0, 1.0}) {
        const double wx = cx + side * bw * 0.3, wy = roofBase + (bottom - roofBase) * 0.38;
        fillRoundRect(img, wx, wy, bw * 0.2, bw * 0.18, 3, {250, 240, 180, 255});
        strokeSegment(img, wx - bw * 0.1, wy, wx + bw * 0.1, wy, 2, {120, 70, 40, 255});
        strokeSegment(img, wx, wy - bw * 0.09, wx, wy + bw * 0.09, 2, {120, 70, 40, 255});
    }
}

// The category grid that every menu button leads back to: three by two
// tiles in a box of w x h centred on (cx, cy).
void menuGrid(Image& img, double cx, double cy, double w, double h, Rgba c) {
    const double gap = w * 0.1, tw = (w - 2 * gap) / 3, th = (h - gap) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            fillRoundRect(img, cx - w / 2 + tw / 2 + col * (tw + gap),
                          cy - h / 2 + th / 2 + row * (th + gap), tw, th, tw * 0.25, c);
        }
    }
}

void drawBackground(Image& img, Rgba c, int variant) {
    const double w = img.width, h = img.height;
    const uint32_t seed = 1000u + variant;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const double t = y / h;
            Rgba p = mix(shade(c, 1.3), shade(c, 0.55), t);
            p = shade(p, 0.9 + 0.2 * fractalNoise(seed, x, y, 200, 3));
            img.at(x, y) = p;
        }
    }
    Rng rng(seed);
    for (int i = 0; i < 26; ++i) {
        const double cx = rng.uniform(0, w), cy = rng.uniform(0, h), r = rng.uniform(20, 90);
        fillSdf(
            img,
            [=](double x, double y) {
                return variant == 2 ? sdRoundRect(x, y, cx, cy, r, r, r * 0.3)
                                    : sdCircle(x, y, cx, cy, r);
            },
            Rgba{255, 255, 255, static_cast<uint8_t>(rng.range(10, 28))},
            static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2),
            static_cast<int>(cx + r + 3), static_cast<int>(cy + r + 3));
    }
    if (variant == 2) {
        // The loading screen's yellow percentage, "100%" at most, stands at
        // (585.6, 315.5) on a dark plate.
        fillRoundRect(img, 585.6, img.height - 315.5, 176, 80, 20, rgb(0x102A2E));
    }
}

void drawPanel(Image& img, const ImageRecipe& r) {
    const double w = img.width, h = img.height;
    const Rgba c = rgb(r.colour);
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 36);
        },
        shade(c, 0.45), 0, 0, img.width, img.height);
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 10, h / 2 - 10, 28);
        },
        vertical(shade(c, 1.3), shade(c, 0.9), 0, h), 0, 0, img.width, img.height);
    // A heading ribbon near the top; the preview panel keeps its top right
    // corner free for its close sign. On the level-completed panel the stars
    // take the top (their boxes reach down to design y 821 while they
    // breathe) and the coin label sits under them: its heading goes between
    // the level picture (down to y 391) and the buttons (up to y 269), at
    // y 330, which is 153 above the panel's bottom edge at y 177.
    // The no-more-moves panel's celebration fountain rises from the middle
    // of the screen (design y 512) to about y 750 and rains down over the
    // rest, so its message shares the heading's band above the stars: rows
    // 8 to 74 (y 818 to 752).
    const bool twoLines = r.variant == 2;
    const double ribbonY = r.variant == 3 ? h - 153 : twoLines ? 41 : std::min(70.0, h * 0.16);
    // The preview's close sign covers x 503 to 559 of its top rows, so its
    // heading keeps to the middle 60 %, which ends at x 449.
    const double ribbonW = r.variant == 5 ? w * 0.6 : w * 0.8;
    const double ribbonX = w / 2;
    if (twoLines) {
        fillRoundRect(img, ribbonX, ribbonY, ribbonW, 66, 18, shade(c, 0.35));
        drawText(img, r.text, ribbonX, ribbonY - 13, label(28, ribbonW - 24));
        drawText(img, "Buy more moves to go on", ribbonX, ribbonY + 17, label(21, ribbonW - 24));
    } else {
        fillRoundRect(img, ribbonX, ribbonY, ribbonW, 64, 18, shade(c, 0.6));
        drawText(img, r.text, ribbonX, ribbonY, label(34, ribbonW - 24));
    }
    // The coins message is shown for a category that costs more than the
    // balance as well as for moves, preview and hint in the puzzle, so it
    // names no price; the puzzle's menu and restart buttons stand on its
    // rows 456 to 536 (design y 290 to 370), below the text.
    if (r.variant == 1) {
        // A pile of coins in the middle, and a stack in each bottom corner,
        // left and right of where the two buttons stand (columns 121 to 436).
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k <= row; ++k)
                coinIcon(img, w / 2 + (k - row / 2.0) * 70, h * 0.24 + 40 + row * 52, 36);
        }
        drawText(img, "Finish levels to earn coins", w / 2, h * 0.66, label(26, w - 60));
        for (double sx : {66.0, w - 66}) {
            for (int k = 0; k < 6; ++k) coinStackLayer(img, sx, h - 42 - k * 16, 40);
            coinIcon(img, sx, h - 42 - 6 * 16 - 6, 30);
        }
    } else if (r.variant == 3) {
        // The balance label at (422, 779), yellow, stands on a dark plate
        // (six digits reach x 347 to 497), with a coin before it clear of
        // them; panel space: x - 27, 977 - y.
        fillRoundRect(img, 405 - 27, 977 - 779, 224, 60, 16, rgb(0x1E1B3A));
        coinIcon(img, 318 - 27, 977 - 779, 20);
    } else if (r.variant == 4) {
        // Between the heading and the yes / more apps / no row (design y 40
        // to 120, rows 323 to 403).
        house(img, w / 2, 112, 306, {245, 225, 190, 255});
    }
}

void drawTile(Image& img, const ImageRecipe& r) {
    const double w = img.width, h = img.height;
    const Rgba c = rgb(r.colour);
    plate(img, c, 30);
    // A small picture of the category's first level, framed, over its title.
    const int side = static_cast<int>(h * 0.56);
    const double px = w / 2, py = 16 + side / 2.0;
    fillRoundRect(img, px, py, side + 12, side + 12, 12, {255, 255, 255, 255});
    const Image art = resize(drawLevelArt(r.variant, 1), side, side);
    drawImage(img, art, static_cast<int>(px - side / 2.0), static_cast<int>(py - side / 2.0));
    drawText(img, r.text, w / 2, h * 0.8, label(36, w - 30));
}

void drawStar(Image& img, Rgba c) {
    const double w = img.width, h = img.height, ro = w * 0.48;
    fillSdf(
        img,
        [=](double x, double y) { return sdStar(x, y, w / 2, h / 2 + 2, ro, ro * 0.48, 5, 0); },
        shade(c, 0.55), 0, 0, img.width, img.height);
    fillSdf(
        img,
        [=](double x, double y) { return sdStar(x, y, w / 2, h / 2, ro - 3, ro * 0.45, 5, 0); },
        vertical(shade(c, 1.4), shade(c, 0.85), 0, h), 0, 0, img.width, img.height);
}

// Where the puzzle puts the board's box, in design points.
constexpr double kBoardX = 386, kBoardY = 572;

void drawBoard(Image& img, Rgba c, int tier) {
    const double w = img.width, h = img.height;
    const uint32_t seed = 500u + tier;
    fillSdf(
        img,
        [=](double x, double y) {
            return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 22);
        },
        Paint([=](double x, double y) {
            const double grain = fractalNoise(seed, x * 0.3, y * 3, 30, 3);
            return shade(c, 0.75 + 0.45 * grain);
        }),
        0, 0, img.width, img.height);
    // The recess where the picture is built, exactly the picture's square, so
    // that the finished picture meets the frame with no dark rim. The board
    // stands at (386, 572) and the picture at (388, 576), so the recess sits
    // 2 right and 4 up (image rows run down) of the box centre.
    const double wellX = w / 2 + (kPictureCentreX - kBoardX),
                 wellY = h / 2 - (kPictureCentreY - kBoardY);
    // A point inside the picture, so that its soft edge is covered too.
    const double half = pictureSizeOfTier(tier) / 2.0 - 1;
    fillSdf(
        img, [=](double x, double y) { return sdRoundRect(x, y, wellX, wellY, half, half, 0); },
        vertical(shade(c, 0.35), shade(c, 0.5), 0, h), 0, 0, img.width, img.height);
}

void drawParticleTexture(Image& img, Rgba c, int variant) {
    const double w = img.width, h = img.height, cx = w / 2, cy = h / 2;
    if (variant == 0) {
        fillSdf(
            img, [=](double x, double y) { return sdStar(x, y, cx, cy, w * 0.48, w * 0.12, 4, 0); },
            Paint([=](double x, double y) {
                Rgba k = c;
                k.a = static_cast<uint8_t>(
                    255 * std::clamp(1.1 - std::hypot(x - cx, y - cy) / (w * 0.5), 0.0, 1.0));
                return k;
            }),
            0, 0, img.width, img.height);
    } else if (variant == 1) {
        coinIcon(img, cx, cy - 1, w * 0.42);
    } else {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / (w * 0.5);
                Rgba k = c;
                k.a = static_cast<uint8_t>(255 * std::pow(std::clamp(1 - d, 0.0, 1.0), 1.6));
                img.at(x, y) = k;
            }
        }
    }
}

void drawLock(Image& img, Rgba c) {
    const double w = img.width, h = img.height;
    plate(img, c, 26);
    fillSdf(
        img,
        [=](double x, double y) { return std::abs(sdCircle(x, y, w / 2, h * 0.42, w * 0.16)) - 6; },
        Rgba{230, 230, 235, 255}, 0, 0, img.width, static_cast<int>(h * 0.5));
    fillRoundRect(img, w / 2, h * 0.6, w * 0.48, h * 0.34, 8, {245, 200, 60, 255});
    fillCircle(img, w / 2, h * 0.58, 7, {90, 60, 10, 255});
    strokeSegment(img, w / 2, h * 0.58, w / 2, h * 0.68, 5, {90, 60, 10, 255});
}

}  // namespace

Image drawFixedImage(const ImageRecipe& r, const std::string& name) {
    Image img(r.width, r.height);
    const Rgba c = rgb(r.colour);
    const double w = r.width, h = r.height;
    (void)name;
    switch (r.style) {
        case ImageStyle::background:
            drawBackground(img, c, r.variant);
            break;
        case ImageStyle::overlay:
            img = Image(r.width, r.height, rgb(r.colour, static_cast<uint8_t>(r.variant)));
            break;
        case ImageStyle::button:
            plate(img, c, h * 0.35);
            if (r.variant == 1) {
                // The menu button: the category grid over its label.
                menuGrid(img, w / 2, h * 0.32, w * 0.36, h * 0.26, {255, 255, 255, 235});
                drawText(img, r.text, w / 2, h * 0.68, label(h * 0.28, w - 20));
            } else {
                drawText(img, r.text, w / 2, h / 2, label(h * 0.4, w - 20));
            }
            break;
        case ImageStyle::roundButton:
            plate(img, c, w * 0.22);
            drawText(img, r.text, w / 2, h / 2,
                     label(r.text.size() <= 2 ? h * 0.45 : h * 0.26, w - 12));
            break;
        case ImageStyle::lockedButton:
            drawLock(img, c);
            break;
        case ImageStyle::panel:
            drawPanel(img, r);
            break;
        case ImageStyle::tile:
            drawTile(img, r);
            break;
        case ImageStyle::tag:
            plate(img, c, h * 0.45);
            coinIcon(img, h * 0.55, h / 2, h * 0.34);
            drawText(img, r.text, w * 0.6, h / 2, label(h * 0.5, w * 0.6, {110, 60, 0, 255}));
            break;
        case ImageStyle::coinPanel:
            // Opaque and nearly square-cornered: the yellow balance, up to six
            // digits, reaches close to its right end.
            fillRoundRect(img, w / 2, h / 2, w, h, 12, rgb(r.colour));
            coinIcon(img, h / 2, h / 2, h * 0.36);
            break;
        case ImageStyle::badge:
            plate(img, c, h * 0.4);
            drawText(img, r.text, w / 2, h / 2, label(h * 0.42, w - 12));
            break;
        case ImageStyle::banner:
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdTriangle(x, y, 0, h * 0.25, 40, h * 0.25, 20, h * 0.95);
                },
                shade(c, 0.6), 0, 0, img.width, img.height);
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdTriangle(x, y, w, h * 0.25, w - 40, h * 0.25, w - 20, h * 0.95);
                },
                shade(c, 0.6), 0, 0, img.width, img.height);
            fillRoundRect(img, w / 2, h * 0.45, w - 50, h * 0.72, 14, c);
            drawText(img, r.text, w / 2, h * 0.45, label(h * 0.42, w - 80));
            break;
        case ImageStyle::title: {
            fillRoundRect(img, w / 2, h / 2, w - 4, h - 4, 40, rgb(0x2D1B4E, 200));
            TextStyle s = label(h * 0.55, w - 40, c);
            s.outline = {120, 40, 0, 255};
            s.outlineWidth = 6;
            drawText(img, r.text, w / 2, h * 0.45, s);
            drawText(img, "portrait jigsaw puzzles", w / 2, h * 0.82, label(h * 0.13, w - 40));
            break;
        }
        case ImageStyle::star:
            drawStar(img, c);
            break;
        case ImageStyle::closeSign:
            fillCircle(img, w / 2, h / 2 + 1, w / 2 - 1, shade(c, 0.5));
            fillSdf(
                img, [=](double x, double y) { return sdCircle(x, y, w / 2, h / 2, w / 2 - 3); },
                vertical(shade(c, 1.3), shade(c, 0.85), 0, h), 0, 0, img.width, img.height);
            strokeSegment(img, w * 0.32, h * 0.32, w * 0.68, h * 0.68, w * 0.12,
                          {255, 255, 255, 255});
            strokeSegment(img, w * 0.68, h * 0.32, w * 0.32, h * 0.68, w * 0.12,
                          {255, 255, 255, 255});
            break;
        case ImageStyle::board:
            drawBoard(img, c, r.variant);
            break;
        case ImageStyle::topPanel:
        case ImageStyle::trayPanel:
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdRoundRect(x, y, w / 2, h / 2, w / 2, h / 2, 18);
                },
                vertical(rgb(r.colour), shade(rgb(r.colour), 0.6), 0, h), 0, 0, img.width,
                img.height);
            if (r.style == ImageStyle::topPanel) {
                // Captions for the frame's two labels; the strip's top edge
                // is design y 1024 and its left edge x 1. "MOVES" stands over
                // the moves label at (53, 957); a coin stands left of the
                // balance at (275, 981), clear of six digits (from x 218).
                drawText(img, "MOVES", 53 - 1, 1024 - 992, label(17, 90, {200, 210, 220, 255}));
                coinIcon(img, 196 - 1, 1024 - 981, 14);
            }
            if (r.style == ImageStyle::trayPanel) {
                // The strip stands at (383, 127); the panels are centred on
                // the slots' row.
                for (double sx : kSlotPanelX) {
                    fillRoundRect(img, sx - 383 + w / 2, h / 2 - (kTraySlotY - 127),
                                  kSlotPanelWidth, kSlotPanelHeight, 24, {255, 255, 255, 30});
                }
            }
            break;
        case ImageStyle::progressBack:
            fillRoundRect(img, w / 2, h / 2, w - 2, h - 2, h / 2 - 1, shade(c, 0.6));
            fillRoundRect(img, w / 2, h / 2, w - 12, h - 12, h / 2 - 6, shade(c, 1.2));
            break;
        case ImageStyle::progressFront:
            fillSdf(
                img,
                [=](double x, double y) {
                    return sdRoundRect(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1);
                },
                Paint([=](double x, double y) {
                    return mix(shade(c, 0.8), shade(c, 1.3), 0.5 + 0.5 * std::sin((x - y) / 9.0));
                }),
                0, 0, img.width, img.height);
            break;
        case ImageStyle::loadingText: {
            TextStyle s = label(h * 0.6, w - 10, c);
            drawText(img, r.text, w / 2, h / 2, s);
            break;
        }
        case ImageStyle::targetMark:
            fillSdf(
                img,
                [=](double x, double y) {
                    return std::abs(sdCircle(x, y, w / 2, h / 2, w / 2 - 1.5)) - 1;
                },
                c, 0, 0, img.width, img.height);
            break;
        case ImageStyle::particleTexture:
            drawParticleTexture(img, c, r.variant);
            break;
    }
    (void)kPi;
    return img;
}

}  // namespace assetgen
