/*
 * Runs the category screen as a chain of timed steps guarded by inputState. The build sends the
 * tiles flying, the last one to land calls objectcome, and that shows the price tags and finally
 * sets inputState to 1. A touch goes first to the popup, then to the back button, and reaches the
 * tiles only in state 1. A tapped tile sets state 2, which holds until the screen is left or the
 * popup is closed. Ownership flags and the coin balance are shared globals, so they must be loaded
 * before tags and label are set up.
 */
#include "screens/category_selection.h"

#include <string>

#include "ads/bannerly.h"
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
#include "engine/services/json.h"

using namespace engine;

namespace {

// One category's places in design coordinates. A tile starts at startX but already at its target's
// height, so it flies in level.
struct TileLayout {
    double startX;
    DesignPoint tileTarget;
    DesignPoint tagPosition;  // category 1's tag is always parked
};

// Row 0 is a filler so that the category number is the index. Odd categories enter from the left,
// even ones from the right.
const TileLayout kRows[7] = {
    {},
    {-1000, authoringFrame(184, 878), {}},
    {+1000, authoringFrame(456, 878), authoringFrame(456, 731)},
    {-1000, authoringFrame(183, 536), authoringFrame(185, 385)},
    {+1000, authoringFrame(458, 536), authoringFrame(444, 385)},
    {-1000, authoringFrame(182, 192), authoringFrame(180, 45)},
    {+1000, authoringFrame(454, 192), authoringFrame(468, 45)},
};

void scheduleSoundSeries(LevelScr* layer) {
    // Six calls 0.2 s apart, the first 0.2 s from now.
    layer->schedule(&LevelScr::Sound_come, 0.2f, 5, 0.2f);
}

}  // namespace

bool LevelScr::init() {
    if (!Layer::init()) return false;
    fitUnderBanner(this);
    setTag(200);

    background = addBackground("bg.png");
    const DesignPoint coverAt = authoringFrame(255, 547);
    coverParticles = addCoverParticles(coverAt.x, coverAt.y, 50);

    for (int k = 1; k <= kCategories; ++k) {
        categoryTile[k] =
            addSprite(this, std::string(categoryRow(k)->tileImage), indexedName("categoryTile", k),
                      kRows[k].startX, kRows[k].tileTarget.y, 1);
    }

    scheduleSoundSeries(this);

    for (int k = 1; k <= kCategories; ++k) {
        const DesignPoint target = kRows[k].tileTarget;
        // Tile k waits 0.1 * k seconds and flies for one second, so the sixth lands last, at 1.6
        // s. That is why it alone carries the call to objectcome.
        std::unique_ptr<Action> flight;
        auto move = EaseBackOut::create(MoveTo::create(1.0f, designSpace(target.x, target.y)));
        if (k == kCategories) {
            flight = Sequence::create(DelayTime::create(0.1f * k), std::move(move),
                                      CallFunc::create([this] { objectcome(0); }));
        } else {
            flight = Sequence::create(DelayTime::create(0.1f * k), std::move(move));
        }
        categoryTile[k]->runAction(std::move(flight));
    }

    // Tags start at scale 0 and are popped in by objectcome.
    for (int k = 1; k <= kCategories; ++k) {
        priceTag[k] = named(addChild(Sprite::create(std::string(categoryRow(k)->priceTagImage)), 0),
                            indexedName("priceTag", k));
        scaleBy(priceTag[k], 0);
        if (k == kCartoon) {
            priceTag[k]->setPosition(parkPosition);
        } else {
            placeAt(priceTag[k], kRows[k].tagPosition.x, kRows[k].tagPosition.y);
        }
    }

    // The popup is built once and hidden by its scale of 0; EnoughCoin scales it up and the close
    // sign scales it back down.
    popupLayer = named(addChild(Layer::create(), 1000), "popupLayer");
    scaleBy(popupLayer, 0);
    pageShade = addSprite(popupLayer, "waterPblack_page.png", "pageShade", 384, 512, 1, 1000);
    popupMessage =
        addSprite(popupLayer, "youdontenoughcoin.png", "popupMessage", 385, 526, 1, 1000);
    popupClose = addSprite(popupLayer, "preview_close.png", "popupClose", 656, 803, 0, 1000);
    popupClose->runAction(pulse(0.5f, 1.3f, 1.4f));

    const DesignPoint backAt = authoringFrame(63, 1065);
    backButton = addSprite(this, "gaprivius_btn.png", "backButton", backAt.x, backAt.y, 1);

    // Has to come before the loop below, which reads the ownership flags, and before the coin
    // label, which is created with the loaded balance.
    loadOwnershipAndBalance();
    // An owned category needs no price, so its tag is parked. objectcome still scales that tag,
    // but at the park position.
    for (int k = 1; k <= kCategories; ++k) {
        if (LevelNumInLvlScr[k] == 1) {
            priceTag[k]->setPosition(parkPosition);
            priceTag[k]->setOpacity(opacityMark::busy);
        }
    }

    const DesignPoint panelAt = authoringFrame(544, 1093);
    coinPanel = addSprite(this, "lvlcoin_panel.png", "coinPanel", panelAt.x, panelAt.y, 1);

    const DesignPoint labelAt = authoringFrame(574, 1093);
    coinLabel = addCounterLabel(this, RuntimeAddCoinValue, "coinLabel", labelAt.x, labelAt.y);

    listenForTouches(this);
    listenForKeys(this);
    return true;
}

void LevelScr::objectcome(float) {
    scheduleSoundSeries(this);
    for (int k = 1; k <= kCategories; ++k) {
        priceTag[k]->runAction(
            Sequence::create(DelayTime::create(0.1f * k),
                             EaseBackOut::create(ScaleTo::create(1.0f, 1.0f * designScale()))));
    }
    // The sixth tag waits 0.6 s and grows for one second, so taps are accepted just when the last
    // tag is full size.
    delayedCall(this, 1.6f, [this] { inputState = 1; });
}

// The first series makes calls 1 to 6, with `before` running from 0 to 5, and is over at 1.2 s.
// The second starts from objectcome at 1.6 s, finds `before` at 6 and so gets the other sound.
void LevelScr::Sound_come(float) {
    const int before = soundCount;
    soundCount += 1;
    playEffect(before > 5 ? "return_tool.mp3" : "general_tools_back_to_place.mp3");
}

// inputState stays 2 during the wait, so no second tile can be chosen before the screen changes.
void LevelScr::openCategory() {
    delayedCall(this, 0.9f, [] {
        Bannerly::showInterstitialAds();
        flow::toLevelSelection();
    });
}

bool LevelScr::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (isPopupOpen(popupLayer)) {
        // The opacity doubles as a latch: the first tap sets it to busy, so further taps during
        // the one-second shrink do not start the closing again.
        if (hits(popupClose, p) && popupClose->getOpacity() == opacityMark::available) {
            inputState = 1;
            clickSound();
            popupClose->setOpacity(opacityMark::busy);
            delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
            popupLayer->runAction(EaseBackInOut::create(ScaleTo::create(1.0f, 0)));
        }
        return true;
    }
    // inputState is already 1 while the popup shrinks, so this test is what keeps taps from the
    // tiles until it is fully closed.
    if (!isPopupClosed(popupLayer)) return true;  // opening or closing

    // Tested before the inputState check, so going back works even while the tiles are still
    // arriving.
    if (hits(backButton, p)) {
        clickSound();
        flow::toTitle();
        return true;
    }
    if (inputState != 1) return true;

    for (int k = 1; k <= kCategories; ++k) {
        if (!hits(categoryTile[k], p)) continue;
        inputState = 2;
        playEffect("P042_flower.mp3");
        categoryTile[k]->runAction(popBounce(0.8f, BounceEasing::backInOut));
        priceTag[k]->runAction(popBounce(0.8f, BounceEasing::backInOut));

        const bool owned = LevelNumInLvlScr[k] == 1;
        if (k == kCartoon) {
            // Free: its first opening is what ends the first-run rule.
            selectCategory(k);
            if (!owned) storeOwnership(k);
            openCategory();
            return true;
        }
        const int price = CategoryPrice(k);
        // An owner with enough coins also comes this way but is not charged. With a price of 500
        // and a balance of 700, a buyer is left with 200 and an owner keeps 700.
        if (RuntimeAddCoinValue >= price) {
            selectCategory(k);
            if (!owned) {
                debitCoins(price);
                // The balance goes to the store together with the ownership
                // key: a player who quits before level selection has opened
                // must not keep the category without having paid for it.
                storeCoinScore();
                storeOwnership(k);
            }
            LevelNumInLvlScr[k] = 1;
            openCategory();
            return true;
        }
        // Reached when the balance is below the price: an owned category opens all the same.
        if (owned) {
            selectCategory(k);
            openCategory();
            return true;
        }
        scheduleOnce(&LevelScr::EnoughCoin, 0.1f);
    }
    return true;
}

void LevelScr::EnoughCoin(float) {
    if (inputState != 2) return;
    delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
    popupLayer->runAction(EaseBackOut::create(ScaleTo::create(0.7f, designScale())));
    // Ends the pulse from the build, or the wobble of an earlier opening, which would otherwise
    // act on the sign together with the new scaling.
    popupClose->stopAllActions();
    // Rearms the close sign, which onTouchBegan accepts only at this opacity.
    popupClose->setOpacity(opacityMark::available);
    popupMessage->setTexture("youdontenoughcoin.png");
    // The sign waits 0.7 s for the popup to reach full size, then grows for one second. It is done
    // at 1.7 s, when the sound plays, and the wobble follows at 1.8 s.
    popupClose->runAction(Sequence::create(
        DelayTime::create(0.7f), EaseBackOut::create(ScaleTo::create(1.0f, 1.0f * designScale()))));
    delayedCall(this, 1.7f, [] { playEffect("nocin.mp3"); });
    delayedCall(this, 1.8f, [this] {
        popupClose->runAction(wobble(true));
        sparkParticle =
            named(popupLayer->addChild(makeParticles("Full.plist", 384, 512, 1, 10), 1001),
                  "sparkParticle");
    });
}

void LevelScr::onKeyReleased(KeyCode, Event*) {
    flow::toTitle();
}

void LevelScr::describeState(Json& state) const {
    state.set("soundCount", soundCount);
    state.set("inputState", inputState);
}
