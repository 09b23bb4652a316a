// Placeholder banners for `--ads sim`: what the simulated advertising SDK has
// been asked to show, drawn as labelled boxes over the game, in the window
// and in screenshots alike.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/sdl/renderer.h"

struct SimulatedAdState;

namespace desktop {

/// The boxes for `state` on an output of `output` pixels showing a device
/// frame of `frameWidth` × `frameHeight` pixels (banner sizes are in frame
/// pixels, the unit the SDK reports its height in).
std::vector<engine::OverlayBox> bannerBoxes(const SimulatedAdState& state, SDL_Point output,
                                            float frameWidth, float frameHeight);

/// Makes every renderer draw the simulated SDK's banners.
void installBannerOverlay();

}  // namespace desktop
