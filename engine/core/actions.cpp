/*
 * Changes a node over time and passes unused time from one action to the next. An action reads its
 * start values in start and is then stepped with each dt; step returns the time left over once it
 * is done, or -1 while it runs. Interval actions turn elapsed time into a progress for update,
 * while composites loop over their parts on the returned time. Calling start again resets an
 * action, which the repeats depend on.
 */
#include "engine/core/actions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/node.h"
#include "engine/core/sprite.h"

namespace engine {

// --- base ---------------------------------------------------------------------

void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

// The manager marks only the outermost action, so a part has to look up through its holders: a
// call inside a sequence inside a repeat finds the mark on the repeat.
bool Action::isCancelled() const {
    for (const Action* a = this; a; a = a->parent_)
        if (a->cancelled_) return true;
    return false;
}

// The end of an interval action is t == 1 exactly: step() passes 1.0f when
// the time is up and every easing curve pins its end to 1.0f. A value past 1
// before that is an easing overshoot (back out, elastic) and is applied as
// it is, so the update functions below test for 1 with == on purpose.
void ActionInterval::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// With a duration of 0.5, 0.48 elapsed and a dt of 0.03, the end value is applied and 0.01 is
// returned. A duration of 0 ends on the first step with the whole dt left, before the division
// below.
double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        // The end value is applied with t exactly 1, never with a quotient
        // that rounds to just below it.
        update(1.0f);
        done_ = true;
        return elapsed_ - duration_;
    }
    update(static_cast<float>(elapsed_ / duration_));
    return -1;
}

double ActionInstant::step(double dt) {
    if (done_) return dt;
    // Set before execute() because the callback may remove this very action; the manager then
    // finds it done and does not call stop().
    done_ = true;
    execute();
    return dt;
}

// --- moves --------------------------------------------------------------------

std::unique_ptr<MoveTo> MoveTo::create(float duration, Vec2 to) {
    return std::unique_ptr<MoveTo>(new MoveTo(duration, to));
}
std::unique_ptr<Action> MoveTo::clone() const {
    return create(duration_, to_);
}

void MoveTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getPosition();
    delta_ = to_ - start_;
    lastSet_ = start_;
    shift_ = {0, 0};
}

void MoveTo::update(float t) {
    // Whatever moved the node since our last step is kept as a shift on top
    // of the path, so the node finishes the rest of the move from where it
    // was put. Unshifted, the path ends exactly on its end point.
    Vec2 now = target_->getPosition();
    // A move from x 0 to 100 that has set 50 and then finds the node at 70 gains a shift of 20 and
    // ends at 120.
    if (now != lastSet_) shift_ += now - lastSet_;
    // MoveTo lands on to_ itself to avoid the rounding of start_ + delta_; in a MoveBy to_ holds
    // the offset, so its end has to be the sum.
    Vec2 onPath = t == 1.0f ? (isBy_ ? start_ + delta_ : to_) : start_ + delta_ * t;
    Vec2 p = (shift_.x == 0 && shift_.y == 0) ? onPath : onPath + shift_;
    target_->setPosition(p);
    lastSet_ = p;
}

std::unique_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return std::unique_ptr<MoveBy>(new MoveBy(duration, delta));
}
std::unique_ptr<Action> MoveBy::clone() const {
    return create(duration_, to_);
}

void MoveBy::start(Node* target) {
    MoveTo::start(target);
    // MoveTo::start has treated to_ as a point and subtracted the node's position from it; here
    // to_ is the offset itself, so delta_ is replaced.
    delta_ = to_;
}

// --- scale, rotate, fade --------------------------------------------------------

std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::unique_ptr<ScaleTo>(new ScaleTo(duration, scale, scale));
}
std::unique_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::unique_ptr<ScaleTo>(new ScaleTo(duration, sx, sy));
}
std::unique_ptr<Action> ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
void ScaleTo::start(Node* target) {
    ActionInterval::start(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (t == 1.0f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

std::unique_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::unique_ptr<RotateTo>(new RotateTo(duration, degrees));
}
std::unique_ptr<Action> RotateTo::clone() const {
    return create(duration_, to_);
}
void RotateTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getRotation();
    // fmod leaves a difference between -360 and 360, which the two lines below fold to at most
    // half a turn: from 350 to 10, -340 becomes 20; from 10 to 350, 340 becomes -20.
    float diff = std::fmod(to_ - start_, 360.0f);
    if (diff > 180.0f) diff -= 360.0f;
    if (diff < -180.0f) diff += 360.0f;
    delta_ = diff;
}
void RotateTo::update(float t) {
    if (t == 1.0f) {
        // Land on the asked angle itself when the turn ends on it (the usual
        // case), rather than on start + delta with its rounding.
        float end = start_ + delta_;
        // The turn from 10 to 350 ends at -10, the same direction under another number, and stays
        // there. A gap under 0.001 counts as rounding and gives to_.
        target_->setRotation(std::fabs(end - to_) < 1e-3f ? to_ : end);
        return;
    }
    target_->setRotation(start_ + delta_ * t);
}

std::unique_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::unique_ptr<RotateBy>(new RotateBy(duration, degrees));
}
std::unique_ptr<Action> RotateBy::clone() const {
    return create(duration_, delta_);
}
void RotateBy::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getRotation();
}
void RotateBy::update(float t) {
    target_->setRotation(start_ + delta_ * t);
}

std::unique_ptr<FadeTo> FadeTo::create(float duration, int opacity) {
    return std::unique_ptr<FadeTo>(new FadeTo(duration, std::clamp(opacity, 0, 255)));
}
std::unique_ptr<Action> FadeTo::clone() const {
    return create(duration_, to_);
}
void FadeTo::start(Node* target) {
    ActionInterval::start(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (t == 1.0f) {
        target_->setOpacity(to_);
        return;
    }
    // lround rounds halves away from zero: from 255 to 0 at t 0.5, 127.5 becomes 128, where a
    // plain cast would give 127.
    target_->setOpacity(static_cast<int>(std::lround(start_ + (to_ - start_) * t)));
}

std::unique_ptr<DelayTime> DelayTime::create(float duration) {
    return std::unique_ptr<DelayTime>(new DelayTime(duration));
}
std::unique_ptr<Action> DelayTime::clone() const {
    return create(duration_);
}

// --- frame animation ------------------------------------------------------------

Animate::Animate(Animation a)
    : ActionInterval(a.delayPerFrame * static_cast<float>(a.frames.size())),
      animation_(std::move(a)) {}

std::unique_ptr<Animate> Animate::create(Animation animation) {
    return std::unique_ptr<Animate>(new Animate(std::move(animation)));
}
std::unique_ptr<Action> Animate::clone() const {
    return create(animation_);
}

void Animate::start(Node* target) {
    ActionInterval::start(target);
    shown_ = -1;
    auto* s = dynamic_cast<Sprite*>(target);
    original_ = s ? s->getImageFile() : std::string();
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    int n = static_cast<int>(animation_.frames.size());
    if (!s || n == 0) return;
    if (t == 1.0f && animation_.restoreOriginalFrame) {
        if (!original_.empty()) s->setTexture(original_);
        shown_ = -1;
        return;
    }
    // Frame i shows from i × delay on; counted from elapsed time so a frame
    // boundary is not missed by rounding of t × n.
    int i = animation_.delayPerFrame > 0
                ? static_cast<int>(elapsed_ / static_cast<double>(animation_.delayPerFrame))
                : n - 1;
    // Four frames at 0.1 s show frame 2 at 0.25 s. At the end the quotient can reach 4, so the
    // last index, 3, is forced here, also for an eased t above 1.
    if (t >= 1.0f) i = n - 1;
    i = std::clamp(i, 0, n - 1);
    if (i != shown_) {
        s->setTexture(animation_.frames[static_cast<size_t>(i)]);
        shown_ = i;
    }
}

void Animate::stop() {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (s && animation_.restoreOriginalFrame && !original_.empty()) s->setTexture(original_);
}

// --- instant ------------------------------------------------------------------

void Show::execute() {
    target_->setVisible(true);
}
void Hide::execute() {
    target_->setVisible(false);
}
std::unique_ptr<Place> Place::create(Vec2 p) {
    return std::unique_ptr<Place>(new Place(p));
}
void Place::execute() {
    target_->setPosition(p_);
}
void RemoveSelf::execute() {
    target_->removeFromParent();
}

std::unique_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::unique_ptr<CallFunc>(new CallFunc(std::move(fn)));
}
void CallFunc::execute() {
    if (fn_) fn_();
}
std::unique_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return std::unique_ptr<CallFuncN>(new CallFuncN(std::move(fn)));
}
void CallFuncN::execute() {
    if (fn_) fn_(target_);
}

// --- sequence -----------------------------------------------------------------

namespace {
std::vector<std::unique_ptr<Action>> cloneAll(const std::vector<std::unique_ptr<Action>>& v) {
    std::vector<std::unique_ptr<Action>> out;
    out.reserve(v.size());
    for (const auto& a : v) out.push_back(a->clone());
    return out;
}
}  // namespace

// Null entries are dropped here, so the loops over a composite's parts need no null check. The
// back pointer is raw, as the parent owns its parts.
void Action::adoptParts(Action* parent, std::vector<std::unique_ptr<Action>>& from,
                        std::vector<std::unique_ptr<Action>>& parts) {
    for (auto& a : from) {
        if (!a) continue;
        a->parent_ = parent;
        parts.push_back(std::move(a));
    }
}

std::unique_ptr<Sequence> Sequence::create(std::vector<std::unique_ptr<Action>> actions) {
    std::unique_ptr<Sequence> s(new Sequence);
    adoptParts(s.get(), actions, s->actions_);
    return s;
}
std::unique_ptr<Action> Sequence::clone() const {
    return create(cloneAll(actions_));
}

void Sequence::start(Node* target) {
    Action::start(target);
    current_ = 0;
    // Only the first part starts now. The others start when their turn comes, so a move after a
    // move reads the position the first one left.
    if (!actions_.empty()) actions_[0]->start(target);
}

double Sequence::step(double dt) {
    if (done_) return dt;
    while (current_ < actions_.size()) {
        double left = actions_[current_]->step(dt);
        // Checked before the result is used, since a callback may have stopped the whole sequence;
        // going on would run the next part after the stop.
        if (isCancelled()) return -1;
        if (left < 0) return -1;
        dt = left;
        if (++current_ < actions_.size()) actions_[current_]->start(target_);
    }
    done_ = true;
    return dt;
}

// Parts before current_ have ended and parts after it have not started, so only the current one is
// told.
void Sequence::stop() {
    if (current_ < actions_.size()) actions_[current_]->stop();
}

float Sequence::getDuration() const {
    float d = 0;
    for (const auto& a : actions_) {
        float ad = a->getDuration();
        if (ad < 0) return -1;
        d += ad;
    }
    return d;
}

// --- spawn --------------------------------------------------------------------

std::unique_ptr<Spawn> Spawn::create(std::vector<std::unique_ptr<Action>> actions) {
    std::unique_ptr<Spawn> s(new Spawn);
    adoptParts(s.get(), actions, s->actions_);
    return s;
}
std::unique_ptr<Action> Spawn::clone() const {
    return create(cloneAll(actions_));
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& a : actions_) a->start(target);
}

double Spawn::step(double dt) {
    if (done_) return dt;
    bool allDone = true;
    double left = dt;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        double l = a->step(dt);
        if (isCancelled()) return -1;
        if (l < 0) {
            allDone = false;
        } else {
            // The part that ends last leaves the least time: with parts of 0.2 and 0.3 and a step
            // of 0.5, 0.3 and 0.2 are left, and 0.2 is passed on. An empty spawn keeps left at dt
            // and ends at once.
            left = std::min(left, l);
        }
    }
    if (!allDone) return -1;
    done_ = true;
    return left;
}

// Parts that have already ended are left out; an animation that stays on its last frame or has
// restored its image is not touched again.
void Spawn::stop() {
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
}

float Spawn::getDuration() const {
    float d = 0;
    for (const auto& a : actions_) {
        float ad = a->getDuration();
        if (ad < 0) return -1;
        d = std::max(d, ad);
    }
    return d;
}

// --- repeats ------------------------------------------------------------------

std::unique_ptr<RepeatForever> RepeatForever::create(std::unique_ptr<Action> action) {
    std::unique_ptr<RepeatForever> r(new RepeatForever);
    if (action) action->parent_ = r.get();
    r->inner_ = std::move(action);
    return r;
}
std::unique_ptr<Action> RepeatForever::clone() const {
    return create(inner_ ? inner_->clone() : nullptr);
}
void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) inner_->start(target);
}
double RepeatForever::step(double dt) {
    if (!inner_) return -1;
    for (;;) {
        // An inner action of 0.2 s in a step of 0.5 ends twice, with 0.3 and then 0.1 left, and
        // the third round uses up the 0.1.
        double left = inner_->step(dt);
        if (isCancelled() || left < 0) return -1;
        inner_->start(target_);
        // A round that used no time (only instant actions) runs once a step.
        if (left >= dt) return -1;
        dt = left;
    }
}
void RepeatForever::stop() {
    if (inner_) inner_->stop();
}

std::unique_ptr<Repeat> Repeat::create(std::unique_ptr<Action> action, unsigned times) {
    std::unique_ptr<Repeat> r(new Repeat);
    if (action) action->parent_ = r.get();
    r->inner_ = std::move(action);
    r->times_ = times;
    return r;
}
std::unique_ptr<Action> Repeat::clone() const {
    return create(inner_ ? inner_->clone() : nullptr, times_);
}
void Repeat::start(Node* target) {
    Action::start(target);
    count_ = 0;
    if (inner_) inner_->start(target);
}
double Repeat::step(double dt) {
    if (done_) return dt;
    if (!inner_ || times_ == 0) {
        done_ = true;
        return dt;
    }
    // Unlike RepeatForever, this loop has no exit for rounds that use no time: the count bounds
    // it, so three repeats of a call run in one step.
    for (;;) {
        double left = inner_->step(dt);
        if (isCancelled() || left < 0) return -1;
        if (++count_ >= times_) {
            done_ = true;
            return left;
        }
        inner_->start(target_);
        dt = left;
    }
}
void Repeat::stop() {
    if (inner_ && !done_) inner_->stop();
}
float Repeat::getDuration() const {
    float d = inner_ ? inner_->getDuration() : 0;
    return d < 0 ? -1 : d * static_cast<float>(times_);
}

// --- easing -------------------------------------------------------------------

namespace easing {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kHalfPi = 0.5f * std::numbers::pi_v<float>;
}  // namespace

// Every curve pins its ends so that an eased action ends exactly on its end
// value.
float backIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float o = kBackOvershoot;
    return t * t * ((o + 1) * t - o);
}

// The mirror image, 1 - backIn(1 - t): at 0.5 it is about 1.088, past the end before it settles.
float backOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float o = kBackOvershoot;
    t -= 1;
    return t * t * ((o + 1) * t + o) + 1;
}

// Each half runs a back curve at double speed and half height; both give 0.5 at t = 0.5, so they
// meet without a jump.
float backInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float o = kBackOvershoot * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((o + 1) * t - o)) / 2;
    t -= 2;
    return (t * t * ((o + 1) * t + o)) / 2 + 1;
}

// The shift of a quarter period makes the sine -1 at t = 1, so the formula itself arrives at 1. At
// t = 0 a swing of up to 2^-10, about 0.001, can remain, which the pin removes.
float elasticIn(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Avoids a division by zero; 0.45 is used instead.
    if (period == 0) period = 0.3f * 1.5f;
    float s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) * 0.5f + 1;
}

float sineIn(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 - std::cos(t * kHalfPi);
}
float sineOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::sin(t * kHalfPi);
}
float sineInOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}

}  // namespace easing

// The base is initialised before the members, so the duration is read before inner is moved into
// inner_. A null inner gives a duration of 0 and leaves the node untouched.
EaseAction::EaseAction(Curve c, std::unique_ptr<ActionInterval> inner, float period)
    : ActionInterval(inner ? inner->getDuration() : 0),
      curve_(c),
      inner_(std::move(inner)),
      period_(period) {
    if (inner_) inner_->parent_ = this;
}

std::unique_ptr<EaseAction> EaseAction::create(Curve curve, std::unique_ptr<ActionInterval> inner,
                                               float period) {
    return std::unique_ptr<EaseAction>(new EaseAction(curve, std::move(inner), period));
}

std::unique_ptr<Action> EaseAction::clone() const {
    std::unique_ptr<ActionInterval> inner;
    // The cast needs the clone of an interval action to be an interval action too, which holds for
    // those defined here; a new one has to keep to this.
    if (inner_) inner.reset(static_cast<ActionInterval*>(inner_->clone().release()));
    return create(curve_, std::move(inner), period_);
}

void EaseAction::start(Node* target) {
    ActionInterval::start(target);
    if (inner_) inner_->start(target);
}

void EaseAction::update(float t) {
    if (!inner_) return;
    float e = t;
    switch (curve_) {
        case Curve::BACK_IN:
            e = easing::backIn(t);
            break;
        case Curve::BACK_OUT:
            e = easing::backOut(t);
            break;
        case Curve::BACK_IN_OUT:
            e = easing::backInOut(t);
            break;
        case Curve::ELASTIC_IN:
            e = easing::elasticIn(t, period_);
            break;
        case Curve::ELASTIC_OUT:
            e = easing::elasticOut(t, period_);
            break;
        case Curve::ELASTIC_IN_OUT:
            e = easing::elasticInOut(t, period_);
            break;
        case Curve::SINE_IN:
            e = easing::sineIn(t);
            break;
        case Curve::SINE_OUT:
            e = easing::sineOut(t);
            break;
        case Curve::SINE_IN_OUT:
            e = easing::sineInOut(t);
            break;
    }
    // The inner action is never stepped itself; actions that count their
    // progress in time (a frame animation) read it from the eased clock.
    inner_->elapsed_ = std::max(0.0, static_cast<double>(e) * inner_->duration_);
    inner_->update(e);
}

void EaseAction::stop() {
    if (inner_) inner_->stop();
}

}  // namespace engine
