// The simulated advertising SDK behind `--ads sim`, called through Bannerly
// as the game calls it.
#include "platform/desktop/simulated_ad_sdk.h"

#include <gtest/gtest.h>

#include "ads/bannerly.h"
#include "engine/services/java_bridge.h"

namespace {

// The bridge and the ad state are shared by the whole process, so they are reset on both sides of
// a test. Registering comes after the resets, so the SDK starts from default state.
class SimulatedAdSdk : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
        registerSimulatedAdSdk();
    }
    void TearDown() override {
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
    }
};

TEST_F(SimulatedAdSdk, TheBannerReportsItsHeightOnlyWhileShown) {
    // Setting the height does not show the banner, so the first query still gives 0.
    setSimulatedBannerHeight(150);
    EXPECT_EQ(Bannerly::getBannerHeight(), 0);
    Bannerly::showBannerAdsTop();
    EXPECT_EQ(Bannerly::getBannerHeight(), 150);

    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    EXPECT_FALSE(simulatedAdState().topBannerShown);
    EXPECT_TRUE(simulatedAdState().rectangleBannerShown);
    EXPECT_EQ(simulatedAdState().rectanglePosition, 1);
    // The rectangle banner does not count: the height is still set to 150, but the top banner is
    // hidden.
    EXPECT_EQ(Bannerly::getBannerHeight(), 0);

    Bannerly::hideRectangleBanner();
    Bannerly::showBannerAdsTop();
    // The simulation counts these two requests, and neither of them changes which banner is shown.
    Bannerly::showInterstitialAds();
    Bannerly::showMoreApps();
    EXPECT_FALSE(simulatedAdState().rectangleBannerShown);
    EXPECT_TRUE(simulatedAdState().topBannerShown);
    EXPECT_EQ(simulatedAdState().interstitialRequests, 1);
    EXPECT_EQ(simulatedAdState().moreAppsRequests, 1);
}

}  // namespace
