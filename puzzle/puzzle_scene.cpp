// The puzzle scene's build and layout: the factories of the six category
// classes, the frame (board, tray, top bar, preview panel, counters), the
// level's three sprite sets and the first schedules. The play is in
// puzzle_play.cpp, the preview and hint in puzzle_help.cpp, the
// coins-and-moves popup in puzzle_popup.cpp. See puzzle_scene.h for the
// outline of a level.
#include "puzzle/puzzle_scene.h"

#include <memory>
#include <string>
#include <utility>

#include "app/design_space.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/label.h"
#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "engine/services/audio.h"
#include "engine/services/json.h"
#include "puzzle/level_tables.h"
#include "puzzle/puzzle_level.h"

using engine::ScaleTo;
using engine::Sequence;

// --- factories ----------------------------------------------------------------

JigsawRnd::JigsawRnd() : PuzzleScene(kCategoryStyles[kCartoon - 1]) {}
// Category constants count from 1 and the style table from 0, hence the minus one in each of these
// constructors.
FlowerJigsaw::FlowerJigsaw() : PuzzleScene(kCategoryStyles[kFlower - 1]) {}
aquiriumJigsaw::aquiriumJigsaw() : PuzzleScene(kCategoryStyles[kAquarium - 1]) {}
FoodJigsaw::FoodJigsaw() : PuzzleScene(kCategoryStyles[kFood - 1]) {}
NatureJigsaw::NatureJigsaw() : PuzzleScene(kCategoryStyles[kNature - 1]) {}
graffitJigsaw::graffitJigsaw() : PuzzleScene(kCategoryStyles[kGraffiti - 1]) {}

// makeScreenScene needs the concrete class as its template argument, so each category has a
// factory of its own. The same function serves both puzzleSceneFactory's table and the class's
// createSameScene.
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
    // The range test runs before the table is read, because category k sits at entry k - 1:
    // category 1 reads entry 0, category 6 entry 5. Callers have to check for nullptr before they
    // call the result.
    return isCategory(categoryIndex) ? kFactories[categoryIndex - 1] : nullptr;
}

// Only a reference to the row is kept, so the row must outlive the scene.
PuzzleScene::PuzzleScene(const CategoryStyle& style) : style_(style) {}

PuzzleScene::~PuzzleScene() = default;

// --- build --------------------------------------------------------------------

bool PuzzleScene::init() {
    if (!engine::Layer::init()) return false;
    fitUnderBanner(this);
    setTag(style_.layerTag);

    // The number comes through the style row's pointer to the category's global, so that global
    // must be set before the scene is built. layOutLevel reads the same global again and has to
    // find the same value.
    const int level = *style_.levelGlobal;

    background = addSprite(this, "bg.png", "background", 384, 512, 1);
    topPanel = addSprite(this, "top_panel.png", "topPanel", 385, 968, 1);
    puzzleBox = addSprite(this, std::string(style_.boxImage), "puzzleBox", 386, 572, 1);
    tray = addSprite(this, "down_panel.png", "tray", 383, 127, 1);
    previewButton = addSprite(this, "privew_btn.png", "previewButton", 496, 979, 1);
    hintButton = addSprite(this, "hint_btn.png", "hintButton", 591, 979, 1);

    // A category without a numbered picture name starts with one fixed picture; the others put the
    // level number into their name. Either choice is provisional, since layOutLevel swaps the
    // texture when the level's table row names a picture of its own.
    const std::string picture = style_.pictureImage.empty()
                                    ? std::string(kCartoonFramePicture)
                                    : formatNumbered(style_.pictureImage, level);
    fullPicture = addSprite(this, picture, "fullPicture", 388, 576, 1);
    fullPicture->setVisible(false);

    // The panel grows out of the preview button and back into it.
    previewPanel = named(addChild(engine::Sprite::create("preview_panel.png")), "previewPanel");
    previewPanel->setPosition(previewButton->getPosition());
    scaleBy(previewPanel, 0);
    previewPanel->setGlobalZOrder(1);
    // As a child of the panel the picture shares its scale of 0 and grows along with it. The
    // global z is set separately, one above the panel's 1, so that the picture is drawn over the
    // panel.
    previewPicture = addSprite(previewPanel, formatNumbered(style_.previewImage, level),
                               "previewPicture", 283, 271, 1);
    previewPicture->setGlobalZOrder(previewPanel->getGlobalZOrder() + 1);
    previewClose =
        named(previewPanel->addChild(engine::Sprite::create("preview_close.png")), "previewClose");
    placeAt(previewClose, 541, 569, -10, -40);
    scaleBy(previewClose, 1);
    previewClose->setGlobalZOrder(previewPanel->getGlobalZOrder() + 1);
    // The close sign's hit area waits off the board until the panel opens.
    previewCloseHit = addSprite(this, "preview_close.png", "previewCloseHit", 2000,
                                authoringFrame(0, 824).y, 1, 2000);
    previewCloseHit->setVisible(false);

    menuButton = addSprite(this, "lev.comp_level_btn.png", "menuButton", 703, 971, 1);

    // Slots count from 1, as the pieces do; entry 0 keeps its default and is no tray position. All
    // three share one height.
    traySlots[1] = designSpace(193, 141);
    traySlots[2] = designSpace(370, 141);
    traySlots[3] = designSpace(597, 141);

    coinLabel = addCounterLabel(this, RuntimeAddCoinValue, "coinLabel", 275, 981);
    // movesLeft still holds its initial 0 here; the budget is set later, by FisrtThreeCome.
    movesLabel = addCounterLabel(this, movesLeft, "movesLabel", 53, 957);

    levelBadge =
        addSprite(this, formatNumbered(kLevelBadgeImage, level), "levelBadge", 407, 976, 0);
    // The badge was added at scale 0. It grows to 1.1 times the design scale in one second, then
    // settles at the design scale in another.
    levelBadge->runAction(
        Sequence::create(engine::EaseBackOut::create(ScaleTo::create(1, 1.1f * designScale())),
                         engine::EaseBackIn::create(ScaleTo::create(1, designScale()))));

    layOutLevel();
    buildPopupLayer();

    listenForTouches(this);
    listenForKeys(this);

    // Both steps run after init has returned. The deal depends on layOutLevel having created the
    // tray pieces and filled dealOrder and pieceCount.
    scheduleOnce(&PuzzleScene::UpdateCoin, 0.1f);
    scheduleOnce(&PuzzleScene::FisrtThreeCome, 0.1f);
    return true;
}

// Creates every tray piece at the same point below the screen, y -500, where it waits to be dealt.
// Pieces use the indices 1 to pieceCount, so with 50 array entries a level may have at most 49
// pieces.
void PuzzleScene::layOutTray(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        trayPiece[i] = addSprite(this, pieceImageName(level, i), indexedName("trayPiece", i), 370,
                                 -500, style_.trayScale);
    }
}

// Board pieces are created at scale 0, so they stay unseen until something scales them up. A level
// that gives no boardZ gets local z 0.
void PuzzleScene::layOutBoard(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        boardPiece[i] = addSprite(this, pieceImageName(level, i), indexedName("boardPiece", i),
                                  2000, 2000, 0, level.boardZ.value_or(0));
    }
    // placedTarget is handed the design factors itself, so its result goes straight to
    // setPosition; passing it through designSpace as well would scale it twice.
    for (int i = 1; i <= level.pieceCount; ++i) {
        const PlacedPoint target = placedTarget(level, i, designFactorX(), designFactorY());
        boardPiece[i]->setPosition(target.x, target.y);
    }
}

// Must run after layOutBoard, since each mark copies the position of the board piece with the same
// index. Both build orders in layOutLevel keep to this.
void PuzzleScene::layOutMarks(const PuzzleLevel& level) {
    for (int i = 1; i <= level.pieceCount; ++i) {
        targetMark[i] = addSprite(this, "CloseSelected.png", indexedName("targetMark", i), 0, 0,
                                  style_.markerScale, level.markerZ.value_or(0));
        targetMark[i]->setVisible(false);
        targetMark[i]->setPosition(boardPiece[i]->getPosition());
    }
}

// When the table has no such level this returns early: no pieces are made and pieceCount stays 0,
// while init still goes on to build the popup and the listeners.
void PuzzleScene::layOutLevel() {
    const PuzzleLevel* level = findLevel(style_.categoryIndex, *style_.levelGlobal);
    if (!level) return;

    // The sets become children of the scene in the order they are built, so the level decides
    // whether its tray pieces are added before or after the board pieces and marks.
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

    // One piece of each level is already in place at the start. Its mark and tray piece are parked
    // and the tray piece is marked as placed, while its board piece pops up from scale 0.
    const int p = prePlacedPiece(*level);
    targetMark[p]->setPosition(parkPosition);
    trayPiece[p]->setPosition(parkPosition);
    trayPiece[p]->setOpacity(opacityMark::placed);
    // Nothing has been dealt yet, so this tag is 0.
    trayPiece[p]->setTag(dealtTag);
    delayedCall(this, 0.8f, [] { playEffect("thermometer_progress_scale_0.mp3"); });
    boardPiece[p]->runAction(popBounce(1.0f, BounceEasing::backOut));

    pieceCount = level->pieceCount;
    // dealOrder counts from 0 although pieces count from 1: a level of 9 pieces fills entries 0 to
    // 8 here and uses trayPiece[1] to trayPiece[9].
    for (int i = 0; i < level->pieceCount; ++i) dealOrder[i] = level->dealOrder[i];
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

// --- shared by the scene's files --------------------------------------------------

void PuzzleScene::keepParticle(engine::Node* parent, engine::ParticleSystem*& handle,
                               const char* name, std::unique_ptr<engine::ParticleSystem> particle,
                               int localZ) {
    // Earlier particles stay in the scene until it ends; only the newest one
    // answers to the member's name in the dump.
    if (handle) handle->setName("");
    // The name has to be set before the move below, which leaves `particle` empty.
    particle->setName(name);
    // The parent takes ownership; the handle is a plain pointer that stays valid only as long as
    // the parent keeps the child.
    handle = parent->addChild(std::move(particle), localZ);
}
