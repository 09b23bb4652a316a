/*
 * Lays out the level buttons from a table of points and opens a puzzle when an open one is tapped.
 * init gives every button the lock picture first, then replaces it on the levels marked in
 * IsLevelOpen, and onTouchBegan tests the same array, so picture and behaviour agree. A tap sets
 * the category's level global before it asks flow for the puzzle, because the scene is built
 * inside that call.
 */
#include "screens/level_selection.h"

#include <string>

#include "ads/bannerly.h"
#include "app/design_space.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/actions.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"

using namespace engine;

namespace {

// The point scales with the window but the offset does not. Level 1's authoring y of 928 is design
// y 836.5: with its offset of -70 that gives 766.5 in a window 1024 high and 1603 in one 2048
// high.
struct GridPoint {
    DesignPoint at;
    float yOffset;  // raw window units, added after scaling
};

// Entry 0 is blank so that level i uses kGrid[i] and levelButton[i]. kLevelsInCategory must not
// exceed 10, the last index of both.
const GridPoint kGrid[11] = {
    {},
    {authoringFrame(135, 928), -70},
    {authoringFrame(314, 928), -70},
    {authoringFrame(491, 928), -70},
    {authoringFrame(136, 670), -50},
    {authoringFrame(314, 670), -50},
    {authoringFrame(491, 670), -50},
    {authoringFrame(136, 449), -50},
    {authoringFrame(313, 449), -50},
    {authoringFrame(490, 449), -50},
    {authoringFrame(312, 190), -40},
};

}  // namespace

bool SubLvlscr::init() {
    if (!Layer::init()) return false;
    fitUnderBanner(this);
    setTag(300);

    background = addBackground("bg.png");
    coverParticles = addCoverParticles(329, 417, 11);

    for (int i = 1; i <= kLevelsInCategory; ++i) {
        levelButton[i] =
            named(addChild(Sprite::create("sublvlock.png"), 0), indexedName("levelButton", i));
        scaleBy(levelButton[i], 1);
        levelButton[i]->runAction(pulse(0.8f, 0.9f, 1.0f));
        placeAt(levelButton[i], kGrid[i].at.x, kGrid[i].at.y, 0, kGrid[i].yOffset);
    }
    // Done before the category is looked at, so level 1 is open even when none is selected; the
    // loop further down starts at 2 for this reason.
    levelButton[1]->setTexture(formatNumbered(kLevelButtonImage, 1));
    IsLevelOpen[1] = true;

    const DesignPoint bannerAt = authoringFrame(328, 1038);
    // Until a category is known the banner shows the last one's.
    categoryBanner = addSprite(this, std::string(kCategoryTable[kGraffiti - 1].bannerImage),
                               "categoryBanner", bannerAt.x, bannerAt.y, 1);

    const DesignPoint backAt = authoringFrame(78, 1041);
    backButton = addSprite(this, "lev.comp_level_btn.png", "backButton", backAt.x, backAt.y, 1);

    const DesignPoint moreAt = authoringFrame(566, 1041);
    moreButton = addSprite(this, "exitPupupmore_btn.png", "moreButton", moreAt.x, moreAt.y, 1);

    const int category = selectedCategory();
    // Category 0 means none is selected, and then there is no table row to take a banner from.
    if (category != 0) {
        categoryBanner->setTexture(std::string(categoryRow(category)->bannerImage));
        loadOpenLevels();
        for (int i = 2; i <= kLevelsInCategory; ++i) {
            if (IsLevelOpen[i]) levelButton[i]->setTexture(formatNumbered(kLevelButtonImage, i));
        }
    }

    storeCoinScore();

    listenForTouches(this);
    listenForKeys(this);
    return true;
}

bool SubLvlscr::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touchPoint(this, touch);
    if (hits(moreButton, p)) {
        clickSound();
        Bannerly::showMoreApps();
    }
    if (hits(backButton, p) && backButton->getOpacity() == opacityMark::available) {
        clickSound();
        flow::toCategorySelection();
    }
    for (int i = 1; i <= kLevelsInCategory; ++i) {
        // A locked level ignores the tap without a sound.
        if (!hits(levelButton[i], p) || !IsLevelOpen[i]) continue;
        playEffect("particles.mp3");
        const int category = selectedCategory();
        // Without a level global for the category, the tap plays its sound but the screen stays.
        if (int* level = levelGlobal(category)) {
            *level = i;
            flow::toPuzzle(category);
        }
    }
    return true;
}

void SubLvlscr::onKeyReleased(KeyCode, Event*) {
    flow::toCategorySelection();
}
