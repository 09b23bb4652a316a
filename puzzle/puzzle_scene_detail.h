// What the puzzle scene's files share besides the class: the prices, the
// particle and sound names used by more than one of them, and the draw
// behind every two-way choice.
#pragma once

#include "engine/services/random.h"

namespace puzzle_detail {

/// Price of the preview and of the hint.
inline constexpr int kHelpPrice = 100;

/// The burst where a dealt or returned piece lands in the tray.
inline constexpr const char* kArrivalBurst = "okicon(2017-11-15T11.45.221).plist";

/// A fresh 32-bit draw; the game's two-way choices look at its lowest bit.
inline bool drawIsOdd() {
    return (engine::random().next() & 1u) != 0;
}

}  // namespace puzzle_detail
