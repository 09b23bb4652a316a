/*
 * Settles a finished level while building its result screen: init credits the reward, raises the
 * category's level and stores the balance, so each build pays once more. starManage decides both
 * the reward and how many stars animate. The last earned star's pop-in ends by calling StarEffect,
 * which starts the endless breathing. Afterwards only input matters: the menu button and keys
 * pause the game and open a popup over this layer, while Next leaves by way of the loading screen.
 */
#include "screens/level_completed.h"

#include <string>

#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"

using namespace engine;

namespace {

// Position is in design units and both times are in seconds. The two breathe values are scale
// factors, multiplied by designScale() when used.
struct StarRow {
    const char* image;
    double x, y;
    float delay;
    float popTime;
    float breatheFirst;
    float breatheSecond;
};

// Entry 0 is blank so that star i uses kStars[i] and starSprites[i]. Star 3, for example, waits
// 0.8 s and grows for 0.3 s, so it is full size at 1.1 s.
const StarRow kStars[4] = {
    {},
    {"lev.comp_small_star.png", 288, 874, 0.1f, 1.0f, 1.0f, 1.1f},
    {"lev.comp_big_star.png", 388, 901, 0.4f, 0.3f, 1.1f, 1.0f},
    {"lev.comp_small_star.png", 498, 875, 0.8f, 0.3f, 1.1f, 1.0f},
};

// A value outside 1 to 3 counts as no stars, which keeps the loops below inside the four-entry
// arrays.
int earnedStars() {
    return starManage >= 1 && starManage <= 3 ? starManage : 0;
}

}  // namespace

bool LEvelCompletedscr::init() {
    if (!Layer::init()) return false;
    fitUnderBanner(this);
    setTag(1000);

    // Must come before storeCoinScore below, so that the stored balance includes the reward.
    creditCoins(starReward(starManage));
    playEffect("win_stage_music.mp3");

    background = addBackground("bg.png");
    const DesignPoint coverAt = authoringFrame(255, 547);
    coverParticles = addCoverParticles(coverAt.x, coverAt.y, 50);

    resultLayer = named(addChild(Layer::create(), 0), "resultLayer");
    resultLayer->setScale(designScale());

    resultPanel = addSprite(resultLayer, "lev.comp_popup.png", "resultPanel", 383, 577, 1);

    const int category = selectedCategory();
    if (const Category* row = categoryRow(category)) {
        int* level = row->levelGlobal;
        // The picture of the level just finished: the global is raised below.
        levelPreview = addSprite(resultPanel, formatNumbered(row->levelCompletedImage, *level),
                                 "levelPreview", 356, 384, 1, 1000);
        // Level 10 is the last one. Finishing level 4 shows picture 4, then sets the global to 5
        // and stores 5 as unlocked; finishing 10 changes nothing, so Next opens 10 again.
        if (*level <= 9) {
            *level += 1;
            storeLevelUnlocked(category, *level);
        }
    }

    // All three stars start at scale 0 and are therefore invisible; the ones not earned stay that
    // way.
    for (int i = 1; i <= 3; ++i) {
        starSprites[i] = addSprite(resultLayer, kStars[i].image, indexedName("starSprites", i),
                                   kStars[i].x, kStars[i].y, 0);
    }
    const int stars = earnedStars();
    // Only the last earned star carries the callback, so StarEffect runs once. With no stars the
    // loop is skipped and it never runs.
    for (int i = 1; i <= stars; ++i) {
        auto popIn = EaseBackOut::create(ScaleTo::create(kStars[i].popTime, 1.0f * designScale()));
        if (i == stars) {
            starSprites[i]->runAction(
                Sequence::create(DelayTime::create(kStars[i].delay), std::move(popIn),
                                 CallFunc::create([this] { StarEffect(0); })));
        } else {
            starSprites[i]->runAction(
                Sequence::create(DelayTime::create(kStars[i].delay), std::move(popIn)));
        }
    }

    // Its scale is left at 1 on purpose: the full-screen sparkle is not
    // resized by the design rule.
    sparkleParticles = named(addChild(ParticleSystem::create("successSparkle_fullScreen.plist"), 0),
                             "sparkleParticles");
    sparkleParticles->setPosition(background->getPosition());
    sparkleParticles->setDuration(-1);
    sparkleParticles->setGlobalZOrder(5);

    coinTrail =
        named(addChild(makeParticles("doneParticles.plist", 374, 446, 1, 1.5f), 0), "coinTrail");
    // The trail ends beside the coin label, which is placed at 422, 779.
    coinTrail->runAction(MoveTo::create(1.5f, designSpace(411, 778)));

    delayedCall(this, 1.0f, [] { playEffect("score_coin_star.mp3"); });

    coinLabel = addCounterLabel(this, RuntimeAddCoinValue, "coinLabel", 422, 779, 40);

    menuButton = addSprite(resultLayer, "lev.comp_level_btn.png", "menuButton", 296, 229, 1, 1000);
    menuButton->runAction(pulse(0.8f, 1.0f, 0.8f));

    nextButton = addSprite(resultLayer, "next_btn.png", "nextButton", 508, 229, 1, 1000);
    nextButton->runAction(pulse(0.8f, 0.8f, 0.9f));

    storeCoinScore();

    listenForTouches(this);
    listenForKeys(this);
    return true;
}

// One breath takes 2 s. With designScale() at 2, star 2 swings between 2.2 and 2.0. The actions
// never end, so a second call would stack another set on the same sprites.
void LEvelCompletedscr::StarEffect(float) {
    const float s = designScale();
    const int stars = earnedStars();
    for (int i = 1; i <= stars; ++i) {
        starSprites[i]->runAction(RepeatForever::create(Sequence::create(
            EaseBackOut::create(ScaleTo::create(1.0f, kStars[i].breatheFirst * s)),
            EaseBackIn::create(ScaleTo::create(1.0f, kStars[i].breatheSecond * s)))));
    }
}

// Callers pause the director and the music first. localZ must stay above 50, the z of the cover
// particles, for the popup to cover them.
void LEvelCompletedscr::openLeavePopup(int localZ) {
    // A popup that cannot be made leaves the screen paused; the next key or
    // menu tap tries again.
    if (auto popup = flow::makeLeavePopup()) {
        named(addChild(std::move(popup), localZ), "exitPopup");
    }
}

bool LEvelCompletedscr::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (hits(menuButton, p) && menuButton->getOpacity() == opacityMark::available) {
        clickSound();
        Director::getInstance()->pause();
        AudioEngine::get()->pauseBackgroundMusic();
        openLeavePopup(5000);
    }
    if (hits(nextButton, p) && nextButton->getOpacity() == opacityMark::available) {
        clickSound();
        flow::toLoading();
    }
    return true;
}

// open_check is 1 while the popup is up, so further keys do not stack another one. The click comes
// after pauseAllEffects, which would otherwise silence it too.
void LEvelCompletedscr::onKeyReleased(KeyCode, Event*) {
    if (open_check != 0) return;
    AudioEngine* audio = AudioEngine::get();
    audio->pauseAllEffects();
    Director::getInstance()->pause();
    audio->pauseBackgroundMusic();
    clickSound();
    openLeavePopup(500);
}
