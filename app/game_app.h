// GameApp: the application object. The platform creates one (the desktop
// executable directly, Android through the native start hook in
// platform/android) and the engine drives it through its lifecycle.
#pragma once

#include <memory>

#include "engine/core/application.h"

namespace engine {
class Node;
}

class GameApp : public engine::Application {
  public:
    GameApp();
    ~GameApp() override;

    /// Makes the view (titled "Mosaico") if none exists, preloads the
    /// effects, fixes the 768 x 1024 exact-fit canvas, records the frame
    /// height, runs the title and asks for the top banner. Always true.
    bool applicationDidFinishLaunching() override;
    /// Stops the frame loop; the audio is left alone.
    void applicationDidEnterBackground() override;
    /// Restarts the frame loop (its first frame counts as zero time).
    void applicationWillEnterForeground() override;
    /// RGBA 8 bits each, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;

    /// The banner fit every screen calls with its layer. Starts the music if
    /// it is not playing (volume 0.3, effects 1.2); then, only while the
    /// layer's vertical scale is exactly 1, anchors it at its bottom centre
    /// and squeezes it by the banner height over the device frame height.
    /// So a layer is squeezed at most once, by the first call that sees a
    /// non-zero height.
    static void GetBannerHeight(engine::Node* layer);
};

/// The process-wide owner of the one GameApp.
std::unique_ptr<GameApp>& applicationOwner();

/// The native start hook: one debug log line with tag "main" whose text is
/// `hookName`, then a new GameApp into the owner. An earlier GameApp is
/// destroyed only after the new one has been stored.
void runStartHook(const char* hookName);

/// The 32 effects preloaded at launch, in their order.
inline constexpr const char* kPreloadedEffects[] = {
    "add.mp3",
    "amezing.mp3",
    "awesome.mp3",
    "beautyful.mp3",
    "Button_Click.mp3",
    "button_touch.mp3",
    "category_change3.mp3",
    "change_background_button.mp3",
    "close_popup.mp3",
    "coloring_selected.mp3",
    "delicious.mp3",
    "fantastic.mp3",
    "general_tools_back_to_place.mp3",
    "great.mp3",
    "last_cheer.mp3",
    "magic_jump_pum.mp3",
    "perfect.mp3",
    "pop_up_open.mp3",
    "welldone.mp3",
    "wonderful.mp3",
    "you_are_very_telented.mp3",
    "you_have_got_skills.mp3",
    "thermometer_progress_scale_0.mp3",
    "scale_up.mp3",
    "girl-oops-try-again.mp3",
    "sound_prize_02.mp3",
    "oh_no.mp3",
    "sfx_p01_4.mp3",
    "win_stage_music.mp3",
    "Button_Drop_Sound.wav",
    "star_flying.mp3",
    "nocin.mp3",
};
