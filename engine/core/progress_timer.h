// ProgressTimer (bar type): shows a part of a sprite that grows with a
// percentage.
//
// Per axis, the shown fraction is 1 - changeRate × (1 - percentage / 100):
// an axis with change rate 0 is always shown whole. The shown band starts at
// the midpoint and grows away from it (midpoint 0: from the left or bottom
// edge; 1: from the right or top; 0.5: from the middle out).
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace engine {

class Sprite;

/// A bar progress timer wrapping a sprite.
class ProgressTimer : public Node {
  public:
    enum class Type { BAR };

    /// Takes the sprite (null gives an empty timer); starts at 0 %.
    static std::unique_ptr<ProgressTimer> create(std::unique_ptr<Sprite> sprite);

    ProgressTimer();
    ~ProgressTimer() override;
    std::string_view kind() const override { return "progress"; }
    std::string_view className() const override { return "ProgressTimer"; }

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { changeRate_ = r; }
    Vec2 getBarChangeRate() const { return changeRate_; }
    /// Clamped to 0..100.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }

    /// The shown part as fractions of the sprite (0..1 on each axis, origin
    /// bottom left): what the renderer draws, in texture and in node space.
    Rect getShownFraction() const;

  private:
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::BAR;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
