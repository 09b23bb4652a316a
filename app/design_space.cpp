/*
 * Converts design coordinates and scales into window units, using the director's current window
 * size. The two factors feed designSpace and designScale, whose results placeAt and scaleBy apply
 * to a node; a null node is ignored.
 */
#include "app/design_space.h"

#include "engine/core/director.h"
#include "engine/core/node.h"

namespace {

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

}  // namespace

float designFactorX() {
    const engine::Size w = windowSize();
    return w.width < w.height ? w.width / 768.0f : w.width / 1024.0f;
}

float designFactorY() {
    const engine::Size w = windowSize();
    return w.width > w.height ? w.height / 768.0f : w.height / 1024.0f;
}

float designScale() {
    // One mean factor keeps a node's proportions: a 768 x 2048 window has factors 1 and 2, so the
    // scale is 1.5.
    return (designFactorX() + designFactorY()) * 0.5f;
}

engine::Vec2 designSpace(double x, double y, float dx, float dy) {
    const float px = static_cast<float>(designFactorX() * x);
    const float py = static_cast<float>(designFactorY() * y);
    return {px + dx, py + dy};
}

void placeAt(engine::Node* node, double x, double y, float dx, float dy) {
    if (node) node->setPosition(designSpace(x, y, dx, dy));
}

void scaleBy(engine::Node* node, float s) {
    if (node) node->setScale(s * designScale());
}
