/*
 * Registers handlers for the advertising class on the shared in-process bridge; they keep no
 * state, so the order and number of calls make no difference.
 */
#include "platform/desktop/quiet_ad_side.h"

#include <optional>
#include <string>

#include "ads/bannerly.h"
#include "engine/services/java_bridge.h"

void registerQuietAdSide() {
    engine::SimulatedJava& java = engine::JniHelper::simulated();
    const std::string cls = Bannerly::kBridgeClass;
    java.defineString(cls, "bannerHeight", []() -> std::optional<std::string> { return "0"; });
    for (const char* method : {"moreApps", "interstitialAd", "bannerAdTop", "bannerAdBottom",
                               "hideBanner", "rectangleBannerHide"})
        java.defineVoid(cls, method, [] {});
    // Defined apart from the loop because its handler takes an int.
    java.defineVoidInt(cls, "showRectangleBanner", [](int) {});
}
