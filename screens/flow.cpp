// The one place that knows every scene class: see app/flow.h.
#include "app/flow.h"

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "puzzle/puzzle_scene.h"
#include "screens/category_selection.h"
#include "screens/exit_popup.h"
#include "screens/level_completed.h"
#include "screens/level_selection.h"
#include "screens/loading.h"
#include "screens/main_screen.h"

namespace flow {

namespace {

// Takes over the scene and swaps it in without a transition; toLevelCompleted goes to the director
// itself because it needs a fade.
void replaceWith(std::unique_ptr<engine::Scene> scene) {
    engine::Director::getInstance()->replaceScene(std::move(scene));
}

}  // namespace

void startWithTitle() {
    engine::Director::getInstance()->runWithScene(Main_Screen::createScene());
}

void toTitle() {
    replaceWith(Main_Screen::createScene());
}

void toCategorySelection() {
    replaceWith(LevelScr::createScene());
}

void toLevelSelection() {
    replaceWith(SubLvlscr::createScene());
}

// The factory is tested before anything is built, so a category without one returns false and
// leaves the running scene in place. Loading_AD depends on that, as it ignores the result.
bool toPuzzle(int category) {
    PuzzleSceneFactory factory = puzzleSceneFactory(category);
    if (!factory) return false;
    replaceWith(factory());
    return true;
}

void toLevelCompleted() {
    engine::TransitionTiledFade fade;
    fade.seconds = 0.5f;
    engine::Director::getInstance()->replaceScene(LEvelCompletedscr::createScene(), fade);
}

void toLoading() {
    replaceWith(Loading_AD::createScene());
}

// The caller owns the popup and must test it first: nullptr means its build failed.
std::unique_ptr<engine::Layer> makeLeavePopup() {
    return Exit_PopUp_Ad_View::create();
}

}  // namespace flow
