// The design canvas: every screen is laid out on a 768 x 1024 portrait
// canvas, placed into the engine's window by two factors.
//
//   designFactorX = W / 768 when W < H, else W / 1024
//   designFactorY = H / 768 when W > H, else H / 1024   (square: both / 1024)
//   designScale   = (designFactorX + designFactorY) * 0.5, in floats
//
// W x H is the engine's window size, read again for every computation. After
// launch the design resolution is 768 x 1024 exact fit, so both factors are 1;
// the rule still holds for any window, which the tests use.
#pragma once

#include "engine/core/geometry.h"

namespace engine {
class Node;
}

float designFactorX();
float designFactorY();
float designScale();

/// A design point in window units: each factor times the literal in double
/// precision, stored as float. (dx, dy) is a raw offset in window units added
/// after the scaling (the title's buttons at x - 40, for example).
engine::Vec2 designSpace(double x, double y, float dx = 0, float dy = 0);
/// Places `node` at a design point (plus a raw offset).
void placeAt(engine::Node* node, double x, double y, float dx = 0, float dy = 0);
/// Sets the node's scale to s x designScale (scale 0 hides a node).
void scaleBy(engine::Node* node, float s);

/// A point of the 768 x 1024 design canvas.
struct DesignPoint {
    double x;
    double y;
};

/// A whole point of the 640 x 1136 authoring frame as a design point:
/// (x * 1.2, y * 1024 / 1136), in double precision. (142, 905) gives
/// (170.4, 815.77...).
constexpr DesignPoint authoringFrame(int x, int y) {
    return {x * 1.2, y * 1024.0 / 1136.0};
}

/// Opacities used as state codes (they look the same on screen). A button
/// guarded by its state acts only at exactly `available`.
namespace opacityMark {
inline constexpr int available = 255;
inline constexpr int busy = 254;
inline constexpr int placed = 253;
}  // namespace opacityMark

/// Where nodes out of play are put (raw window point, not scaled).
inline constexpr engine::Vec2 parkPosition{2000, 2000};
/// Where tray pieces wait before they are dealt (raw window point).
inline constexpr engine::Vec2 trayStart{370, -500};
/// Where the leave-the-puzzle popup moves its nodes when it is dismissed.
inline constexpr engine::Vec2 popupParkPosition{10000, 10000};
