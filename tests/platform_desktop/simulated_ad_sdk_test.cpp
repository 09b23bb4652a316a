// The desktop's advertising sides, called through Bannerly as the game calls
// them: the simulated SDK behind `--ads sim` and the quiet default.
#include "platform/desktop/simulated_ad_sdk.h"

#include <gtest/gtest.h>

#include "ads/bannerly.h"
#include "engine/services/java_bridge.h"
#include "engine/services/log.h"
#include "platform/desktop/quiet_ad_side.h"

namespace {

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
    setSimulatedBannerHeight(150);
    EXPECT_EQ(Bannerly::getBannerHeight(), 0);
    Bannerly::showBannerAdsTop();
    EXPECT_EQ(Bannerly::getBannerHeight(), 150);

    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    EXPECT_FALSE(simulatedAdState().topBannerShown);
    EXPECT_TRUE(simulatedAdState().rectangleBannerShown);
    EXPECT_EQ(simulatedAdState().rectanglePosition, 1);
    EXPECT_EQ(Bannerly::getBannerHeight(), 0);

    Bannerly::hideRectangleBanner();
    Bannerly::showBannerAdsTop();
    Bannerly::showInterstitialAds();
    Bannerly::showMoreApps();
    EXPECT_FALSE(simulatedAdState().rectangleBannerShown);
    EXPECT_TRUE(simulatedAdState().topBannerShown);
    EXPECT_EQ(simulatedAdState().interstitialRequests, 1);
    EXPECT_EQ(simulatedAdState().moreAppsRequests, 1);
}

/// Every call the game makes, once each; the banner height it read.
int callEveryMethod() {
    int height = Bannerly::getBannerHeight();
    Bannerly::showBannerAdsTop();
    height += Bannerly::getBannerHeight();
    Bannerly::showBannerAdsBottom();
    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    Bannerly::hideRectangleBanner();
    Bannerly::showInterstitialAds();
    Bannerly::showMoreApps();
    return height;
}

TEST(QuietAdSide, AnswersEveryMethodWithNothingToLogAndNoBanner) {
    engine::JniHelper::simulated().clear();
    {
        // Without it, every call is a failed lookup on the log.
        engine::LogCapture log;
        EXPECT_EQ(callEveryMethod(), 0);
        EXPECT_EQ(log.lines().size(), 9u);
    }
    registerQuietAdSide();
    registerQuietAdSide();  // again: the same methods
    engine::LogCapture log;
    EXPECT_EQ(callEveryMethod(), 0);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    engine::JniHelper::simulated().clear();
}

}  // namespace
