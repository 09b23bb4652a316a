// Placeholder ads for `--ads sim`: what the simulated advertising SDK has
// been asked to show, drawn as labelled boxes over the game's canvas, in the
// window and in screenshots alike.
//
// The banners follow the SDK's state. An interstitial and the more-apps list
// are requests, not states: in an interactive window an interstitial covers
// the canvas until a click dismisses it (the click stays out of the game),
// and the more-apps request shows a box for a moment. Scripted runs and
// screenshots leave those two out, so nothing a script cannot click away
// stays over the game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/sdl/renderer.h"

struct SimulatedAdState;

namespace desktop {

/// How long the more-apps box stays up, in milliseconds.
inline constexpr uint64_t kMoreAppsShownMs = 1500;

/// The interstitial and more-apps boxes of an interactive window.
class AdRequests {
  public:
    /// Takes note of the requests in `state` made since the last call.
    void update(const SimulatedAdState& state, uint64_t nowMs);
    bool interstitialShown() const { return interstitial_; }
    bool moreAppsShown(uint64_t nowMs) const { return nowMs < moreAppsUntil_; }
    /// A press on the window: dismisses the interstitial. True when there
    /// was one, so the press is not the game's.
    bool press();

  private:
    int interstitialsSeen_ = 0;
    int moreAppsSeen_ = 0;
    bool interstitial_ = false;
    uint64_t moreAppsUntil_ = 0;
};

/// The boxes for `state` on a canvas of `output` pixels showing a device
/// frame of `frame` pixels (banner sizes are in frame pixels, the unit the
/// SDK reports its height in). Position 1 of the rectangle banner is the
/// middle of the canvas's upper half, clear of the leave popup and of the
/// loading screen's bar, which take the lower half.
std::vector<engine::OverlayBox> bannerBoxes(const SimulatedAdState& state, SDL_Point output,
                                            engine::Size frame, bool interstitial = false,
                                            bool moreApps = false);

/// Makes every renderer draw the simulated SDK's ads; `interactive` (a
/// window the player clicks in) adds the interstitial and more-apps boxes.
void installBannerOverlay(bool interactive);

}  // namespace desktop
