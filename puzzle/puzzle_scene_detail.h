// What the puzzle scene's files share besides the class: the price of the
// helps, the burst where a piece lands in the tray, the draw behind every
// two-way choice, and the action names they are written with.
#pragma once

#include <memory>

#include "app/design_space.h"
#include "engine/core/actions.h"
#include "engine/core/geometry.h"
#include "engine/core/particles.h"
#include "engine/services/random.h"

namespace puzzle_detail {

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveTo;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

/// Price of the preview and of the hint.
inline constexpr int kHelpPrice = 100;

/// The 0.3 s burst where a dealt or returned piece lands in the tray, scaled
/// by the design rule as it is when the burst is made.
inline std::unique_ptr<engine::ParticleSystem> arrivalBurst(Vec2 at) {
    auto burst = engine::ParticleSystem::create("okicon(2017-11-15T11.45.221).plist");
    burst->setPosition(at);
    burst->setScale(designScale());
    burst->setDuration(0.3f);
    return burst;
}

/// A fresh 32-bit draw; the game's two-way choices look at its lowest bit.
inline bool drawIsOdd() {
    return (engine::random().next() & 1u) != 0;
}

}  // namespace puzzle_detail
