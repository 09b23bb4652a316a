/*
 * Checks which listeners hear a touch or key release, and in what order. Tests attach listeners to
 * nodes of a running scene and queue input at the director; running a frame then delivers it, and
 * the callbacks write short entries to a log that is compared as a whole. The entries thus prove
 * order and silence at once: a listener that should hear nothing must leave no trace. Touches are
 * queued in view coordinates, so design points are converted first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/button.h"
#include "engine/core/events.h"
#include "engine/core/layer.h"
#include "engine/core/sprite.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runLayerScene();
        // A frame passes before any touch is queued, so the tests start from a scene that has
        // already been through the main loop.
        frames(1);
    }
    // A listener on `node` that logs "<name>:<phase><id>" and claims as told.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim,
                                       bool swallow = false) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name and claim are captured by copy because the callbacks run long after listen() has
        // returned.
        l->onTouchBegan = [=, this](Touch* t, Event*) {
            log_ += name + ":b" + std::to_string(t->getId()) + " ";
            return claim;
        };
        l->onTouchMoved = [=, this](Touch* t, Event*) {
            log_ += name + ":m" + std::to_string(t->getId()) + " ";
        };
        l->onTouchEnded = [=, this](Touch* t, Event*) {
            log_ += name + ":e" + std::to_string(t->getId()) + " ";
        };
        // The dispatcher takes the listener over; the pointer returned to the caller does not own
        // it.
        return node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l),
                                                                                  node);
    }
    // Design point → view point of the 1536 × 2048 test frame.
    static Vec2 view(float x, float y) { return {x * 2, (1024 - y) * 2}; }
    // Queues one touch event and runs the frame that delivers it. View y grows downwards, so the
    // default design point (100, 100) is queued as (200, 1848).
    void touch(int id, TouchPhase phase, float x = 100, float y = 100) {
        director_->queueTouch(id, phase, view(x, y));
        frames(1);
    }
    Layer* layer_ = nullptr;
    std::string log_;
};

// The z values are mixed against the order of adding, so the expected order can only come from z.
// high hears the start, declines it and gets neither move nor end; mid and low both claim, as
// neither swallows.
TEST_F(InputTest, TopmostFirstAndOnlyClaimersGetMovesAndUps) {
    auto* low = layer_->addChild(Node::create(), 0);
    auto* high = layer_->addChild(Node::create(), 5);
    auto* mid = layer_->addChild(Node::create(), 1);
    listen(low, "low", true);
    listen(high, "high", false);
    listen(mid, "mid", true);
    touch(0, TouchPhase::BEGAN);
    touch(0, TouchPhase::MOVED);
    touch(0, TouchPhase::ENDED);
    EXPECT_EQ(log_, "high:b0 mid:b0 low:b0 mid:m0 low:m0 mid:e0 low:e0 ");
}

// board has the far higher local z, 100 against 0, yet popup is asked first because global z is
// compared before local z.
TEST_F(InputTest, GlobalZDecidesWhoIsOnTop) {
    auto* popup = layer_->addChild(Node::create(), 0);
    auto* board = layer_->addChild(Node::create(), 100);
    popup->setGlobalZOrder(10);
    listen(board, "board", false);
    listen(popup, "popup", false);
    touch(0, TouchPhase::BEGAN);
    EXPECT_EQ(log_, "popup:b0 board:b0 ");
}

TEST_F(InputTest, SwallowingClaimStopsTheTouchGoingDown) {
    auto* low = layer_->addChild(Node::create(), 0);
    auto* high = layer_->addChild(Node::create(), 1);
    listen(low, "low", true);
    listen(high, "high", true, /*swallow=*/true);
    touch(0, TouchPhase::BEGAN);
    touch(0, TouchPhase::ENDED);
    // low is missing from the log altogether: a swallowed start never reaches it, so it has no
    // claim and gets no end either.
    EXPECT_EQ(log_, "high:b0 high:e0 ");
    // A swallowing listener that does not claim lets the touch through.
    log_.clear();
    auto* top = layer_->addChild(Node::create(), 2);
    listen(top, "top", false, true);
    touch(1, TouchPhase::BEGAN);
    // top declines and so passes the touch on; high claims and swallows it, which again keeps it
    // from low.
    EXPECT_EQ(log_, "top:b1 high:b1 ");
}

// Two fingers overlap in time, and just one of them is claimed.
TEST_F(InputTest, FingersAreTrackedApartAndTouchesGetDesignCoordinates) {
    std::vector<Vec2> seen;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        return t->getId() == 1;  // claims only finger 1
    };
    l->onTouchEnded = [&](Touch* t, Event*) { log_ += "e" + std::to_string(t->getId()) + " "; };
    layer_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l), layer_);
    // The four events are queued together and delivered in order within a single frame. Design
    // (10, 20) travels as view (20, 2008) and has to come back as (10, 20).
    director_->queueTouch(0, TouchPhase::BEGAN, view(10, 20));
    director_->queueTouch(1, TouchPhase::BEGAN, view(700, 1000));
    director_->queueTouch(0, TouchPhase::ENDED, view(10, 20));
    director_->queueTouch(1, TouchPhase::ENDED, view(700, 1000));
    frames(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Vec2{10, 20}));
    EXPECT_EQ(seen[1], (Vec2{700, 1000}));
    // Both fingers were offered to the listener, but only the claimed one reports its end.
    EXPECT_EQ(log_, "e1 ");
}

// Being in the running scene is what counts for a listener, not being visible.
TEST_F(InputTest, HiddenNodesReceiveAndNodesOutsideTheSceneDoNot) {
    auto* hidden = layer_->addChild(Node::create());
    hidden->setVisible(false);
    listen(hidden, "hidden", false);
    // loose keeps its node alive without a parent, so its silence comes from being outside the
    // scene and not from being destroyed.
    auto loose = Node::create();
    listen(loose.get(), "loose", false);
    auto* removed = layer_->addChild(Node::create());
    listen(removed, "removed", false);
    removed->removeFromParent();
    touch(0, TouchPhase::BEGAN);
    EXPECT_EQ(log_, "hidden:b0 ");
}

// a is on top, so its handler runs first and takes both nodes out while the touch is still being
// handed round. b must then hear nothing, although it was in the scene when the dispatch began,
// and the later ENDED has to cope with a claimer that is gone.
TEST_F(InputTest, HandlersMayRemoveNodesDuringDispatch) {
    auto* a = layer_->addChild(Node::create(), 2);
    auto* b = layer_->addChild(Node::create(), 1);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        log_ += "a ";
        a->removeFromParent();
        b->removeFromParent();
        return true;
    };
    a->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l), a);
    listen(b, "b", true);
    touch(0, TouchPhase::BEGAN);
    touch(0, TouchPhase::ENDED);
    EXPECT_EQ(log_, "a ");
    EXPECT_EQ(layer_->getChildrenCount(), 0u);
}

TEST_F(InputTest, EveryKeyboardListenerGetsEveryRelease) {
    std::vector<KeyCode> got;
    // The cast gives both entries of the list the same type, without which the loop could not
    // deduce one.
    for (Node* n : {static_cast<Node*>(layer_), layer_->addChild(Node::create())}) {
        auto k = EventListenerKeyboard::create();
        k->onKeyReleased = [&](KeyCode c, Event*) { got.push_back(c); };
        n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(k), n);
    }
    director_->queueKeyRelease(KeyCode::BACK);
    director_->queueKeyRelease(static_cast<KeyCode>(4242));
    frames(1);
    // Key releases are neither claimed nor swallowed. Each key goes to both listeners before the
    // next key is handled, and a code made from a bare number passes through unchanged.
    EXPECT_EQ(got, (std::vector<KeyCode>{KeyCode::BACK, KeyCode::BACK, static_cast<KeyCode>(4242),
                                         static_cast<KeyCode>(4242)}));
}

TEST_F(InputTest, ButtonHitTestsItsBoxAndSwallows) {
    // The layer claims whatever reaches it, so its log shows which touches got past the button.
    listen(layer_, "layer", true);
    auto* b = layer_->addChild(Button::create("a.png", "b.png"));  // 40 × 20
    b->setPosition(200, 300);                                      // box x 180..220, y 290..310
    std::vector<TouchEventType> events;
    b->addTouchEventListener([&](Button* who, TouchEventType t) {
        EXPECT_EQ(who, b);
        events.push_back(t);
    });
    touch(0, TouchPhase::BEGAN, 220, 310);  // the corner is inside
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_EQ(b->getCurrentImage(), "b.png");
    touch(0, TouchPhase::ENDED, 220, 310);
    EXPECT_EQ(log_, "");                    // swallowed
    // One unit to the right of the box edge at 220 is enough to miss the button.
    touch(1, TouchPhase::BEGAN, 221, 300);  // outside: reaches the layer
    touch(1, TouchPhase::ENDED, 221, 300);
    EXPECT_EQ(log_, "layer:b1 layer:e1 ");
    // A hidden button does not react, unlike a plain listener on a hidden node: the third touch
    // adds no event.
    b->setVisible(false);
    touch(2, TouchPhase::BEGAN, 200, 300);
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::ENDED}));
    EXPECT_EQ(b->getCurrentImage(), "a.png");
}

}  // namespace
