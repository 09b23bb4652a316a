/*
 * Shows the leave question over a running screen, with a rectangle ad in place of the banner. The
 * build swaps the ads, stores the coin balance and places the panel and buttons; after that the
 * button handlers do the work. Yes and No both swap the ads back, clear open_check and resume the
 * director. Yes then tears the popup down and goes to category selection, while No parks the nodes
 * and lets the game go on.
 */
#include "screens/exit_popup.h"

#include <new>

#include "ads/bannerly.h"
#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"

using namespace engine;

namespace {

// Above everything of the screen beneath, whose nodes use global z 5 at most.
constexpr float kPopupGlobalZ = 10;

}  // namespace

// Gives nullptr when the allocation or init fails, so callers must check the result; a popup whose
// init failed is freed by the unique_ptr.
std::unique_ptr<Exit_PopUp_Ad_View> Exit_PopUp_Ad_View::create() {
    std::unique_ptr<Exit_PopUp_Ad_View> popup(new (std::nothrow) Exit_PopUp_Ad_View());
    if (!popup || !popup->init()) return nullptr;
    return popup;
}

Exit_PopUp_Ad_View::~Exit_PopUp_Ad_View() = default;

// Scales a point of the 768 x 1024 design to the window, then lowers it by 90 units that are not
// scaled. In a 1536 x 2048 window both factors are 2, so (383, 323) becomes (766, 556).
Vec2 Exit_PopUp_Ad_View::popupPoint(float x, float y) const {
    return {x * factorX, y * factorY - 90};
}

bool Exit_PopUp_Ad_View::init() {
    if (!Layer::init()) return false;
    Bannerly::hideBannerAds();
    Bannerly::showRectangleBanner(Bannerly::rectangleBannerCentre);
    storeCoinScore();

    const Size window = Director::getInstance()->getWinSize();
    windowWidth = window.width;
    windowHeight = window.height;
    // Both factors must be set before the first popupPoint call below, which multiplies by them.
    factorX = windowWidth / 768;
    factorY = windowHeight * (1.0f / 1024);
    open_check = 1;

    // Centred on the window itself, without popupPoint's shift.
    shieldButton =
        named(addChild(Button::create("exitPupupbg.png", "exitPupupbg.png")), "shieldButton");
    shieldButton->setPosition(windowWidth / 2, windowHeight / 2);
    shieldButton->setGlobalZOrder(kPopupGlobalZ);

    exitPanel = named(addChild(Sprite::create("exitPupuppanel.png")), "exitPanel");
    exitPanel->setPosition(popupPoint(383, 323));
    // Width and height are stretched separately, so the panel follows the window's proportions.
    exitPanel->setScale(factorX, factorY);
    exitPanel->setGlobalZOrder(kPopupGlobalZ);

    yesButton = named(addChild(Button::create("exitPupupyes_btn.png", "exitPupupyes_btn.png")),
                      "yesButton");
    yesButton->setPosition(popupPoint(132, 170));
    yesButton->setGlobalZOrder(kPopupGlobalZ);

    noButton =
        named(addChild(Button::create("exitPupupno_btn.png", "exitPupupno_btn.png")), "noButton");
    noButton->setPosition(popupPoint(636, 170));
    noButton->setGlobalZOrder(kPopupGlobalZ);

    moreButton = named(addChild(Button::create("exitPupupmore_btn.png", "exitPupupmore_btn.png")),
                       "moreButton");
    moreButton->setPosition(popupPoint(387, 170));
    moreButton->setGlobalZOrder(kPopupGlobalZ);

    shieldButton->addTouchEventListener([this](Button* b, TouchEventType t) { touchEvent(b, t); });
    yesButton->addTouchEventListener([this](Button* b, TouchEventType t) { Yes_touchEvent(b, t); });
    noButton->addTouchEventListener([this](Button* b, TouchEventType t) { No_touchEvent(b, t); });
    moreButton->addTouchEventListener(
        [this](Button* b, TouchEventType t) { More_touchEvent(b, t); });

    listenForTouches(this);
    return true;
}

// Does nothing on purpose of its role: a press on the shield changes no state and leaves the popup
// open.
void Exit_PopUp_Ad_View::touchEvent(Button*, TouchEventType) {}

void Exit_PopUp_Ad_View::Yes_touchEvent(Button*, TouchEventType type) {
    // Acts at touch-down only; the later events of the same press are ignored.
    if (type != TouchEventType::BEGAN) return;
    open_check = 0;
    Bannerly::hideRectangleBanner();
    Bannerly::showBannerAdsTop();
    AudioEngine* audio = AudioEngine::get();
    // Effects, actions and scheduled callbacks are stopped before the children go, so none of them
    // runs on into the change of screen.
    audio->stopAllEffects();
    stopAllActions();
    unscheduleAllCallbacks();
    // The buttons go now (the engine keeps them alive to the end of this
    // frame); the handles must not be used again.
    removeAllChildren();
    exitPanel = nullptr;
    shieldButton = yesButton = noButton = moreButton = nullptr;
    Director::getInstance()->resume();
    // From its start, not resumed: leaving is a fresh start of the menus.
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(kBackgroundMusic, true);
    audio->resumeBackgroundMusic();
    flow::toCategorySelection();
}

// Unlike Yes, this picks up effects and music where they were paused, since the same level
// continues.
void Exit_PopUp_Ad_View::No_touchEvent(Button*, TouchEventType type) {
    if (type != TouchEventType::BEGAN) return;
    clickSound();
    open_check = 0;
    Bannerly::hideRectangleBanner();
    Bannerly::showBannerAdsTop();
    AudioEngine* audio = AudioEngine::get();
    audio->resumeAllEffects();
    audio->resumeBackgroundMusic();
    Director::getInstance()->resume();
    // The casts give the mixed button and sprite pointers the one type that the list needs. The
    // null test matters because Yes_touchEvent clears these handles.
    for (Node* node : {static_cast<Node*>(shieldButton), static_cast<Node*>(yesButton),
                       static_cast<Node*>(noButton), static_cast<Node*>(moreButton),
                       static_cast<Node*>(exitPanel)}) {
        if (node) node->setPosition(popupParkPosition);
    }
}

// Leaves open_check and the ads alone, so the question is still waiting for an answer afterwards.
void Exit_PopUp_Ad_View::More_touchEvent(Button*, TouchEventType type) {
    if (type != TouchEventType::BEGAN) return;
    Bannerly::showMoreApps();
    clickSound();
}

// Returning true claims each touch for this layer; the move and end handlers then have nothing to
// do.
bool Exit_PopUp_Ad_View::onTouchBegan(Touch*, Event*) {
    return true;
}

void Exit_PopUp_Ad_View::onTouchMoved(Touch*, Event*) {}

void Exit_PopUp_Ad_View::onTouchEnded(Touch*, Event*) {}
