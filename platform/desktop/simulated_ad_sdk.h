// The simulated advertising SDK behind `--ads sim`: the SDK's static Java
// methods, defined on the Java bridge's in-process side, keeping the state a
// desktop window needs to draw placeholder banners.
//
// "bannerHeight" answers the height set by setSimulatedBannerHeight (the
// script's `banner H`) while the top banner is shown, and "0" while it is
// not, as the real SDK does.
#pragma once

/// What the simulated SDK has been asked to show.
struct SimulatedAdState {
    int bannerHeight = 0;  ///< the height the top banner reports, in pixels
    bool topBannerShown = false;
    bool bottomBannerShown = false;
    bool rectangleBannerShown = false;
    int rectanglePosition = 0;
    int interstitialRequests = 0;
    int moreAppsRequests = 0;
};

/// Defines the eight SDK methods on engine::JniHelper::simulated() under
/// Bannerly's class path and installs setSimulatedBannerHeight as the
/// headless runner's `banner H`; the state is kept. Safe to call again.
void registerSimulatedAdSdk();
/// The simulated SDK's state (read by a renderer, set by tests).
SimulatedAdState& simulatedAdState();
/// The script's `banner H`: the height the top banner reports from now on.
void setSimulatedBannerHeight(int height);
