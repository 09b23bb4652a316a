// Where the simulated ads are drawn on the canvas, and the interstitial and
// more-apps boxes of a window.
#include "platform/desktop/banner_overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/simulated_ad_sdk.h"

namespace {

using desktop::bannerBoxes;
using engine::OverlayBox;

// The pointer returned points into the caller's vector, so that vector must be a named variable
// that outlives it. The first caption containing the text wins, and nullptr means no match.
const OverlayBox* find(const std::vector<OverlayBox>& boxes, const std::string& caption) {
    for (const OverlayBox& b : boxes)
        if (b.caption.find(caption) != std::string::npos) return &b;
    return nullptr;
}

TEST(BannerOverlay, TheTopBannerIsAsTallAsItReports) {
    SimulatedAdState state;
    state.topBannerShown = true;
    EXPECT_TRUE(bannerBoxes(state, {768, 1024}, {768, 1024}).empty()) << "height 0: no room";
    state.bannerHeight = 90;
    // bannerHeight counts pixels of the game's frame, so the drawn height is scaled by output over
    // frame: 90 * 512 / 1024 = 45 and 90 * 80 / 800 = 9. Where output and frame agree it stays 90,
    // whatever their size.
    const struct {
        SDL_Point output;
        engine::Size frame;
        int height;
    } cases[] = {{{768, 1024}, {768, 1024}, 90},
                 {{384, 512}, {768, 1024}, 45},  // the canvas shown at half size
                 {{600, 800}, {600, 800}, 90},
                 {{60, 80}, {600, 800}, 9}};
    for (const auto& c : cases) {
        std::vector<OverlayBox> boxes = bannerBoxes(state, c.output, c.frame);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rect.y, 0);
        EXPECT_EQ(boxes[0].rect.w, c.output.x);
        EXPECT_EQ(boxes[0].rect.h, c.height) << c.output.x;
    }
    state.topBannerShown = false;
    state.bottomBannerShown = true;
    std::vector<OverlayBox> bottom = bannerBoxes(state, {768, 1024}, {768, 1024});
    ASSERT_EQ(bottom.size(), 1u);
    // Top edge plus height must land exactly on the canvas's lower edge, so the bottom banner
    // leaves no gap and is not cut off.
    EXPECT_EQ(bottom[0].rect.y + bottom[0].rect.h, 1024);
}

TEST(BannerOverlay, TheRectangleStaysInTheUpperHalfClearOfThePopup) {
    // The leave popup's panel reaches 443 of the 1024 design points up from
    // the bottom, its heading just under that; the loading screen's bar and
    // text are lower still.
    SimulatedAdState state;
    state.rectangleBannerShown = true;
    state.rectanglePosition = 1;
    const struct {
        SDL_Point output;
        engine::Size frame;
    } cases[] = {{{768, 1024}, {768, 1024}},  {{600, 800}, {600, 800}},
                 {{375, 500}, {375, 500}},    {{300, 400}, {300, 400}},
                 {{1536, 2048}, {768, 1024}}, {{120, 160}, {768, 1024}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.output.x) + " on " + std::to_string(int(c.frame.width)));
        std::vector<OverlayBox> boxes = bannerBoxes(state, c.output, c.frame);
        const OverlayBox* r = find(boxes, "Rectangle");
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->rect.x, 0);
        EXPECT_GE(r->rect.y, 0);
        EXPECT_LE(r->rect.x + r->rect.w, c.output.x);
        // The left margin is x and the right one is width - x - w; they are equal when 2x + w is
        // the width. The 1 allows for an odd pixel left over.
        EXPECT_NEAR(r->rect.x * 2 + r->rect.w, c.output.x, 1) << "centred";
        // The popup leaves 1024 - 443 = 581 design points above it. On an 800 pixel high output
        // that is 800 * 581 / 1024 = 453, and the box must end before it.
        EXPECT_LT(r->rect.y + r->rect.h, c.output.y * (1024 - 443) / 1024);
        // Without a lower bound, a box shrunk to almost nothing would pass the checks above.
        EXPECT_GT(r->rect.h, c.output.y / 5) << "still a rectangle ad to see";
    }
}

TEST(BannerOverlay, AnInterstitialCoversTheCanvasUntilAPressAndMoreAppsShowsAMoment) {
    SimulatedAdState state;
    desktop::AdRequests requests;
    requests.update(state, 0);
    EXPECT_FALSE(requests.interstitialShown());
    EXPECT_FALSE(requests.press()) << "nothing up: the press is the game's";

    // Requests are running counts, not flags: update() shows something when a count has grown
    // since it last looked.
    ++state.interstitialRequests;
    ++state.moreAppsRequests;
    requests.update(state, 1000);
    EXPECT_TRUE(requests.interstitialShown());
    EXPECT_TRUE(requests.moreAppsShown(1000));
    std::vector<OverlayBox> boxes = bannerBoxes(state, {600, 800}, {600, 800}, true, true);
    const OverlayBox* full = find(boxes, "Interstitial");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ((std::vector<int>{full->rect.x, full->rect.y, full->rect.w, full->rect.h}),
              (std::vector<int>{0, 0, 600, 800}));
    // Later boxes are drawn over earlier ones, so the full-canvas box has to be last. Comparing
    // addresses works because find() points into this same vector.
    EXPECT_EQ(&boxes.back(), full) << "drawn over everything else";
    EXPECT_NE(find(boxes, "More apps"), nullptr);

    requests.update(state, 1100);  // no new request: still up
    EXPECT_TRUE(requests.interstitialShown());
    // The press that closes the interstitial is consumed, hence true. The next one finds nothing
    // up and goes to the game.
    EXPECT_TRUE(requests.press());
    EXPECT_FALSE(requests.interstitialShown());
    EXPECT_FALSE(requests.press());
    // The time runs from the update at 1000 that saw the request, with the end excluded. The press
    // in between did not cut it short.
    EXPECT_TRUE(requests.moreAppsShown(1000 + desktop::kMoreAppsShownMs - 1));
    EXPECT_FALSE(requests.moreAppsShown(1000 + desktop::kMoreAppsShownMs));

    ++state.interstitialRequests;
    requests.update(state, 5000);
    EXPECT_TRUE(requests.interstitialShown()) << "the next request shows again";
}

}  // namespace
