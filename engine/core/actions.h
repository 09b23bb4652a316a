// Actions: timed changes of a node (move, scale, rotate, fade, frame
// animation, delay), instant ones (show, hide, call), their combinations
// (sequence, spawn, repeat) and easing.
//
// Timing rules the game relies on:
// - An action advances by each frame's dt while its node is in the running
//   scene and the director is not paused; it starts advancing in the frame
//   after the one in which it was run. So a 0 s delay followed by a call runs
//   the call in the next action update, never inside runAction.
// - An interval action ends exactly on its end value (a scale to 1.0 ends at
//   1.0f, a fade to 254 at 254) and hands the time it did not use to what
//   follows it, so chained delays add up exactly. An instant action in a
//   sequence runs in the same step as the action before it ends.
// - Moves are relative: each step adds the move's progress since the last
//   step to wherever the node is now, so a node repositioned during a move
//   keeps its new position and makes the rest of the move from there. A move
//   to P takes its total offset from the node's position when it starts.
//
// Actions are made by factories returning unique_ptr and handed to
// Node::runAction (or to a sequence, spawn, repeat or ease), which owns them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class Node;

/// Base of all actions.
class Action {
  public:
    virtual ~Action() = default;
    /// A fresh copy, not started.
    virtual std::unique_ptr<Action> clone() const = 0;
    /// Binds the action to `target` and resets its progress; the action
    /// reads its start values here.
    virtual void start(Node* target);
    /// Advances by `dt`. Returns the unused part of `dt` once the action is
    /// done (>= 0), or -1 while it still runs.
    virtual double step(double dt) = 0;
    /// Called when the action is stopped before it ended.
    virtual void stop() {}
    /// Seconds for interval actions; 0 for instant ones; -1 for endless ones.
    virtual float getDuration() const { return 0; }

    bool isDone() const { return done_; }
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    friend class ActionManager;
    friend class Sequence;
    friend class Spawn;
    friend class RepeatForever;
    friend class Repeat;
    friend class EaseAction;
    /// True when this action, or the one holding it, was stopped during the
    /// current step: composites must not run further parts then.
    bool isCancelled() const;
    /// Makes the non-null actions of `from` the parts of `parent`.
    static void adoptParts(Action* parent, std::vector<std::unique_ptr<Action>>& from,
                           std::vector<std::unique_ptr<Action>>& parts);

    Node* target_ = nullptr;
    Action* parent_ = nullptr;
    bool done_ = false;
    bool cancelled_ = false;
    int tag_ = -1;
};

/// An action with a duration that maps progress 0..1 onto the node.
class ActionInterval : public Action {
  public:
    void start(Node* target) override;
    double step(double dt) override;
    float getDuration() const override { return duration_; }
    /// Applies progress `t` (exactly 1 at the end). Eased wrappers call it
    /// with their eased value.
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }

  protected:
    friend class EaseAction;
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    double elapsed_ = 0;
};

/// Runs once, in the step in which its turn comes.
class ActionInstant : public Action {
  public:
    double step(double dt) override;

  protected:
    virtual void execute() = 0;
};

// --- interval actions -------------------------------------------------------

/// Moves to a point (relative steps; see the file comment).
class MoveTo : public ActionInterval {
  public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 to);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;

  protected:
    MoveTo(float d, Vec2 to) : ActionInterval(d), to_(to) {}
    Vec2 to_;
    Vec2 start_, delta_, lastSet_, shift_;
    bool isBy_ = false;
};

/// Moves by an offset (relative steps).
class MoveBy : public MoveTo {
  public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;

  private:
    MoveBy(float d, Vec2 delta) : MoveTo(d, delta) { isBy_ = true; }
};

/// Scales to a value (both axes, or x and y apart).
class ScaleTo : public ActionInterval {
  public:
    static std::unique_ptr<ScaleTo> create(float duration, float scale);
    static std::unique_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;

  private:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

/// Rotates to an angle the shortest way round.
class RotateTo : public ActionInterval {
  public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;

  private:
    RotateTo(float d, float deg) : ActionInterval(d), to_(deg) {}
    float to_;
    float start_ = 0, delta_ = 0;
};

/// Rotates by an angle.
class RotateBy : public ActionInterval {
  public:
    static std::unique_ptr<RotateBy> create(float duration, float degrees);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;

  private:
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    float delta_;
    float start_ = 0;
};

/// Fades the opacity to a value 0..255.
class FadeTo : public ActionInterval {
  public:
    static std::unique_ptr<FadeTo> create(float duration, int opacity);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;

  private:
    FadeTo(float d, int o) : ActionInterval(d), to_(o) {}
    int to_;
    int start_ = 255;
};

/// Waits.
class DelayTime : public ActionInterval {
  public:
    static std::unique_ptr<DelayTime> create(float duration);
    std::unique_ptr<Action> clone() const override;
    void update(float) override {}

  private:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

/// A list of image files shown one after another, `delayPerFrame` each.
struct Animation {
    std::vector<std::string> frames;
    float delayPerFrame = 0.1f;
    /// Show the sprite's image from before the animation again at its end.
    bool restoreOriginalFrame = false;
};

/// Frame animation on a Sprite (does nothing on other nodes).
class Animate : public ActionInterval {
  public:
    static std::unique_ptr<Animate> create(Animation animation);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    const Animation& getAnimation() const { return animation_; }

  private:
    explicit Animate(Animation a);
    Animation animation_;
    int shown_ = -1;
    std::string original_;
};

// --- instant actions --------------------------------------------------------

class Show : public ActionInstant {
  public:
    static std::unique_ptr<Show> create() { return std::unique_ptr<Show>(new Show); }
    std::unique_ptr<Action> clone() const override { return create(); }

  protected:
    void execute() override;
};

class Hide : public ActionInstant {
  public:
    static std::unique_ptr<Hide> create() { return std::unique_ptr<Hide>(new Hide); }
    std::unique_ptr<Action> clone() const override { return create(); }

  protected:
    void execute() override;
};

/// Sets the position at once.
class Place : public ActionInstant {
  public:
    static std::unique_ptr<Place> create(Vec2 p);
    std::unique_ptr<Action> clone() const override { return create(p_); }

  protected:
    void execute() override;

  private:
    explicit Place(Vec2 p) : p_(p) {}
    Vec2 p_;
};

/// Removes the node from its parent.
class RemoveSelf : public ActionInstant {
  public:
    static std::unique_ptr<RemoveSelf> create() {
        return std::unique_ptr<RemoveSelf>(new RemoveSelf);
    }
    std::unique_ptr<Action> clone() const override { return create(); }

  protected:
    void execute() override;
};

/// Calls a closure (or a bound member function).
class CallFunc : public ActionInstant {
  public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    std::unique_ptr<Action> clone() const override { return create(fn_); }

  protected:
    void execute() override;

  private:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

/// Calls a closure with the action's node.
class CallFuncN : public ActionInstant {
  public:
    static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> fn);
    std::unique_ptr<Action> clone() const override { return create(fn_); }

  protected:
    void execute() override;

  private:
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
};

// --- combinations -----------------------------------------------------------

/// The actions given, as the list a sequence or a spawn takes.
template <class... A>
std::vector<std::unique_ptr<Action>> actionList(std::unique_ptr<A>... actions) {
    std::vector<std::unique_ptr<Action>> list;
    list.reserve(sizeof...(A));
    (list.push_back(std::move(actions)), ...);
    return list;
}

/// Runs actions one after another, carrying left-over time forward.
class Sequence : public Action {
  public:
    static std::unique_ptr<Sequence> create(std::vector<std::unique_ptr<Action>> actions);
    template <class... A>
    static std::unique_ptr<Sequence> create(std::unique_ptr<A>... actions) {
        return create(actionList(std::move(actions)...));
    }
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    float getDuration() const override;

  private:
    Sequence() = default;
    std::vector<std::unique_ptr<Action>> actions_;
    size_t current_ = 0;
};

/// Runs actions together; lasts as long as the longest.
class Spawn : public Action {
  public:
    static std::unique_ptr<Spawn> create(std::vector<std::unique_ptr<Action>> actions);
    template <class... A>
    static std::unique_ptr<Spawn> create(std::unique_ptr<A>... actions) {
        return create(actionList(std::move(actions)...));
    }
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    float getDuration() const override;

  private:
    Spawn() = default;
    std::vector<std::unique_ptr<Action>> actions_;
};

/// Repeats an action for ever (restarting it with the left-over time).
class RepeatForever : public Action {
  public:
    static std::unique_ptr<RepeatForever> create(std::unique_ptr<Action> action);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    float getDuration() const override { return -1; }
    Action* getInnerAction() const { return inner_.get(); }

  private:
    RepeatForever() = default;
    std::unique_ptr<Action> inner_;
};

/// Runs an action `times` times in a row.
class Repeat : public Action {
  public:
    static std::unique_ptr<Repeat> create(std::unique_ptr<Action> action, unsigned times);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    double step(double dt) override;
    void stop() override;
    float getDuration() const override;

  private:
    Repeat() = default;
    std::unique_ptr<Action> inner_;
    unsigned times_ = 1;
    unsigned count_ = 0;
};

// --- easing -----------------------------------------------------------------

/// The easing curves (standard formulas); each maps 0 → 0 and 1 → 1 exactly.
namespace easing {
inline constexpr float kBackOvershoot = 1.70158f;
float backIn(float t);
float backOut(float t);
/// Uses an overshoot of 1.70158 × 1.525.
float backInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
}  // namespace easing

/// Wraps an interval action and runs it along an easing curve.
class EaseAction : public ActionInterval {
  public:
    enum class Curve {
        BACK_IN,
        BACK_OUT,
        BACK_IN_OUT,
        ELASTIC_IN,
        ELASTIC_OUT,
        ELASTIC_IN_OUT,
        SINE_IN,
        SINE_OUT,
        SINE_IN_OUT
    };
    static std::unique_ptr<EaseAction> create(Curve curve, std::unique_ptr<ActionInterval> inner,
                                              float period = 0.3f);
    std::unique_ptr<Action> clone() const override;
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    Curve getCurve() const { return curve_; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    EaseAction(Curve c, std::unique_ptr<ActionInterval> inner, float period);
    Curve curve_;
    std::unique_ptr<ActionInterval> inner_;
    float period_;
};

/// Named easing wrappers: EaseBackOut::create(action) and the like.
template <EaseAction::Curve C>
struct NamedEase {
    static std::unique_ptr<EaseAction> create(std::unique_ptr<ActionInterval> a) {
        return EaseAction::create(C, std::move(a));
    }
};
/// The elastic ones also take the period of their oscillation.
template <EaseAction::Curve C>
struct NamedElasticEase {
    static std::unique_ptr<EaseAction> create(std::unique_ptr<ActionInterval> a,
                                              float period = 0.3f) {
        return EaseAction::create(C, std::move(a), period);
    }
};
using EaseBackIn = NamedEase<EaseAction::Curve::BACK_IN>;
using EaseBackOut = NamedEase<EaseAction::Curve::BACK_OUT>;
using EaseBackInOut = NamedEase<EaseAction::Curve::BACK_IN_OUT>;
using EaseElasticIn = NamedElasticEase<EaseAction::Curve::ELASTIC_IN>;
using EaseElasticOut = NamedElasticEase<EaseAction::Curve::ELASTIC_OUT>;
using EaseElasticInOut = NamedElasticEase<EaseAction::Curve::ELASTIC_IN_OUT>;
using EaseSineInOut = NamedEase<EaseAction::Curve::SINE_IN_OUT>;

}  // namespace engine
