// Bannerly's reading of the SDK's banner height, and its calls with no SDK
// at all.
#include "ads/bannerly.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "engine/services/java_bridge.h"
#include "engine/services/log.h"

namespace {

// Leading whitespace and one sign are accepted, then digits up to the first other character:
// "12.9" gives 12. No digit right after the sign gives 0, as in "- 5". Values beyond the int range
// clamp, so 2147483648, one too many, gives INT_MAX.
TEST(BannerlyText, ReadsALeadingDecimalIntegerLikeAStreamExtraction) {
    const struct {
        const char* text;
        int height;
    } cases[] = {
        {"150", 150},
        {" 42abc", 42},
        {"-7", -7},
        {"", 0},
        {"abc", 0},
        {"   ", 0},
        {"\t\n 8", 8},
        {"+12", 12},
        {"-", 0},
        {"- 5", 0},
        {"007", 7},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
        {"12.9", 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bannerly::parseBannerHeight(c.text), c.height) << '"' << c.text << '"';
    }
}

// The simulated bridge is shared by the whole process, so it is emptied on both sides of each
// test; a definition left behind would answer in the next one.
class BannerlySimulated : public ::testing::Test {
  protected:
    void SetUp() override { engine::JniHelper::simulated().clear(); }
    void TearDown() override { engine::JniHelper::simulated().clear(); }
};

TEST_F(BannerlySimulated, HeightAnswersGoThroughTheTextRule) {
    using Answer = std::optional<std::string>;
    Answer answer;
    // The lambda holds a reference to answer, so the loop changes the reply by assignment alone.
    // TearDown drops the lambda after the variable is gone.
    engine::JniHelper::simulated().defineString(Bannerly::kBridgeClass, "bannerHeight",
                                                [&answer] { return answer; });
    // An empty optional plays the part of a null string from the bridge and must read as 0, just
    // like empty text.
    const struct {
        Answer answer;
        int height;
    } cases[] = {{"150", 150},      {" 42abc", 42},          {"-7", -7}, {"", 0}, {"abc", 0},
                 {std::nullopt, 0}, {"99999999999", INT_MAX}};
    for (const auto& c : cases) {
        answer = c.answer;
        EXPECT_EQ(Bannerly::getBannerHeight(), c.height) << c.answer.value_or("null");
    }
}

TEST_F(BannerlySimulated, WithoutTheSdkEveryCallIsANoOpAndTheHeightIsZero) {
    // Has to exist before the first call, or that call's failed lookup would not be counted.
    engine::LogCapture log;
    EXPECT_EQ(Bannerly::getBannerHeight(), 0);
    Bannerly::showBannerAdsTop();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    // The bridge names each failed lookup once per call.
    EXPECT_EQ(log.count("bannerHeight"), 1u);
    EXPECT_EQ(log.count("bannerAdTop"), 1u);
    EXPECT_EQ(log.count("showRectangleBanner"), 1u);
}

}  // namespace
