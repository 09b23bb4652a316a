// Plain value types of the 2D engine: points, sizes, rectangles, colours and
// the affine transform that places a node in its parent.
//
// Coordinates are floats in design units with the origin at the bottom left
// and y pointing up. The box tests are inclusive on purpose: the game treats a
// point on an edge as inside and boxes that only touch as overlapping.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

/// A point or a displacement.
struct Vec2 {
    float x = 0;
    float y = 0;

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    bool operator==(const Vec2&) const = default;
};

/// A width and a height.
struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

/// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(Vec2 o, Size s) : origin(o), size(s) {}
    Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}

    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMidY() const { return origin.y + size.height * 0.5f; }

    /// True when every edge is a finite number.
    bool isFinite() const {
        return std::isfinite(getMinX()) && std::isfinite(getMaxX()) && std::isfinite(getMinY()) &&
               std::isfinite(getMaxY());
    }
    /// True when the point lies inside or on an edge. A point or rectangle
    /// that is not finite (a node moved out of float range, a singular
    /// transform) contains and is contained by nothing.
    bool containsPoint(Vec2 p) const {
        return std::isfinite(p.x) && std::isfinite(p.y) && isFinite() && p.x >= getMinX() &&
               p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// True when the rectangles share at least one point (touching edges or
    /// corners count); never for a rectangle that is not finite.
    bool intersectsRect(const Rect& r) const {
        return isFinite() && r.isFinite() && getMaxX() >= r.getMinX() && r.getMaxX() >= getMinX() &&
               getMaxY() >= r.getMinY() && r.getMaxY() >= getMinY();
    }
    bool operator==(const Rect&) const = default;
};

/// An opaque 8-bit colour.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    bool operator==(const Color3B&) const = default;
};

/// A colour with alpha, components in 0..1 (particles).
struct Color4F {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;
    bool operator==(const Color4F&) const = default;
};

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The transform that applies `inner` first, then this one.
    AffineTransform operator*(const AffineTransform& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    /// The inverse; a singular transform (a zero scale) maps every point to
    /// NaN, which no rectangle contains.
    AffineTransform inverse() const;
    /// The axis-aligned box of `r` under this transform.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
