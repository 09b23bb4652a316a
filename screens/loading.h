// Loading_AD: the timed screen between a finished level and the next. It
// swaps the top banner for a rectangle banner, waits 2 s, fills its bar by
// 2 % every 0.1 s and at 100 % swaps the banners back, asks for an
// interstitial and opens the selected category's puzzle at its (already
// raised) level, about 7.1 s after the build. No key handling.
#pragma once

#include <string>

#include "screens/screen_layer.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

class Loading_AD : public ScreenLayer<Loading_AD> {
  public:
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    /// 2 s after the build: shows the animation and starts the fill.
    void progressbar_fill_start(float);
    /// Every 0.1 s: +2 %, or at 100 % the hand-over to the puzzle.
    void progress_done(float);

    std::string_view className() const override { return "Loading_AD"; }

    engine::Sprite* background = nullptr;
    engine::Sprite* barBack = nullptr;
    engine::ProgressTimer* progressBar = nullptr;
    engine::Sprite* loadingAnimation = nullptr;
    engine::Label* percentLabel = nullptr;
    engine::Sprite* moreButton = nullptr;
};

/// The percentage as the label shows it: no decimals, right-aligned in three
/// characters, then "%" ("  2%", " 50%", "100%").
std::string loadingPercentText(float percentage);
