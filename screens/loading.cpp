/*
 * Shows a progress bar driven purely by timers; it measures no real loading. init swaps the
 * banners and schedules progressbar_fill_start once, which in turn schedules the repeating
 * progress_done. The bar's own percentage is the only fill state, read and raised on each tick.
 * When a tick finds it full, that tick stops the timer, restores the banners and moves on to the
 * puzzle.
 */
#include "screens/loading.h"

#include <cstdio>
#include <string>

#include "ads/bannerly.h"
#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/label.h"
#include "engine/core/progress_timer.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

using namespace engine;

// The format rounds to a whole number, so 49.6 reads " 50%".
std::string loadingPercentText(float percentage) {
    char text[32];
    std::snprintf(text, sizeof text, "%3.0f%%", static_cast<double>(percentage));
    return text;
}

bool Loading_AD::init() {
    if (!Layer::init()) return false;
    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);

    background = addBackground("lodingscrbg.png");

    // The fractional points below are whole points of the authoring frame
    // (170.37 is y 189, 385.20 is x 321, and so on).
    barBack = addSprite(this, "lodingscrprogressbar_back.png", "barBack", -384, 170.37, 1);
    // The bar's back waits 1 s off the left edge and slides for 0.5 s, so it is in place at 1.5 s,
    // before the fill starts at 2 s.
    barBack->runAction(Sequence::create(
        DelayTime::create(1.0f),
        EaseElasticInOut::create(MoveTo::create(0.5f, designSpace(385.20, 170.37, 0, 60)), 0.3f)));

    progressBar =
        named(addChild(ProgressTimer::create(Sprite::create("lodingscrprogressbar_front.png"))),
              "progressBar");
    progressBar->setType(ProgressTimer::Type::BAR);
    // The midpoint puts the fixed edge at the left, and the change rate lets only the width grow,
    // so the bar fills from left to right at full height.
    progressBar->setMidpoint({0, 1});
    progressBar->setBarChangeRate({1, 0});
    progressBar->setPercentage(0);
    placeAt(progressBar, 388.80, 172.17, 0, 60);
    scaleBy(progressBar, 1);

    loadingAnimation =
        named(addChild(Sprite::create("lodingscrloading_1.png")), "loadingAnimation");
    placeAt(loadingAnimation, 302.40, 221.75, 70, 100);
    scaleBy(loadingAnimation, 1);
    // Hidden until progressbar_fill_start, though its endless 0.6 s frame loop is already started
    // below.
    loadingAnimation->setVisible(false);
    Animation frames;
    frames.frames = {"lodingscrloading_1.png", "lodingscrloading_2.png", "lodingscrloading_3.png"};
    frames.delayPerFrame = 0.2f;
    loadingAnimation->runAction(RepeatForever::create(Animate::create(std::move(frames))));

    moreButton = named(addChild(Sprite::create("exitPupupmore_btn.png")), "moreButton");
    placeAt(moreButton, 330, 145, 10, -20);
    scaleBy(moreButton, 1);

    percentLabel = named(addChild(Label::create("0%", "arial.ttf", 50)), "percentLabel");
    placeAt(percentLabel, 585.60, 315.49);
    scaleBy(percentLabel, 1);
    percentLabel->setColor({255, 255, 0});
    percentLabel->setVisible(false);

    // A popup flag left set by an earlier screen never reaches the next
    // puzzle.
    open_check = 0;
    scheduleOnce(&Loading_AD::progressbar_fill_start, 2.0f);
    storeCoinScore();

    listenForTouches(this);
    return true;
}

void Loading_AD::progressbar_fill_start(float) {
    loadingAnimation->setVisible(true);
    schedule(&Loading_AD::progress_done, 0.1f);
}

// Starting at 0, fifty ticks bring the bar to 100 and the fifty-first hands over. Steps of 2 are
// exact in a float, so it lands on 100 precisely.
void Loading_AD::progress_done(float) {
    const float p = progressBar->getPercentage();
    if (p < 100) {
        percentLabel->setVisible(true);
        progressBar->setPercentage(p + 2);
        percentLabel->setString(loadingPercentText(progressBar->getPercentage()));
        return;
    }
    percentLabel->setVisible(false);
    // Stopped before the hand-over so that this runs once. If toPuzzle finds no puzzle the screen
    // stays, and a live timer would ask for the banners and the interstitial again every 0.1 s.
    unschedule(&Loading_AD::progress_done);
    Bannerly::hideRectangleBanner();
    Bannerly::showBannerAdsTop();
    Bannerly::showInterstitialAds();
    // With no category selected (never in play) the screen stays, full.
    flow::toPuzzle(selectedCategory());
}

bool Loading_AD::onTouchBegan(Touch* touch, Event*) {
    if (hits(moreButton, touchPoint(this, touch))) {
        clickSound();
        Bannerly::showMoreApps();
    }
    return true;
}
