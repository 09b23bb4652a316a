/*
 * Builds the title from sprites that start outside the window and move in by themselves. Entrance,
 * pulse and sound are separate actions or delayed calls started in init, so nothing waits for the
 * animation to finish. Input is equally independent: touches are tested against the buttons
 * wherever they are at that moment.
 */
#include "screens/main_screen.h"

#include "ads/bannerly.h"
#include "app/design_space.h"
#include "app/flow.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

using namespace engine;

bool Main_Screen::init() {
    if (!Layer::init()) return false;
    fitUnderBanner(this);
    setTag(100);

    background = addBackground("mainbg.png");
    coverParticles = addCoverParticles(329, 417, 11);

    // 476.85 is y 529 of the 1136-high authoring frame.
    titleSprite = addSprite(this, "maintext.png", "titleSprite", -500, 476.85, 1);
    // The slide changes only the position and the swing only the rotation, so both can run at
    // once. The swing goes from 8 to -8 degrees and back in 2 s.
    titleSprite->runAction(EaseBackOut::create(MoveTo::create(1.0f, designSpace(396, 476.85))));
    titleSprite->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(1.0f, 8), RotateTo::create(1.0f, -8))));

    playButton = named(addChild(Sprite::create("mainplay_btn.png")), "playButton");
    // The raw x offset of -40 is repeated in the move's target; without it there the button would
    // drift sideways as it rises.
    placeAt(playButton, 388, -200, -40);
    scaleBy(playButton, 1);
    playButton->runAction(
        Sequence::create(DelayTime::create(0),
                         EaseBackIn::create(MoveTo::create(0.8f, designSpace(388, 249, -40)))));
    delayedCall(this, 0.5f, [] { playEffect("general_tools_back_to_place.mp3"); });
    playButton->runAction(pulse(0.9f, 0.9f, 1.3f));

    moreButton = named(addChild(Sprite::create("exitPupupmore_btn.png")), "moreButton");
    placeAt(moreButton, 644, -200, -40);
    scaleBy(moreButton, 1);
    // This button arrives at 1.1 s, after the play button at 0.8 s, and each sound starts slightly
    // before its arrival.
    moreButton->runAction(
        Sequence::create(DelayTime::create(0.3f),
                         EaseBackIn::create(MoveTo::create(0.8f, designSpace(644, 258, -40)))));
    delayedCall(this, 1.0f, [] { playEffect("general_tools_back_to_place.mp3"); });
    moreButton->runAction(pulse(0.9f, 1.3f, 0.9f));

    listenForTouches(this);
    listenForKeys(this);
    return true;
}

bool Main_Screen::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(this, touch);
    // The buttons have no state guard: they answer while they still rise.
    if (hits(moreButton, p)) {
        clickSound();
        Bannerly::showMoreApps();
    } else if (hits(playButton, p)) {
        clickSound();
        flow::toCategorySelection();
    }
    return true;
}

void Main_Screen::onKeyReleased(KeyCode, Event*) {
    Director::getInstance()->end();
}
