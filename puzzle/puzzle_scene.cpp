// The puzzle scene: build, deal, drag and drop, moves and stars, preview and
// hint, the coins-and-moves popup and the win. See puzzle_scene.h for the
// outline of a level.
//
// Timing rules kept on purpose (several tests pin them):
// - every delayed step is an action on the scene layer or one of its nodes,
//   or a one-shot schedule of a member, so the leave-the-puzzle popup's pause
//   of the director freezes all of them, and a replaced scene runs none;
// - touchState 5 covers a drop until its own delayed reset (0.8 s after a
//   wrong drop, 0.8 s after the end_manage that follows a correct drop);
// - the coins of a preview, a hint or bought moves are tested at the tap and
//   taken 1 s later, when the coin particle arrives, with no second test.
//   Two purchases started within that second can therefore take the balance
//   below zero; the balance is a signed int and the label shows it.
#include "puzzle/puzzle_scene.h"

#include <string>
#include <utility>

#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/json.h"
#include "engine/services/random.h"
#include "puzzle/level_tables.h"
#include "puzzle/puzzle_level.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::MoveTo;
using engine::ScaleTo;
using engine::Sequence;
using engine::Vec2;

namespace {

constexpr const char* kCounterFont = "Marker Felt.ttf";
constexpr float kCounterFontSize = 30;
constexpr engine::Color3B kCounterColour{251, 230, 65};

/// Price of the preview and of the hint.
constexpr int kHelpPrice = 100;

constexpr const char* kArrivalBurst = "okicon(2017-11-15T11.45.221).plist";

// clang-format off
constexpr const char* kPraiseSounds[7] = {
    "amezing.mp3", "wonderful.mp3", "great.mp3", "wow.mp3",
    "fantastic.mp3", "welldone.mp3", "perfect.mp3",
};
// clang-format on

std::string numbered(const char* member, int index) {
    return std::string(member) + "[" + std::to_string(index) + "]";
}

std::string decimal(int value) {
    return std::to_string(value);
}

/// A fresh 32-bit draw; the game's two-way choices look at its lowest bit.
bool drawIsOdd() {
    return (engine::random().next() & 1u) != 0;
}

}  // namespace

// --- factories ----------------------------------------------------------------

JigsawRnd::JigsawRnd() : PuzzleScene(kCategoryStyles[kCartoon - 1]) {}
FlowerJigsaw::FlowerJigsaw() : PuzzleScene(kCategoryStyles[kFlower - 1]) {}
aquiriumJigsaw::aquiriumJigsaw() : PuzzleScene(kCategoryStyles[kAquarium - 1]) {}
FoodJigsaw::FoodJigsaw() : PuzzleScene(kCategoryStyles[kFood - 1]) {}
NatureJigsaw::NatureJigsaw() : PuzzleScene(kCategoryStyles[kNature - 1]) {}
graffitJigsaw::graffitJigsaw() : PuzzleScene(kCategoryStyles[kGraffiti - 1]) {}

std::unique_ptr<engine::Scene> JigsawRnd::createScene() {
    return makeScreenScene<JigsawRnd>();
}
std::unique_ptr<engine::Scene> FlowerJigsaw::createScene() {
    return makeScreenScene<FlowerJigsaw>();
}
std::unique_ptr<engine::Scene> aquiriumJigsaw::createScene() {
    return makeScreenScene<aquiriumJigsaw>();
}
std::unique_ptr<engine::Scene> FoodJigsaw::createScene() {
    return makeScreenScene<FoodJigsaw>();
}
std::unique_ptr<engine::Scene> NatureJigsaw::createScene() {
    return makeScreenScene<NatureJigsaw>();
}
std::unique_ptr<engine::Scene> graffitJigsaw::createScene() {
    return makeScreenScene<graffitJigsaw>();
}

PuzzleSceneFactory puzzleSceneFactory(int categoryIndex) {
    // In the row order of app/categories.h.
    static constexpr PuzzleSceneFactory kFactories[kCategories] = {
        &JigsawRnd::createScene,  &FlowerJigsaw::createScene, &aquiriumJigsaw::createScene,
        &FoodJigsaw::createScene, &NatureJigsaw::createScene, &graffitJigsaw::createScene,
    };
    return isCategory(categoryIndex) ? kFactories[categoryIndex - 1] : nullptr;
}

PuzzleScene::PuzzleScene(const CategoryStyle& style) : style_(style) {}

PuzzleScene::~PuzzleScene() = default;

// --- build --------------------------------------------------------------------

engine::Sprite* PuzzleScene::addFrameSprite(const std::string& image, const char* name, double x,
                                            double y, float scale) {
    std::unique_ptr<engine::Sprite> sprite = engine::Sprite::create(image);
    sprite->setName(name);
    placeAt(sprite.get(), x, y);
    scaleBy(sprite.get(), scale);
    return addChild(std::move(sprite));
}

bool PuzzleScene::init() {
    if (!engine::Layer::init()) return false;
    fitUnderBanner(this);
    setTag(style_.layerTag);

    const int level = *style_.levelGlobal;

    background = addFrameSprite("bg.png", "background", 384, 512, 1);
    topPanel = addFrameSprite("top_panel.png", "topPanel", 385, 968, 1);
    puzzleBox = addFrameSprite(std::string(style_.boxImage), "puzzleBox", 386, 572, 1);
    tray = addFrameSprite("down_panel.png", "tray", 383, 127, 1);
    previewButton = addFrameSprite("privew_btn.png", "previewButton", 496, 979, 1);
    hintButton = addFrameSprite("hint_btn.png", "hintButton", 591, 979, 1);

    {
        const std::string picture = style_.pictureImage.empty()
                                        ? std::string(kCartoonFramePicture)
                                        : formatNumbered(style_.pictureImage, level);
        auto sprite = engine::Sprite::create(picture);
        sprite->setName("fullPicture");
        placeAt(sprite.get(), 388, 576);
        scaleBy(sprite.get(), 1);
        sprite->setVisible(false);
        fullPicture = addChild(std::move(sprite));
    }
    {
        auto panel = engine::Sprite::create("preview_panel.png");
        panel->setName("previewPanel");
        panel->setPosition(previewButton->getPosition());
        scaleBy(panel.get(), 0);
        panel->setGlobalZOrder(1);
        previewPanel = addChild(std::move(panel));

        auto picture = engine::Sprite::create(formatNumbered(style_.previewImage, level));
        picture->setName("previewPicture");
        placeAt(picture.get(), 283, 271);
        scaleBy(picture.get(), 1);
        previewPicture = previewPanel->addChild(std::move(picture));
        previewPicture->setGlobalZOrder(previewPanel->getGlobalZOrder() + 1);

        auto close = engine::Sprite::create("preview_close.png");
        close->setName("previewClose");
        placeAt(close.get(), 541, 569, -10, -40);
        scaleBy(close.get(), 1);
        previewClose = previewPanel->addChild(std::move(close));
        previewClose->setGlobalZOrder(previewPanel->getGlobalZOrder() + 1);

        auto closeHit = engine::Sprite::create("preview_close.png");
        closeHit->setName("previewCloseHit");
        placeAt(closeHit.get(), 2000, 824 * 1024.0 / 1136.0);
        scaleBy(closeHit.get(), 1);
        closeHit->setVisible(false);
        previewCloseHit = addChild(std::move(closeHit), 2000);
    }
    menuButton = addFrameSprite("lev.comp_level_btn.png", "menuButton", 703, 971, 1);

    traySlots[1] = designSpace(193, 141);
    traySlots[2] = designSpace(370, 141);
    traySlots[3] = designSpace(597, 141);

    {
        auto label =
            engine::Label::create(decimal(RuntimeAddCoinValue), kCounterFont, kCounterFontSize);
        label->setName("coinLabel");
        placeAt(label.get(), 275, 981);
        scaleBy(label.get(), 1);
        label->setColor(kCounterColour);
        coinLabel = addChild(std::move(label));

        label = engine::Label::create(decimal(movesLeft), kCounterFont, kCounterFontSize);
        label->setName("movesLabel");
        placeAt(label.get(), 53, 957);
        scaleBy(label.get(), 1);
        label->setColor(kCounterColour);
        movesLabel = addChild(std::move(label));
    }

    levelBadge =
        addFrameSprite(formatNumbered("levelcountlev_%d.png", level), "levelBadge", 407, 976, 0);
    levelBadge->runAction(
        Sequence::create(engine::EaseBackOut::create(ScaleTo::create(1, 1.1f * designScale())),
                         engine::EaseBackIn::create(ScaleTo::create(1, designScale()))));

    layOutLevel();
    buildPopupLayer();

    auto touch = engine::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touch), this);

    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
        onKeyReleased(code, e);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keys), this);

    scheduleOnce(&PuzzleScene::UpdateCoin, 0.1f);
    scheduleOnce(&PuzzleScene::FisrtThreeCome, 0.1f);
    return true;
}

void PuzzleScene::layOutTray(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        auto sprite = engine::Sprite::create(pieceImageName(level, i));
        sprite->setName(numbered("trayPiece", i));
        placeAt(sprite.get(), 370, -500);
        scaleBy(sprite.get(), style_.trayScale);
        trayPiece[i] = addChild(std::move(sprite));
    }
}

void PuzzleScene::layOutBoard(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        auto sprite = engine::Sprite::create(pieceImageName(level, i));
        sprite->setName(numbered("boardPiece", i));
        placeAt(sprite.get(), 2000, 2000);
        sprite->setScale(0);
        boardPiece[i] = addChild(std::move(sprite), level.boardZ.value_or(0));
    }
    for (int i = 1; i <= level.pieceCount; ++i) {
        const PlacedPoint target = placedTarget(level, i, designFactorX(), designFactorY());
        boardPiece[i]->setPosition(target.x, target.y);
    }
}

void PuzzleScene::layOutMarks(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        auto sprite = engine::Sprite::create("CloseSelected.png");
        sprite->setName(numbered("targetMark", i));
        scaleBy(sprite.get(), style_.markerScale);
        sprite->setVisible(false);
        targetMark[i] = addChild(std::move(sprite), level.markerZ.value_or(0));
        targetMark[i]->setPosition(boardPiece[i]->getPosition());
    }
}

void PuzzleScene::layOutLevel() {
    const PuzzleLevel* level = findLevel(style_.categoryIndex, *style_.levelGlobal);
    if (!level) return;

    if (level->buildOrder == BuildOrder::trayFirst) {
        layOutTray(*level);
        layOutBoard(*level);
        layOutMarks(*level);
    } else {
        layOutBoard(*level);
        layOutMarks(*level);
        layOutTray(*level);
    }

    if (!level->picture.empty()) fullPicture->setTexture(std::string(level->picture));

    const int p = prePlacedPiece(*level);
    targetMark[p]->setPosition(parkPosition);
    trayPiece[p]->setPosition(parkPosition);
    trayPiece[p]->setOpacity(opacityMark::placed);
    trayPiece[p]->setTag(dealtTag);
    delayedCall(this, 0.8f, [] { playEffect("thermometer_progress_scale_0.mp3"); });
    boardPiece[p]->runAction(popBounce(1.0f, BounceEasing::backOut));

    pieceCount = level->pieceCount;
    for (int i = 0; i < level->pieceCount; ++i) dealOrder[i] = level->dealOrder[i];
}

void PuzzleScene::buildPopupLayer() {
    auto layer = engine::Layer::create();
    layer->setName("popupLayer");
    layer->setScale(0);
    popupLayer = addChild(std::move(layer), 1000);

    auto add = [this](const char* image, const char* name, double x, double y, float scale) {
        auto sprite = engine::Sprite::create(image);
        sprite->setName(name);
        placeAt(sprite.get(), x, y);
        scaleBy(sprite.get(), scale);
        return popupLayer->addChild(std::move(sprite), 1000);
    };
    pageShade = add("waterPblack_page.png", "pageShade", 384, 512, 1);
    popupMessage = add("youdontenoughcoin.png", "popupMessage", 385, 526, 1);
    popupMenuButton = add("lev.comp_level_btn.png", "popupMenuButton", 274, 330, 0);
    restartButton = add("restart_btn.png", "restartButton", 456, 330, 0);
    popupClose = add("preview_close.png", "popupClose", 656, 803, 0);
    popupClose->runAction(pulse(0.5f, 1.3f, 1.4f));
    buy5Button = add("get_5_btn.png", "buy5Button", 269, 327, 0);
    buy10Button = add("get_10_btn.png", "buy10Button", 480, 327, 0);
}

void PuzzleScene::describeState(engine::Json& state) const {
    state.set("touchState", touchState);
    state.set("movesLeft", movesLeft);
    state.set("movesUsed", movesUsed);
    state.set("placedCount", placedCount);
    state.set("dealtCount", dealtCount);
    state.set("slotCursor", slotCursor);
    state.set("selectedPiece", selectedPiece);
    state.set("hintPiece", hintPiece);
    state.set("pieceCount", pieceCount);
    state.set("piecesToPlace", piecesToPlace);
    state.set("coinsPopupState", coinsPopupState);
    state.set("movesPopupState", movesPopupState);
    state.set("praiseIndex", praiseIndex);
    state.set("dealtTag", dealtTag);
}

// --- small shared pieces ------------------------------------------------------

void PuzzleScene::keepParticle(engine::Node* parent, engine::ParticleSystem*& handle,
                               const char* name, std::unique_ptr<engine::ParticleSystem> particle,
                               int localZ) {
    // Earlier particles stay in the scene until it ends; only the newest one
    // answers to the member's name in the dump.
    if (handle) handle->setName("");
    particle->setName(name);
    handle = parent->addChild(std::move(particle), localZ);
}

void PuzzleScene::openLeavePopup(int localZ) {
    std::unique_ptr<engine::Layer> popup = flow::makeLeavePopup();
    if (popup) addChild(std::move(popup), localZ);
}

void PuzzleScene::raiseBoardPiece(int k) {
    // Mirrors the game's loop: the last assignment stands, so piece N ends
    // one above itself only when another piece is below it.
    for (int j = 1; j <= pieceCount; ++j) {
        boardPiece[k]->setLocalZOrder(boardPiece[j]->getLocalZOrder() + 1);
    }
}

bool PuzzleScene::popupClosed() const {
    return popupLayer->getScale() == designScale() * 0 && coinsPopupState == 0 &&
           movesPopupState == 0;
}

bool PuzzleScene::popupShown() const {
    return popupLayer->getScale() == designScale() &&
           (coinsPopupState == 2 || movesPopupState == 2);
}

void PuzzleScene::requestCoinsPopup() {
    if (popupLayer->getScale() == designScale() * 0 && coinsPopupState == 0) {
        coinsPopupState = 1;
        scheduleOnce(&PuzzleScene::LayerManage, 0.1f);
    }
}

void PuzzleScene::startCoinTrail(Vec2 from) {
    auto trail = engine::ParticleSystem::create("doneParticles.plist");
    trail->setPosition(from);
    trail->setScale(designScale());
    trail->setDuration(1);
    keepParticle(this, coinTrail, "coinTrail", std::move(trail), 0);
    coinTrail->runAction(
        Sequence::create(MoveTo::create(1, designSpace(271, 977)), CallFunc::create([this] {
                             RuntimeAddCoinValue -= kHelpPrice;
                             coinLabel->setString(decimal(RuntimeAddCoinValue));
                         })));
}

// --- coin store, key release --------------------------------------------------

void PuzzleScene::UpdateCoin(float) {
    storeCoinScore();
}

void PuzzleScene::onKeyReleased(engine::KeyCode, engine::Event*) {
    if (open_check != 0) return;
    engine::AudioEngine::get()->pauseAllEffects();
    engine::Director::getInstance()->pause();
    engine::AudioEngine::get()->pauseBackgroundMusic();
    clickSound();
    openLeavePopup(500);
}

// --- deal and tray ------------------------------------------------------------

void PuzzleScene::FisrtThreeCome(float) {
    for (int i = 0; i < pieceCount; ++i) {
        engine::Sprite* piece = trayPiece[dealOrder[i]];
        if (piece->getTag() == dealtTag) continue;
        const int slot = slotCursor++;
        if (slot > 2) break;
        piece->runAction(MoveTo::create(1, traySlots[slot + 1]));
        trayHome[dealOrder[i]] = traySlots[slot + 1];
        piece->setTag(dealtTag);
        dealtCount = i + 1;
    }
    if (handlesCount(style_, pieceCount)) {
        piecesToPlace = pieceCount - 1;
        movesLeft = startingMoves(style_, pieceCount);
        movesLabel->setString(decimal(movesLeft));
    }
}

void PuzzleScene::end_manage(float) {
    ++placedCount;
    delayedCall(this, 0.8f, [this] { touchState = kIdle; });
    scheduleOnce(&PuzzleScene::final_winner, 1.0f);
    scheduleOnce(&PuzzleScene::UpdateCoin, 0.1f);

    const int k = dealtCount++;
    if (k < pieceCount) {
        delayedCall(this, 0.6f, [] { playEffect("general_tools_back_to_place.mp3"); });
        const int next = dealOrder[k];
        engine::Sprite* piece = trayPiece[next];
        const Vec2 place = pickOrigin;
        piece->runAction(MoveTo::create(0.8f, place));
        trayHome[next] = place;
        const int burstZ = piece->getLocalZOrder() + 1;
        delayedCall(this, 0.8f, [this, place, burstZ] {
            auto burst = engine::ParticleSystem::create(kArrivalBurst);
            burst->setPosition(place);
            burst->setScale(designScale());
            burst->setDuration(0.3f);
            keepParticle(this, sparkParticle, "sparkParticle", std::move(burst), burstZ);
        });
        piece->setTag(dealtTag);
    }

    if (hintPiece >= 1) {
        hintButton->stopAllActions();
        hintButton->runAction(ScaleTo::create(1, designScale()));
        hintButton->setOpacity(opacityMark::available);
        playEffect("magic_jump_pum.mp3");
        auto burst = engine::ParticleSystem::create(drawIsOdd() ? "shell_particle.plist"
                                                                : "cleanParticles.plist");
        engine::Sprite* placed = boardPiece[hintPiece];
        burst->setPosition(placed->getPosition());
        keepParticle(this, effectParticle, "effectParticle", std::move(burst),
                     placed->getLocalZOrder() + 1);
        hintPiece = 0;
    }
}

// --- moves and stars ----------------------------------------------------------

void PuzzleScene::moveCharge() {
    if (movesLeft < 1) return;
    --movesLeft;
    movesLabel->setString(decimal(movesLeft));
    movesLabel->runAction(popBounce(0.8f, BounceEasing::backInOut));
    scheduleOnce(&PuzzleScene::MovesOver, 0.1f);
}

void PuzzleScene::MovesOver(float) {
    if (!handlesCount(style_, pieceCount)) return;
    ++movesUsed;
    starManage = starRating(style_, pieceCount, movesUsed);
}

// --- completion ---------------------------------------------------------------

void PuzzleScene::setRandom_Sound(float) {
    const unsigned i = engine::random().next() % 7u;
    praiseIndex = static_cast<int>(i) + 1;
    playEffect(kPraiseSounds[i]);
}

void PuzzleScene::final_winner(float) {
    if (placedCount < piecesToPlace) return;

    auto sparkle = engine::ParticleSystem::create("successSparkle_fullScreen.plist");
    sparkle->setPosition(fullPicture->getPosition());
    sparkle->setDuration(-1);
    keepParticle(this, effectParticle, "effectParticle", std::move(sparkle), 0);
    effectParticle->setGlobalZOrder(5);

    delayedCall(this, 0.81f, [this] { touchState = kBusy; });
    touchState = kBusy;
    placedCount = piecesToPlace + 1;
    previewButton->setOpacity(opacityMark::busy);
    hintButton->setOpacity(opacityMark::busy);
    playEffect("last_cheer.mp3");
    for (int i = 1; i <= pieceCount; ++i) boardPiece[i]->setVisible(false);
    fullPicture->setGlobalZOrder(4);
    fullPicture->setVisible(true);
    scheduleOnce(&PuzzleScene::sceneChange, 1.0f);
}

void PuzzleScene::sceneChange(float) {
    flow::toLevelCompleted();
}

// --- touch-down ---------------------------------------------------------------

bool PuzzleScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (popupClosed()) {
        menuButtonTest(p);
        previewOpenTest(p);
        previewCloseTest(p);
        bool pickToo = true;
        if (hintButton->getOpacity() == opacityMark::available) {
            if (touchState != kIdle) {
                pickToo = false;
            } else if (hits(hintButton, p)) {
                pickToo = !runHint(p);
            }
        }
        if (pickToo) pick(p);
    }
    if (popupShown()) popupBranch(p);
    return true;
}

void PuzzleScene::menuButtonTest(Vec2 p) {
    if (!hits(menuButton, p) || menuButton->getOpacity() != opacityMark::available) return;
    clickSound();
    engine::Director::getInstance()->pause();
    engine::AudioEngine::get()->pauseBackgroundMusic();
    openLeavePopup(5000);
}

void PuzzleScene::previewOpenTest(Vec2 p) {
    if (previewButton->getOpacity() != opacityMark::available || touchState != kIdle ||
        !hits(previewButton, p)) {
        return;
    }
    playEffect("button_touch.mp3");
    if (RuntimeAddCoinValue < kHelpPrice) {
        requestCoinsPopup();
        return;
    }
    previewCloseHit->setGlobalZOrder(2);
    const DesignPoint closeArea = authoringFrame(531, 905);
    placeAt(previewCloseHit, closeArea.x, closeArea.y);
    startCoinTrail(previewButton->getPosition());
    touchState = kBusy;
    previewButton->stopAllActions();
    previewButton->runAction(ScaleTo::create(1, 0.7f * designScale()));
    delayedCall(this, 0.3f, [] { playEffect("pop_up_open.mp3"); });
    previewButton->setOpacity(opacityMark::busy);
    previewClose->setOpacity(opacityMark::busy);
    previewPanel->runAction(engine::EaseBackOut::create(ScaleTo::create(1, designScale())));
    previewPanel->runAction(
        engine::EaseBackOut::create(MoveTo::create(0.7f, designSpace(387, 585))));
}

void PuzzleScene::previewCloseTest(Vec2 p) {
    if (!hits(previewCloseHit, p) || previewClose->getOpacity() != opacityMark::busy) return;
    touchState = kIdle;
    previewCloseHit->setPosition(parkPosition);
    previewButton->stopAllActions();
    previewButton->runAction(ScaleTo::create(1, designScale()));
    playEffect("button_touch.mp3");
    delayedCall(this, 0.4f, [] { playEffect("pop_up_open.mp3"); });
    previewButton->runAction(
        Sequence::create(DelayTime::create(1), engine::FadeTo::create(0.001f, 255)));
    previewClose->setOpacity(opacityMark::available);
    previewPanel->runAction(engine::EaseBackIn::create(ScaleTo::create(1, 0)));
    previewPanel->runAction(
        engine::EaseBackIn::create(MoveTo::create(0.7f, previewButton->getPosition())));
}

bool PuzzleScene::runHint(Vec2) {
    playEffect("button_touch.mp3");
    if (RuntimeAddCoinValue < kHelpPrice) {
        requestCoinsPopup();
        return false;
    }
    int k = 0;
    for (int i = 1; i <= pieceCount; ++i) {
        if (trayPiece[i]->getTag() == dealtTag &&
            trayPiece[i]->getOpacity() == opacityMark::available) {
            k = i;
            break;
        }
    }
    if (k == 0) return false;

    startCoinTrail(hintButton->getPosition());
    touchState = kBusy;
    hintButton->setOpacity(opacityMark::busy);
    hintButton->stopAllActions();
    hintButton->runAction(ScaleTo::create(1, 0.7f * designScale()));
    delayedCall(this, 0.6f, [] { playEffect("change_background_button.mp3"); });
    hintPiece = k;
    engine::Sprite* piece = trayPiece[k];
    // A wrong drop's return leaves its board piece shrinking for 0.1 s after
    // the tray piece is back and can be hinted; left running, that shrink
    // would fly the hinted piece at scale 0.
    boardPiece[k]->stopAllActions();
    // A piece still flying into the tray is given the slot it is flying to:
    // the point it has reached may lie below the screen, and the next piece
    // would be dealt there.
    pickOrigin = piece->getNumberOfRunningActions() > 0 ? trayHome[k] : piece->getPosition();
    boardPiece[k]->setScale(designScale());
    boardPiece[k]->setPosition(piece->getPosition());
    raiseBoardPiece(k);
    piece->setPosition(parkPosition);
    piece->setOpacity(opacityMark::placed);

    std::vector<std::unique_ptr<engine::Action>> flight;
    flight.push_back(MoveTo::create(1, targetMark[k]->getPosition()));
    flight.push_back(popBounce(1.0f, BounceEasing::none));
    flight.push_back(CallFunc::create([this] { end_manage(0); }));
    boardPiece[k]->runAction(Sequence::create(std::move(flight)));
    return true;
}

// --- drag and drop ------------------------------------------------------------

void PuzzleScene::pick(Vec2 p) {
    if (touchState != kIdle || pieceCount < 1) return;
    int k = 0;
    for (int i = 1; i <= pieceCount; ++i) {
        if (hits(trayPiece[i], p) && trayPiece[i]->getOpacity() == opacityMark::available) {
            k = i;
            break;
        }
    }
    if (k == 0) return;
    playEffect("tools_picked.mp3");
    if (movesLeft < 1) {
        if (popupLayer->getScale() == designScale() * 0 && movesPopupState == 0) {
            movesPopupState = 1;
            scheduleOnce(&PuzzleScene::LayerManage, 0.1f);
        }
        return;
    }
    touchState = kDragging;
    selectedPiece = k;
    pickOrigin = trayPiece[k]->getPosition();
    boardPiece[k]->stopAllActions();
    trayPiece[k]->stopAllActions();
    trayPiece[k]->setOpacity(opacityMark::busy);
    boardPiece[k]->setPosition(trayPiece[k]->getPosition());
    boardPiece[k]->setScale(designScale());
    trayPiece[k]->setVisible(false);
    raiseBoardPiece(k);
}

void PuzzleScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (touchState != kDragging) return;
    engine::Sprite* probe = trayPiece[selectedPiece];
    if (probe->getOpacity() != opacityMark::busy) return;
    engine::Sprite* piece = boardPiece[selectedPiece];
    piece->setAnchorPoint({0.5f, 0.1f});
    probe->setPosition(p.x, p.y + style_.dragLift * designFactorY());
    probe->setScale(0.3f * designScale());
    piece->setPosition(p);
}

void PuzzleScene::onTouchEnded(engine::Touch*, engine::Event*) {
    if (touchState != kDragging) return;
    const engine::Rect probe = trayPiece[selectedPiece]->getBoundingBox();
    if (probe.intersectsRect(targetMark[selectedPiece]->getBoundingBox())) {
        correctDrop();
    } else {
        wrongDrop();
    }
}

void PuzzleScene::correctDrop() {
    engine::Sprite* piece = boardPiece[selectedPiece];
    engine::Sprite* probe = trayPiece[selectedPiece];
    engine::Sprite* mark = targetMark[selectedPiece];
    touchState = kBusy;
    piece->setAnchorPoint({0.5f, 0.5f});
    delayedCall(this, 0.3f, [] { playEffect("magic_jump_pum.mp3"); });
    piece->setPosition(mark->getPosition());
    piece->runAction(popBounce(1.0f, BounceEasing::backInOut));
    const bool odd = drawIsOdd();
    playEffect(odd ? "sfx_p01_4.mp3" : "sound_prize_02.mp3");
    auto burst =
        engine::ParticleSystem::create(odd ? "shell_particle.plist" : "cleanParticles.plist");
    burst->setPosition(piece->getPosition());
    keepParticle(this, effectParticle, "effectParticle", std::move(burst),
                 piece->getLocalZOrder() + 1);
    mark->setPosition(parkPosition);
    probe->setPosition(parkPosition);
    probe->setOpacity(opacityMark::placed);
    moveCharge();
    scheduleOnce(&PuzzleScene::setRandom_Sound, 0.3f);
    scheduleOnce(&PuzzleScene::end_manage, 1.0f);
}

void PuzzleScene::wrongDrop() {
    engine::Sprite* piece = boardPiece[selectedPiece];
    engine::Sprite* probe = trayPiece[selectedPiece];
    if (probe->getBoundingBox().intersectsRect(puzzleBox->getBoundingBox())) moveCharge();
    touchState = kBusy;
    piece->stopAllActions();
    probe->stopAllActions();
    probe->setOpacity(opacityMark::available);
    probe->setPosition(piece->getPosition());
    scaleBy(probe, style_.trayScale);

    const Vec2 home = pickOrigin;
    piece->setAnchorPoint({0.5f, 0.5f});
    piece->runAction(Sequence::create(
        engine::Spawn::create(MoveTo::create(0.8f, home), engine::RotateBy::create(0.8f, 360)),
        ScaleTo::create(0.1f, 0)));
    probe->runAction(Sequence::create(MoveTo::create(0.8f, home), engine::Show::create()));
    delayedCall(this, 0.8f, [this] { touchState = kIdle; });
    delayedCall(this, 0.4f, [] { playEffect("item_dust.mp3"); });
    const int burstZ = probe->getLocalZOrder() + 1;
    delayedCall(this, 0.8f, [this, home, burstZ] {
        auto burst = engine::ParticleSystem::create(kArrivalBurst);
        burst->setPosition(home);
        burst->setScale(designScale());
        burst->setDuration(0.3f);
        keepParticle(this, sparkParticle, "sparkParticle", std::move(burst), burstZ);
    });
    const char* oops = drawIsOdd() ? "oh_no.mp3" : "girl-oops-try-again.mp3";
    delayedCall(this, 0.8f, [oops] { playEffect(oops); });
}

// --- coins-and-moves popup ----------------------------------------------------

void PuzzleScene::LayerManage(float) {
    delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
    popupLayer->runAction(engine::EaseBackOut::create(ScaleTo::create(0.7f, designScale())));
    for (engine::Sprite* button : {buy5Button, buy10Button, popupMenuButton, restartButton}) {
        button->stopAllActions();
        button->setScale(0);
    }
    for (engine::Sprite* node :
         {popupClose, buy5Button, buy10Button, popupMenuButton, restartButton}) {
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

    if (coinsPopupState == 1) {
        coinsPopupState = 2;
        movesPopupState = 0;
        popupMessage->setTexture("youdontenoughcoin.png");
        chimes();
        popIn(popupMenuButton, 0.7f);
        popIn(restartButton, 0.9f);
        delayedCall(this, 1.8f, [] { playEffect("nocin.mp3"); });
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
    const auto answers = [p](const engine::Sprite* button) {
        return hits(button, p) && button->getOpacity() == opacityMark::available &&
               button->getScale() == designScale();
    };

    if (hits(popupClose, p) && popupClose->getOpacity() == opacityMark::available) {
        clickSound();
        coinsPopupState = 0;
        movesPopupState = 0;
        popupClose->setOpacity(opacityMark::busy);
        delayedCall(this, 0, [] { playEffect("scale_up.mp3"); });
        popupLayer->runAction(engine::EaseBackInOut::create(ScaleTo::create(1, 0)));
    }
    if (coinsPopupState == 2) {
        if (answers(popupMenuButton)) {
            clickSound();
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

void PuzzleScene::purchase(engine::Sprite* button, int price, int bonus) {
    movesPopupState = 0;
    button->setOpacity(opacityMark::busy);
    button->runAction(ScaleTo::create(0.5f, 0));
    playEffect("particles_sparkle.mp3");

    if (RuntimeAddCoinValue < price) {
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
    coinTrail->runAction(Sequence::create(MoveTo::create(1, designSpace(57, 955)),
                                          CallFunc::create([this, price] {
                                              RuntimeAddCoinValue -= price;
                                              coinLabel->setString(decimal(RuntimeAddCoinValue));
                                          }),
                                          CallFunc::create([this, bonus] {
                                              movesLeft += bonus;
                                              movesLabel->setString(decimal(movesLeft));
                                          }),
                                          CallFunc::create([] { storeCoinScore(); })));
    delayedCall(this, 1, [this] { scheduleOnce(&PuzzleScene::setRandom_Sound, 0.3f); });
    popupLayer->runAction(Sequence::create(DelayTime::create(1),
                                           engine::EaseBackInOut::create(ScaleTo::create(1, 0))));
    delayedCall(this, 1, [] { playEffect("scale_up.mp3"); });
}
