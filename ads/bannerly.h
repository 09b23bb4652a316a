// Bannerly: the game's one link to the advertising SDK on the Java side.
//
// Every operation is one synchronous call of a static method of the SDK's
// bridge class through the engine's Java bridge. When the class or the method
// is missing (a desktop run with `--ads none`, or an application without the
// SDK) the call does nothing and the banner height reads as 0; the bridge
// logs the failed lookup itself. Bannerly keeps no record of which banner is
// up: the sequence of calls the screens make is the state.
#pragma once

#include <string_view>

class Bannerly {
  public:
    /// Where the rectangle banner goes; the game only passes 1.
    enum rectangleBannerPostion : int {
        rectangleBannerCentre = 1,
    };

    /// The fully qualified (slash-separated) path of the SDK's bridge class.
    static constexpr const char* kBridgeClass = "org/mosaico/ads/AdBridge";

    /// The top banner's height in device pixels; 0 while the SDK gives no
    /// number (no banner, no SDK).
    static int getBannerHeight();
    static void showMoreApps();
    static void showInterstitialAds();
    static void showBannerAdsTop();
    static void showBannerAdsBottom();
    static void hideBannerAds();
    static void showRectangleBanner(rectangleBannerPostion position);
    static void hideRectangleBanner();

    /// Reads the SDK's decimal answer as an int the way `stream >> int`
    /// does: leading blanks skipped, an optional sign and digits read, the
    /// rest ignored, a value beyond the int range clamped to the nearest
    /// limit. No number at the start (a null Java string arrives as empty
    /// text) gives 0.
    static int parseBannerHeight(std::string_view text);

    Bannerly() = delete;
};
