// The puzzle scene's coins-and-moves popup: one layer over the board that
// says either "not enough coins" (with menu and restart) or "no more moves"
// (with two offers of moves for coins). Its states: 0 closed, 1 requested
// (LayerManage runs 0.1 s later), 2 shown.
#include <memory>
#include <utility>

#include "app/design_space.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "puzzle/puzzle_scene.h"
#include "puzzle/puzzle_scene_detail.h"

using namespace puzzle_detail;

// Builds one layer that serves both messages. It starts at scale 0, as do its buttons;
// LayerManage() later sets the message texture and pops in only the two buttons that belong to it.
void PuzzleScene::buildPopupLayer() {
    popupLayer = named(addChild(engine::Layer::create(), 1000), "popupLayer");
    popupLayer->setScale(0);
    pageShade = addSprite(popupLayer, "waterPblack_page.png", "pageShade", 384, 512, 1, 1000);
    popupMessage =
        addSprite(popupLayer, "youdontenoughcoin.png", "popupMessage", 385, 526, 1, 1000);
    popupMenuButton =
        addSprite(popupLayer, "lev.comp_level_btn.png", "popupMenuButton", 274, 330, 0, 1000);
    restartButton = addSprite(popupLayer, "restart_btn.png", "restartButton", 456, 330, 0, 1000);
    popupClose = addSprite(popupLayer, "preview_close.png", "popupClose", 656, 803, 0, 1000);
    popupClose->runAction(pulse(0.5f, 1.3f, 1.4f));
    buy5Button = addSprite(popupLayer, "get_5_btn.png", "buy5Button", 269, 327, 0, 1000);
    buy10Button = addSprite(popupLayer, "get_10_btn.png", "buy10Button", 480, 327, 0, 1000);
}

// Both states must be 0 as well as the layer closed: a requested popup has state 1 before its
// layer starts to grow, and a dismissed one has state 0 while its layer is still shrinking.
bool PuzzleScene::popupClosed() const {
    return isPopupClosed(popupLayer) && coinsPopupState == 0 && movesPopupState == 0;
}

bool PuzzleScene::popupShown() const {
    return isPopupOpen(popupLayer) && (coinsPopupState == 2 || movesPopupState == 2);
}

void PuzzleScene::requestCoinsPopup() {
    if (isPopupClosed(popupLayer) && coinsPopupState == 0) {
        // State 1 is set at once rather than in LayerManage(), so a second tap within the 0.1 s
        // cannot request the popup again.
        coinsPopupState = 1;
        scheduleOnce(&PuzzleScene::LayerManage, 0.1f);
    }
}

void PuzzleScene::LayerManage(float) {
    delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
    popupLayer->runAction(engine::EaseBackOut::create(ScaleTo::create(0.7f, designScale())));
    // Clears what an earlier showing left on the buttons, such as a wobble or a finished pop-in.
    // popupClose is not in this list, so the pulse begun in buildPopupLayer() is not stopped.
    for (engine::Sprite* button : {buy5Button, buy10Button, popupMenuButton, restartButton}) {
        button->stopAllActions();
        button->setScale(0);
    }
    for (engine::Sprite* node :
         {popupClose, buy5Button, buy10Button, popupMenuButton, restartButton}) {
        // Buttons used in an earlier showing were set to busy, and popupBranch() answers only to
        // available ones.
        node->setOpacity(opacityMark::available);
    }

    auto chimes = [this] {
        runAction(Sequence::create(
            DelayTime::create(0.7f), CallFunc::create([] { playEffect("return_tool.mp3"); }),
            DelayTime::create(0.7f), CallFunc::create([] { playEffect("return_tool.mp3"); })));
    };
    auto popIn = [](engine::Sprite* button, float after) {
        button->runAction(
            Sequence::create(DelayTime::create(after),
                             engine::EaseBackOut::create(ScaleTo::create(1, designScale()))));
    };
    auto celebrate = [this](engine::Sprite* towardMinus, engine::Sprite* towardPlus) {
        towardMinus->runAction(wobble(false));
        towardPlus->runAction(wobble(true));
        auto sparkle = engine::ParticleSystem::create("Full.plist");
        sparkle->setPosition(designSpace(384, 512));
        sparkle->setScale(designScale());
        sparkle->setDuration(10);
        keepParticle(popupLayer, sparkParticle, "sparkParticle", std::move(sparkle), 1001);
    };

    // If both popups were requested, the coins message wins: movesPopupState is set to 0 here, so
    // the test for the moves popup below fails.
    if (coinsPopupState == 1) {
        coinsPopupState = 2;
        movesPopupState = 0;
        popupMessage->setTexture("youdontenoughcoin.png");
        chimes();
        popIn(popupMenuButton, 0.7f);
        popIn(restartButton, 0.9f);
        delayedCall(this, 1.8f, [] { playEffect("nocin.mp3"); });
        // celebrate is captured by copy because this function has returned long before the 1.8 s
        // are over.
        delayedCall(this, 1.8f, [celebrate, this] { celebrate(popupMenuButton, restartButton); });
    }
    if (movesPopupState == 1) {
        coinsPopupState = 0;
        movesPopupState = 2;
        popupMessage->setTexture("no_more_popup.png");
        chimes();
        popIn(buy5Button, 0.7f);
        popIn(buy10Button, 0.8f);
        delayedCall(this, 1.8f, [celebrate, this] { celebrate(buy10Button, buy5Button); });
    }
}

void PuzzleScene::popupBranch(Vec2 p) {
    if (!popupShown()) return;
    // The scale test keeps a button from answering until its pop-in has ended: buy5Button after
    // 0.7 + 1 = 1.7 s, restartButton after 0.9 + 1 = 1.9 s. It also rules out the two buttons left
    // at scale 0. popupClose is tested without it, since its scale is not driven by a pop-in.
    const auto answers = [p](const engine::Sprite* button) {
        return hits(button, p) && button->getOpacity() == opacityMark::available &&
               button->getScale() == designScale();
    };

    if (hits(popupClose, p) && popupClose->getOpacity() == opacityMark::available) {
        clickSound();
        // With both states at 0 the two branches below are skipped for this touch, and
        // popupShown() is false while the layer shrinks.
        coinsPopupState = 0;
        movesPopupState = 0;
        popupClose->setOpacity(opacityMark::busy);
        delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
        popupLayer->runAction(engine::EaseBackInOut::create(ScaleTo::create(1, 0)));
    }
    if (coinsPopupState == 2) {
        if (answers(popupMenuButton)) {
            clickSound();
            // coinsPopupState stays 2, so the coins popup is still open beneath the leave popup.
            engine::Director::getInstance()->pause();
            engine::AudioEngine::get()->pauseBackgroundMusic();
            openLeavePopup(5000);
        }
        if (answers(restartButton)) {
            coinsPopupState = 0;
            restartButton->setOpacity(opacityMark::busy);
            clickSound();
            engine::Director::getInstance()->replaceScene(createSameScene());
        }
    }
    if (movesPopupState == 2) {
        if (answers(buy5Button)) purchase(buy5Button, 100, 5);
        if (answers(buy10Button)) purchase(buy10Button, 200, 10);
    }
}

// Sells `bonus` moves for `price` coins. Clearing movesPopupState first makes popupShown() false,
// so later touches cannot buy again while the coin trail flies.
void PuzzleScene::purchase(engine::Sprite* button, int price, int bonus) {
    movesPopupState = 0;
    button->setOpacity(opacityMark::busy);
    button->runAction(ScaleTo::create(0.5f, 0));
    playEffect("particles_sparkle.mp3");

    if (RuntimeAddCoinValue < price) {
        // The state is set directly because requestCoinsPopup() acts only on a closed layer, and
        // this one is still open. With 150 coins and a price of 200, the layer shrinks for 1 s and
        // LayerManage() then opens it again with the coins message.
        coinsPopupState = 1;
        delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
        popupLayer->runAction(engine::EaseBackInOut::create(ScaleTo::create(1, 0)));
        scheduleOnce(&PuzzleScene::LayerManage, 1.0f);
        return;
    }

    delayedCall(this, 0.2f, [] { playEffect("star_flying.mp3"); });
    auto trail = engine::ParticleSystem::create("doneParticles.plist");
    trail->setPosition(button->getPosition());
    trail->setScale(1.2f * designScale());
    trail->setDuration(1.5f);
    keepParticle(this, coinTrail, "coinTrail", std::move(trail), 1001);
    // Everything is settled when the trail arrives after 1 s, with the store last so that it
    // follows the debit. With 250 coins and no moves left, the 200-coin offer ends at 50 coins and
    // 10 moves.
    coinTrail->runAction(
        Sequence::create(MoveTo::create(1, designSpace(57, 955)), CallFunc::create([this, price] {
                             debitCoins(price);
                             coinLabel->setString(counterText(RuntimeAddCoinValue));
                         }),
                         CallFunc::create([this, bonus] {
                             movesLeft += bonus;
                             movesLabel->setString(counterText(movesLeft));
                         }),
                         CallFunc::create([] { storeCoinScore(); })));
    delayedCall(this, 1, [this] { scheduleOnce(&PuzzleScene::setRandom_Sound, 0.3f); });
    // The layer waits for the trail and then takes 1 s to shrink, so the new moves are in place
    // before popupClosed() lets touches reach the board again.
    popupLayer->runAction(Sequence::create(DelayTime::create(1),
                                           engine::EaseBackInOut::create(ScaleTo::create(1, 0))));
    delayedCall(this, 1, [] { playEffect("scale_up.mp3"); });
}
