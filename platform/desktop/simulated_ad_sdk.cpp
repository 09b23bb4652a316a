/*
 * Connects calls on the advertising class to one state shared by the whole process: the handlers
 * write it, and simulatedAdState() hands it out by reference. Banner calls set flags that the hide
 * calls clear, while interstitial and more-apps calls only count up, so a reader can tell a new
 * request by comparing counts.
 */
#include "platform/desktop/simulated_ad_sdk.h"

#include <string>

#include "ads/bannerly.h"
#include "engine/headless/harness.h"
#include "engine/services/java_bridge.h"

SimulatedAdState& simulatedAdState() {
    static SimulatedAdState state;
    return state;
}

void setSimulatedBannerHeight(int height) {
    simulatedAdState().bannerHeight = height;
}

void registerSimulatedAdSdk() {
    engine::headless::setBannerHook(setSimulatedBannerHeight);
    engine::SimulatedJava& java = engine::JniHelper::simulated();
    const std::string cls = Bannerly::kBridgeClass;
    // Hiding keeps the stored height: with 80 set, the answer is "80" after bannerAdTop, "0" after
    // hideBanner and "80" once the top banner returns.
    java.defineString(cls, "bannerHeight", []() -> std::optional<std::string> {
        const SimulatedAdState& state = simulatedAdState();
        return std::to_string(state.topBannerShown ? state.bannerHeight : 0);
    });
    java.defineVoid(cls, "moreApps", [] { ++simulatedAdState().moreAppsRequests; });
    java.defineVoid(cls, "interstitialAd", [] { ++simulatedAdState().interstitialRequests; });
    java.defineVoid(cls, "bannerAdTop", [] { simulatedAdState().topBannerShown = true; });
    java.defineVoid(cls, "bannerAdBottom", [] { simulatedAdState().bottomBannerShown = true; });
    java.defineVoid(cls, "hideBanner", [] {
        simulatedAdState().topBannerShown = false;
        simulatedAdState().bottomBannerShown = false;
    });
    java.defineVoidInt(cls, "showRectangleBanner", [](int position) {
        simulatedAdState().rectangleBannerShown = true;
        simulatedAdState().rectanglePosition = position;
    });
    java.defineVoid(cls, "rectangleBannerHide",
                    [] { simulatedAdState().rectangleBannerShown = false; });
}
