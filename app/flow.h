// The flow of the game: every change of scene, declared here so that a
// screen, the puzzle or the application object can ask for the next scene
// without knowing its class. They are defined once, in screens/flow.cpp,
// the only file that includes the screen and puzzle headers together.
//
// Each call builds the new scene at once (its build runs now, inside the
// call: sounds, store writes and ad calls of the build happen here) and
// hands it to the director, which shows it from the next frame on.
#pragma once

#include <memory>

namespace engine {
class Layer;
}

namespace flow {

/// The launch: the title as the director's first scene.
void startWithTitle();
void toTitle();
void toCategorySelection();
void toLevelSelection();
/// The puzzle of category 1 ... 6 at its level global; false (and no change)
/// for any other index.
bool toPuzzle(int category);
/// The level-completed screen, through a 0.5 s tiled fade.
void toLevelCompleted();
void toLoading();

/// A new, built leave-the-puzzle popup for the caller to add over itself;
/// nullptr when its build fails.
std::unique_ptr<engine::Layer> makeLeavePopup();

}  // namespace flow
