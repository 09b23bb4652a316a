/*
 * Pins down the arithmetic of rectangles and of the node tree. The rectangle tests need no engine
 * and run tables of cases; the node tests use the fixture and compare positions, boxes and drawing
 * order with values worked out by hand. Transforms are probed by mapping points between a node's
 * own space and the world, and drawing order by joining the names of the collected nodes into one
 * string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row of a table: a point and whether the rectangle under test must contain it.
struct ContainsCase {
    Vec2 p;
    bool inside;
};

TEST(RectTest, ContainsIncludesEdgesAndCorners) {
    Rect r(10, 20, 30, 40);  // x 10..40, y 20..60
    const ContainsCase cases[] = {
        {{10, 20}, true},
        {{40, 60}, true},
        {{10, 60}, true},
        {{25, 20}, true},
        {{40, 40}, true},
        {{25, 40}, true},
        {{9.999f, 40}, false},
        {{40.001f, 40}, false},
        {{25, 19.99f}, false},
        {{25, 60.01f}, false},
        // Out of float range: nothing contains it.
        {{kInf, 40}, false},
        {{25, -kInf}, false},
        {{kNaN, 40}, false},
        {{25, kNaN}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    // By plain comparison 5 lies between 0 and infinity, so the first rectangle can only refuse
    // the point if its own values are checked for being finite too.
    for (const Rect& unbounded : {Rect(0, 0, kInf, kInf), Rect(-kInf, -kInf, kInf, kInf),
                                  Rect(kNaN, 0, 10, 10), Rect(0, 0, 10, kNaN)})
        EXPECT_FALSE(unbounded.containsPoint({5, 5}))
            << unbounded.origin.x << "," << unbounded.size.width;
}

struct OverlapCase {
    Rect other;
    bool overlaps;
};

TEST(RectTest, TouchingEdgesAndCornersIntersect) {
    Rect r(0, 0, 10, 10);
    const OverlapCase cases[] = {
        {Rect(10, 0, 5, 5), true},       // shares the right edge
        {Rect(0, 10, 5, 5), true},       // shares the top edge
        {Rect(10, 10, 5, 5), true},      // corner to corner
        {Rect(-5, -5, 5, 5), true},      // bottom-left corner
        {Rect(2, 2, 2, 2), true},        // inside
        {Rect(10.01f, 0, 5, 5), false},  // a gap to the right
        {Rect(0, -5.01f, 5, 5), false},  // a gap below
        // Not finite: never an overlap, whichever side it is on.
        {Rect(kNaN, 0, 5, 5), false},
        {Rect(0, 0, kNaN, 5), false},
        {Rect(kInf, kInf, 5, 5), false},
        {Rect(0, 0, kInf, kInf), false},
        {Rect(-kInf, -kInf, kInf, kInf), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersectsRect(c.other), c.overlaps)
            << c.other.origin.x << "," << c.other.origin.y;
        // Overlap must not depend on which rectangle is asked, so each row is also tried the other
        // way round.
        EXPECT_EQ(c.other.intersectsRect(r), c.overlaps);
    }
}

TEST_F(EngineTest, NodeDefaultsAndExactValues) {
    auto n = Node::create();
    EXPECT_EQ(n->getTag(), -1);
    EXPECT_EQ(n->getName(), "");
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getLocalZOrder(), 0);
    EXPECT_EQ(n->getGlobalZOrder(), 0.0f);
    // Both ends of the byte range have to come back unchanged, without being clamped or rounded on
    // the way.
    for (int code : {253, 254, 255, 0}) {
        n->setOpacity(code);
        EXPECT_EQ(n->getOpacity(), code);
    }
    // Scales are stored as given: the game tests them with ==.
    const float s = 0.46f * ((768.0f / 768.0f + 1024.0f / 1024.0f) * 0.5f);
    // EXPECT_EQ rather than EXPECT_FLOAT_EQ is deliberate here: a value that went through a matrix
    // or a percentage and back could differ in its last bit and fail.
    n->setScale(s);
    EXPECT_EQ(n->getScale(), s);
    EXPECT_EQ(n->getScaleY(), s);
    n->setScaleY(1.0f - 50.0f / 2048.0f);
    EXPECT_EQ(n->getScaleY(), 1.0f - 50.0f / 2048.0f);
    // setScaleY leaves the x scale that setScale had given both axes.
    EXPECT_EQ(n->getScaleX(), s);
}

TEST_F(EngineTest, BoundingBoxIsImageTimesScaleAroundAnchor) {
    auto s = Sprite::create("a.png");  // 40 × 20
    s->setPosition(100, 200);
    s->setScale(0.5f);
    Rect box = s->getBoundingBox();
    // Half scale makes the 40 × 20 image 20 × 10, and the centre anchor puts half of that on each
    // side of the position: 100 - 10 = 90 and 200 - 5 = 195.
    EXPECT_FLOAT_EQ(box.origin.x, 90);
    EXPECT_FLOAT_EQ(box.origin.y, 195);
    EXPECT_FLOAT_EQ(box.size.width, 20);
    EXPECT_FLOAT_EQ(box.size.height, 10);
    s->setAnchorPoint({0, 1});
    box = s->getBoundingBox();
    // With the anchor at the top left, the box starts at x 100 and hangs down from y 200, so its
    // bottom is 200 - 10 = 190.
    EXPECT_FLOAT_EQ(box.origin.x, 100);
    EXPECT_FLOAT_EQ(box.origin.y, 190);
    // A quarter turn swaps the box's sides.
    s->setAnchorPoint({0.5f, 0.5f});
    s->setRotation(90);
    box = s->getBoundingBox();
    // A tolerance is needed because the sine and cosine of 90 degrees are not exact in floats.
    EXPECT_NEAR(box.size.width, 10, 1e-4);
    EXPECT_NEAR(box.size.height, 20, 1e-4);
    EXPECT_NEAR(box.getMidX(), 100, 1e-4);
}

TEST_F(EngineTest, RotationIsClockwise) {
    auto parent = Node::create();
    auto* child = parent->addChild(Node::create());
    parent->setRotation(90);
    // The child has no transform of its own, so the result shows the parent's rotation alone.
    Vec2 p = child->convertToWorldSpace({10, 0});
    // +x turned clockwise on a y-up canvas points down.
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, -10, 1e-4);
}

TEST_F(EngineTest, LayerAnchoredAtBottomCentreKeepsBottomEdgeWhenSqueezed) {
    Layer* layer = runLayerScene();
    EXPECT_EQ(layer->getContentSize(), (Size{768, 1024}));
    layer->setAnchorPoint({0.5f, 0});
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), (Vec2{0, 0}));  // anchor moves nothing
    // sy is about 0.951, which puts the layer's top edge at 1024 - 50 = 974 while the bottom stays
    // at 0.
    const float sy = 1.0f - 100.0f / 2048.0f;
    layer->setScaleY(sy);
    Vec2 bottomLeft = layer->convertToWorldSpace({0, 0});
    Vec2 topRight = layer->convertToWorldSpace({768, 1024});
    EXPECT_FLOAT_EQ(bottomLeft.y, 0);
    EXPECT_FLOAT_EQ(bottomLeft.x, 0);
    EXPECT_FLOAT_EQ(topRight.y, 1024 * sy);
    EXPECT_FLOAT_EQ(topRight.x, 768);
    // A touch converted into the layer lands where the layer shows it.
    Vec2 local = layer->convertToNodeSpace({384, 500});
    EXPECT_FLOAT_EQ(local.x, 384);
    // The inverse divides by the scale: world y 500 is about 525.7 inside the squeezed layer.
    EXPECT_NEAR(local.y, 500 / sy, 1e-3);
    EXPECT_EQ(layer->getBoundingBox().origin.y, 0);
}

TEST_F(EngineTest, ZeroScaleNodeSpaceContainsNothing) {
    auto n = Sprite::create("a.png");
    n->setPosition(50, 50);
    n->setScale(0);
    // A scale of 0 has no inverse. Whatever point comes back must lie outside the image, and (0,
    // 0) would not do, since a rectangle contains its own corners.
    Vec2 local = n->convertToNodeSpace({50, 50});
    EXPECT_FALSE(Rect(0, 0, 40, 20).containsPoint(local));
}

TEST_F(EngineTest, DrawingOrderFollowsLocalZArrivalAndGlobalZ) {
    auto root = Node::create();
    // Names the node before handing over its ownership; the pointer that addChild returns is what
    // the test keeps.
    auto named = [&](Node* parent, const char* name, int z) {
        auto n = Node::create();
        n->setName(name);
        return parent->addChild(std::move(n), z);
    };
    Node* a = named(root.get(), "a", 0);
    named(root.get(), "b", -1);
    Node* c = named(root.get(), "c", 0);
    named(root.get(), "d", 2);
    named(a, "a1", 1);
    named(a, "a0", -5);
    // Nodes are joined in the order they would be drawn, first to last; the flag says whether
    // hidden nodes are listed too.
    auto names = [&](bool hidden) {
        std::string s;
        for (Node* n : collectDrawingOrder(root.get(), hidden)) s += n->getName() + " ";
        return s;
    };
    root->setName("root");
    // Children of negative z come before their parent and the others after it, level by level: b
    // (-1) precedes root, and a0 (-5) and a1 (1) enclose a. Equal z keeps the order of arrival, so
    // a precedes c.
    EXPECT_EQ(names(true), "b root a0 a a1 c d ");
    // Setting a z again moves the node behind its new equals.
    a->setLocalZOrder(0);
    EXPECT_EQ(names(true), "b root c a0 a a1 d ");
    // Global z lifts a node above everything of lower global z, stably.
    c->setGlobalZOrder(10);
    EXPECT_EQ(names(true), "b root a0 a a1 d c ");
    a->setVisible(false);
    // Hiding a drops its children a0 and a1 from the list as well, though they are not hidden
    // themselves.
    EXPECT_EQ(names(false), "b root d c ");
    EXPECT_EQ(names(true), "b root a0 a a1 d c ");
}

TEST_F(EngineTest, ChildLookupAndRemoval) {
    auto root = Node::create();
    // The arguments after the node are its local z, 3, and its tag, 42.
    auto* s = root->addChild(Sprite::create("a.png"), 3, 42);
    s->setName("trayPiece[3]");
    EXPECT_EQ(root->getChildByName("trayPiece[3]"), s);
    EXPECT_EQ(root->getChildByTag(42), s);
    EXPECT_EQ(s->getParent(), root.get());
    s->removeFromParent();
    // The parent lets go of the child at once, but the node itself lives on until the frame ends,
    // so s must not be used after the frames(1) below.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildByName("trayPiece[3]"), nullptr);
    frames(1);  // the removed node is destroyed at the end of the frame
}

}  // namespace
