// Fonts and SDL stay up across the tests of this program, as they do across
// scenes in the game; they are ended once after the last test, the way the
// desktop program ends, so that a leak checker sees a clean exit.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/font.h"

namespace {

class CleanExit : public ::testing::Environment {
  public:
    void TearDown() override {
        engine::closeFonts();
        SDL_Quit();
    }
};

[[maybe_unused]] const ::testing::Environment* const kCleanExit =
    ::testing::AddGlobalTestEnvironment(new CleanExit);

}  // namespace
