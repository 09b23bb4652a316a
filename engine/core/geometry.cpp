/*
 * Inverts affine transforms and computes the axis-aligned box that encloses a transformed
 * rectangle.
 */
#include "engine/core/geometry.h"

#include <algorithm>
#include <limits>

namespace engine {

AffineTransform AffineTransform::inverse() const {
    float det = determinant();
    if (det == 0) {
        float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    float inv = 1.0f / det;
    AffineTransform r;
    // With a = 2, d = 4, tx = 10 and the rest 0, the determinant is 8, giving a = 0.5 and tx = -40
    // / 8 = -5, so x = 10 maps back to 0.
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // Without rotation the corners need no min/max search, and the result is
    // the plain "size times scale around the anchor" the game computes.
    if (b == 0 && c == 0) {
        float x0 = a * r.getMinX() + tx, x1 = a * r.getMaxX() + tx;
        float y0 = d * r.getMinY() + ty, y1 = d * r.getMaxY() + ty;
        // A negative scale swaps the edges: x from 2 to 5 with a = -1 gives -2 and -5, so the
        // minimum is -5 and the width stays positive at 3.
        float minX = std::min(x0, x1), minY = std::min(y0, y1);
        return Rect(minX, minY, std::max(x0, x1) - minX, std::max(y0, y1) - minY);
    }
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
