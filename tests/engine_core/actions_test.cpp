/*
 * Drives a scene frame by frame with chosen time steps and checks what actions do to their nodes:
 * easing curves, timing, sequencing, and stopping or removal in mid-run. The fixture starts a
 * scene with one layer; a test adds sprites to it, hands actions over with runAction, advances
 * with frames or framesUntil and reads the node back. Running an action changes nothing by itself,
 * since time passes only in the director's loop. The frame counts and time steps are therefore
 * part of each expectation, and one frame more or less can change the result.
 */
#include "engine/core/actions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/layer.h"
#include "engine/core/sprite.h"
#include "tests/engine_core/engine_core_test_support.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::kFrame;

namespace {

struct EaseCase {
    const char* name;
    float (*fn)(float);
    float t;
    float expected;
};

// Fixes the second argument so that the curve fits the one-argument function pointer in EaseCase.
// The eased actions below are created with the same 0.3.
float elastic03(float t) {
    return easing::elasticInOut(t, 0.3f);
}

TEST(EasingTest, StandardCurveValues) {
    // Values below 0 and above 1 belong to these curves and must not be clamped. With the usual
    // back constant 1.70158, backIn(0.25) is 0.0625 * (2.70158 * 0.25 - 1.70158) = -0.064137.
    const EaseCase cases[] = {
        {"backIn", easing::backIn, 0.25f, -0.064137f},
        {"backIn", easing::backIn, 0.5f, -0.087698f},
        {"backIn", easing::backIn, 0.75f, 0.182590f},
        {"backOut", easing::backOut, 0.25f, 0.817410f},
        {"backOut", easing::backOut, 0.5f, 1.087697f},
        {"backOut", easing::backOut, 0.75f, 1.064137f},
        {"backInOut", easing::backInOut, 0.25f, -0.099682f},
        {"backInOut", easing::backInOut, 0.5f, 0.5f},
        {"backInOut", easing::backInOut, 0.75f, 1.099682f},
        {"elasticInOut", elastic03, 0.1f, -0.000977f},
        {"elasticInOut", elastic03, 0.25f, -0.007813f},
        {"elasticInOut", elastic03, 0.35f, 0.0625f},
        {"elasticInOut", elastic03, 0.45f, -0.125f},
        {"elasticInOut", elastic03, 0.5f, 0.5f},
        {"elasticInOut", elastic03, 0.6f, 1.0625f},
        {"elasticInOut", elastic03, 0.75f, 1.007812f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.expected, 2e-5) << c.name << " " << c.t;
    // The ends are exact, so eased actions end exactly on their values.
    for (auto fn : {easing::backIn, easing::backOut, easing::backInOut, elastic03}) {
        EXPECT_EQ(fn(0.0f), 0.0f);
        EXPECT_EQ(fn(1.0f), 1.0f);
    }
}

class ActionsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer_ = runLayerScene();
        frames(1);  // the first frame after start has dt 0
    }
    // Frames until `fired` becomes true (at most `limit`), counting from 1.
    int framesUntil(const bool& fired, float dt = kFrame, int limit = 1000) {
        // A callback run inside mainLoop sets the flag, so a call made in the first frame returns
        // 1. The limit turns a call that never comes into -1 and a failed comparison, not an
        // endless loop.
        for (int i = 1; i <= limit; ++i) {
            director_->mainLoop(dt);
            if (fired) return i;
        }
        return -1;
    }
    Layer* layer_ = nullptr;
};

TEST_F(ActionsTest, ZeroDelayCallRunsInTheNextUpdateNeverInsideRunAction) {
    int calls = 0;
    // Even with a delay of 0 the callback waits for the next frame, so code that follows runAction
    // can finish its setup first.
    layer_->runAction(Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++calls; })));
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(3);
    EXPECT_EQ(calls, 1);
    // A finished sequence is taken off its node, so it neither fires again nor counts as running.
    EXPECT_EQ(layer_->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, DelayedCallFiresOnFirstFrameAtOrPastItsDelay) {
    struct Case {
        float delay;
        int frame;
    };
    // Each delay is a whole number of 1/60 s frames, for example 0.3 s = 18 frames. Rounding in
    // the summed frame times must not push a call one frame late.
    for (Case c : {Case{0.1f, 6}, Case{0.05f, 3}, Case{0.3f, 18}, Case{0.5f, 30}, Case{1.0f, 60},
                   Case{2.0f, 120}}) {
        bool fired = false;
        layer_->runAction(
            Sequence::create(DelayTime::create(c.delay), CallFunc::create([&] { fired = true; })));
        EXPECT_EQ(framesUntil(fired), c.frame) << "delay " << c.delay;
    }
}

TEST_F(ActionsTest, SequenceCarriesLeftOverTimeAndRunsInstantsInTheSameStep) {
    std::vector<std::pair<char, uint64_t>> log;
    // Records the mark together with the frame it ran in, so the log shows both order and timing.
    auto mark = [&](char c) {
        return CallFunc::create([&log, c, this] {
            log.push_back({c, director_->getFrameCount()});
        });
    };
    uint64_t start = director_->getFrameCount();
    layer_->runAction(Sequence::create(DelayTime::create(0.05f), mark('A'),
                                       DelayTime::create(0.05f), mark('B'), mark('C')));
    frames(5, 0.04f);
    // 0.08 s at frame 2 (0.03 left over), 0.03 + 0.04 ≥ 0.05 at frame 3.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], (std::pair<char, uint64_t>{'A', start + 2}));
    // Without the carried 0.03 s the second delay would need two more frames, 0.04 + 0.04, and B
    // would come at start + 4. C shares B's frame because instant actions take no time.
    EXPECT_EQ(log[1], (std::pair<char, uint64_t>{'B', start + 3}));
    EXPECT_EQ(log[2], (std::pair<char, uint64_t>{'C', start + 3}));

    float seen = 0;
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->runAction(Sequence::create(ScaleTo::create(0.1f, 2.0f),
                                  CallFunc::create([&] { seen = s->getScale(); })));
    frames(6);
    // The callback must already see the final scale, so the interval action writes its end value
    // before the sequence moves on within that step.
    EXPECT_EQ(seen, 2.0f);
}

TEST_F(ActionsTest, MovesAreRelativeToWhereTheNodeIsNow) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->runAction(MoveBy::create(1.0f, {100, 0}));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(s->getPositionX(), 50);
    s->setPosition(0, 7);  // repositioned mid-move: the rest goes on from here
    // Two frames are left and a third is run to show that the move stops when its time is up. The
    // remaining 50 is added to the new x of 0, and y stays 7 because the move has no y part.
    frames(3, 0.25f);
    EXPECT_FLOAT_EQ(s->getPositionX(), 50);
    EXPECT_FLOAT_EQ(s->getPositionY(), 7);

    auto* t = layer_->addChild(Sprite::create("a.png"));
    t->runAction(MoveTo::create(1.0f, {200, 0}));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(t->getPositionX(), 100);
    t->setPosition(10, 5);
    frames(3, 0.25f);
    // MoveTo also works by steps: the distance is fixed at the start as 200, half of it is still
    // to go, and 10 + 100 = 110. It reaches its target only when nothing else moves the node
    // meanwhile.
    EXPECT_FLOAT_EQ(t->getPositionX(), 110);
    EXPECT_FLOAT_EQ(t->getPositionY(), 5);
}

TEST_F(ActionsTest, IntervalActionsEndExactlyOnTheirValues) {
    // Both ratios are 1, so s is exactly 1 and the sprite goes to 1.2 before it settles on 1.
    const float s = (768.0f / 768.0f + 1024.0f / 1024.0f) * 0.5f;
    auto* a = layer_->addChild(Sprite::create("a.png"));
    a->setScale(0.3f);
    a->runAction(ScaleTo::create(0.8f, 1.0f));
    auto* b = layer_->addChild(Sprite::create("a.png"));
    b->setScale(0);
    b->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(1.0f, 1.2f * s)),
                                  ScaleTo::create(0.1f, s)));
    auto* c = layer_->addChild(Sprite::create("a.png"));
    c->runAction(ScaleTo::create(0.7f, 0.37f, 0.91f));
    auto* d = layer_->addChild(Sprite::create("a.png"));
    d->setOpacity(0);
    d->runAction(FadeTo::create(0.3f, 254));
    auto* e = layer_->addChild(Sprite::create("a.png"));
    e->setPosition(3.3f, 1.1f);
    e->runAction(EaseBackOut::create(MoveTo::create(1.0f, {396, 476.85f})));
    auto* f = layer_->addChild(Sprite::create("a.png"));
    f->runAction(RotateTo::create(0.2f, -5));
    auto* g = layer_->addChild(Sprite::create("a.png"));
    g->runAction(EaseElasticInOut::create(ScaleTo::create(0.9f, 0.6f), 0.3f));
    // 90 frames are 1.5 s, longer than the longest action here, which is b's sequence at 1.1 s.
    frames(90);
    // The comparisons are exact on purpose. Adding up many small float steps would end close to
    // these values but not reliably on them.
    EXPECT_EQ(a->getScale(), 1.0f);
    EXPECT_EQ(b->getScale(), s);
    EXPECT_EQ(c->getScaleX(), 0.37f);
    EXPECT_EQ(c->getScaleY(), 0.91f);
    EXPECT_EQ(d->getOpacity(), 254);
    EXPECT_EQ(e->getPosition(), (Vec2{396, 476.85f}));
    EXPECT_EQ(f->getRotation(), -5.0f);
    EXPECT_EQ(g->getScale(), 0.6f);
}

TEST_F(ActionsTest, BackOutAndElasticEasingOvershootTheEndOnTheWay) {
    // The curves pass 1 before they settle on it; the eased action must show
    // that overshoot, not stop at its end value early.
    struct Case {
        const char* name;
        // A factory and not a finished action, because runAction takes ownership and each case
        // needs a new one.
        std::function<std::unique_ptr<Action>()> make;
        std::function<float(const Node*)> read;
        float end;
    };
    const Case cases[] = {
        {"back-out move",
         [] {
             return EaseBackOut::create(MoveTo::create(1.0f, {100, 0}));
         },
         [](const Node* n) { return n->getPositionX(); }, 100},
        {"back-out scale", [] { return EaseBackOut::create(ScaleTo::create(1.0f, 2.0f)); },
         [](const Node* n) { return n->getScale(); }, 2},
        {"back-out rotate", [] { return EaseBackOut::create(RotateTo::create(1.0f, 90)); },
         [](const Node* n) { return n->getRotation(); }, 90},
        {"elastic scale",
         [] { return EaseElasticInOut::create(ScaleTo::create(1.0f, 2.0f), 0.3f); },
         [](const Node* n) { return n->getScale(); }, 2},
    };
    for (const Case& c : cases) {
        auto* node = layer_->addChild(Sprite::create("a.png"));
        // The scale cases start from 1, so they cover a distance of 1. The elastic curve reaches
        // 1.0625 at 0.6, which gives a scale of 2.0625, just above the 2.04 required below.
        node->setScale(1);
        node->runAction(c.make());
        float highest = -1000;
        // 59 frames stop one short of the full second, so the highest value comes from the way
        // there; the 60th frame then has to land on the end value.
        for (int i = 0; i < 59; ++i) {
            frames(1);
            highest = std::max(highest, c.read(node));
        }
        EXPECT_GT(highest, c.end * 1.02f) << c.name;
        frames(1);
        EXPECT_EQ(c.read(node), c.end) << c.name;
    }
    // The peak of back out: 1 + 0.1 of the way, near 60 % of the time.
    auto* node = layer_->addChild(Sprite::create("a.png"));
    node->runAction(EaseBackOut::create(MoveTo::create(1.0f, {100, 0})));
    // 36 frames are 0.6 s of 1 s, where the curve is about 1.0994, so x is near 109.9.
    frames(36);
    EXPECT_NEAR(node->getPositionX(), 100 * easing::backOut(0.6f), 0.01f);
}

TEST_F(ActionsTest, RotateToTakesTheShortWayRound) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->setRotation(170);
    // The plain difference is -340 degrees, but the short way is +20, so half the time adds 10 to
    // 170. Following the plain difference would give 0 here.
    s->runAction(RotateTo::create(1.0f, -170));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(s->getRotation(), 180);  // through 180, not through 0
}

TEST_F(ActionsTest, RepeatForeverPulsesAndSpawnLastsAsLongAsTheLongest) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.9f, 0.9f), ScaleTo::create(0.9f, 1.3f))));
    float lo = 10, hi = 0;
    // 600 frames are 10 s, more than five rounds of 1.8 s. Between 0.9 and 1.3 the scale changes
    // by about 0.0074 a frame, so the tolerance of 0.01 allows for a frame that just misses the
    // extreme.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        lo = std::min(lo, s->getScale());
        hi = std::max(hi, s->getScale());
    }
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(lo, 0.9f, 0.01f);
    EXPECT_NEAR(hi, 1.3f, 0.01f);

    bool fired = false;
    layer_->runAction(
        Sequence::create(Spawn::create(DelayTime::create(0.1f), DelayTime::create(0.3f)),
                         CallFunc::create([&] { fired = true; })));
    // The call waits for the 0.3 s branch, 18 frames; ending with the shorter branch would give 6.
    EXPECT_EQ(framesUntil(fired), 18);
}

TEST_F(ActionsTest, StoppingActionsLeavesNodesWhereTheyAre) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    s->runAction(MoveBy::create(1.0f, {100, 0}));
    frames(2, 0.25f);
    s->stopAllActions();
    // Another full second passes, enough to finish the move if it were still running.
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(s->getPositionX(), 50);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbacksMayStopOrRemoveTheirOwnNode) {
    int after = 0;
    auto* s = layer_->addChild(Sprite::create("a.png"));
    // The first callback stops the very sequence that is running it. The second callback would be
    // due in the same step and must not run.
    s->runAction(Sequence::create(CallFunc::create([s] { s->stopAllActions(); }),
                                  CallFunc::create([&] { ++after; })));
    auto* t = layer_->addChild(Sprite::create("a.png"));
    // Here the node leaves the tree while its own action is running, so the update must not touch
    // the node or go on with the sequence afterwards.
    t->runAction(Sequence::create(CallFunc::create([t] { t->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; })));
    // A second action on the same node, which has to go with it when the sequence before it
    // removes the node.
    t->runAction(MoveBy::create(1.0f, {10, 0}));
    auto* u = layer_->addChild(Sprite::create("a.png"));
    // The delay ends at frame 6 of the 10, so this removal happens in a later frame than the other
    // two callbacks.
    u->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    frames(10);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(layer_->getChildrenCount(), 1u);  // only s is left
}

TEST_F(ActionsTest, ActionsWaitUntilTheirNodeIsInTheRunningScene) {
    auto loose = Sprite::create("a.png");
    loose->runAction(MoveBy::create(0.1f, {10, 0}));
    // These frames must not count for the action: had its 0.1 s been used up here, x would already
    // be 10.
    frames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    // The layer takes ownership and loose is empty afterwards, so the test goes on with the
    // returned pointer.
    auto* placed = layer_->addChild(std::move(loose));
    frames(10);
    EXPECT_EQ(placed->getPositionX(), 10);
}

TEST_F(ActionsTest, FrameAnimationSwapsTheImage) {
    auto* s = layer_->addChild(Sprite::create("a.png"));
    // The three images have widths 11, 12 and 13, so the content width tells which one is showing.
    s->runAction(Animate::create(Animation{{"frame1.png", "frame2.png", "frame3.png"}, 0.1f}));
    std::vector<float> widths;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        widths.push_back(s->getContentSize().width);
    }
    EXPECT_EQ(widths[0], 11);
    EXPECT_EQ(widths[4], 11);
    EXPECT_EQ(widths[5], 12);  // 0.1 s passed at the sixth frame
    EXPECT_EQ(widths[11], 13);
    // The animation lasts 0.3 s, 18 frames, and the sprite keeps the last picture after that.
    EXPECT_EQ(widths[19], 13);
    EXPECT_EQ(s->getImageFile(), "frame3.png");
}

TEST_F(ActionsTest, EasedFrameAnimationFollowsTheEasedClock) {
    // Three frames of 0.5 s under back-in easing: the curve lags behind the
    // clock, so the pictures come later than they would unwrapped.
    auto* s = layer_->addChild(Sprite::create("a.png"));
    // The easing covers all 1.5 s. At frame 81 the time is 0.9 of the way, the eased clock stands
    // at about 0.59 * 1.5 = 0.89 s, and that is the second picture; unwrapped, 1.35 s would show
    // the third. At frame 45 the eased clock is negative and must still select the first picture.
    s->runAction(EaseBackIn::create(
        Animate::create(Animation{{"frame1.png", "frame2.png", "frame3.png"}, 0.5f})));
    struct Checkpoint {
        int frame;  // frames since the action was run, 1/60 s each
        float width;
    };
    // backIn(0.5) < 0: still the first picture; backIn(0.9) = 0.59: the
    // second; the end shows the last.
    const Checkpoint checkpoints[] = {{45, 11}, {81, 12}, {90, 13}, {120, 13}};
    int ran = 0;
    for (const Checkpoint& c : checkpoints) {
        // Checkpoints count from the start of the action, so just the difference is run each time:
        // 45, 36, 9 and 30 frames.
        frames(c.frame - ran);
        ran = c.frame;
        EXPECT_EQ(s->getContentSize().width, c.width) << "after " << c.frame << " frames";
    }
}

TEST_F(ActionsTest, ClonesRunIndependently) {
    auto shape = Sequence::create(MoveBy::create(0.5f, {10, 0}), Hide::create());
    auto* a = layer_->addChild(Sprite::create("a.png"));
    auto* b = layer_->addChild(Sprite::create("a.png"));
    // The clone has to be made before the original is moved into runAction on the next line, which
    // leaves shape empty.
    b->runAction(shape->clone());
    a->runAction(std::move(shape));
    frames(40);
    // Both nodes must cover the full distance and be hidden, which would fail if the two sequences
    // shared their elapsed time or their target.
    EXPECT_EQ(a->getPositionX(), 10);
    EXPECT_EQ(b->getPositionX(), 10);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

}  // namespace
