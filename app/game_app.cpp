#include "app/game_app.h"

#include "ads/bannerly.h"
#include "app/flow.h"
#include "app/progress.h"
#include "app/screen_kit.h"
#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/services/audio.h"
#include "engine/services/log.h"

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    attrs.multisamplingCount = 0;
    engine::GLView::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create("Mosaico"));
    engine::GLView* view = director->getOpenGLView();

    engine::AudioEngine* audio = engine::AudioEngine::get();
    for (const char* effect : kPreloadedEffects) audio->preloadEffect(effect);

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    if (view) {
        Device_Resosultion_Height = view->getFrameSize().height;
        // Exact fit: every layout computation reads a 768 x 1024 window from
        // here on, whatever the device's aspect ratio.
        view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    }

    flow::startWithTitle();
    Bannerly::showBannerAdsTop();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
}

void GameApp::GetBannerHeight(engine::Node* layer) {
    engine::AudioEngine* audio = engine::AudioEngine::get();
    if (!audio->isBackgroundMusicPlaying()) {
        audio->playBackgroundMusic(kBackgroundMusic, true);
        audio->setBackgroundMusicVolume(0.3f);
        // 1.2, not 1.0: the value the game always passed; the audio engine
        // clamps it.
        audio->setEffectsVolume(1.2f);
    }
    if (!layer) return;
    // Exact test on purpose: a layer already squeezed (or scaled for any
    // other reason) is left alone, so the squeeze happens at most once.
    if (layer->getScaleY() != 1.0f) return;
    layer->setAnchorPoint({0.5f, 0.0f});
    const float scaleY = layer->getScaleY();
    const int height = Bannerly::getBannerHeight();
    // Without a recorded frame height there is nothing to divide by; the
    // layer stays unsqueezed rather than collapsing to an infinite scale.
    if (Device_Resosultion_Height == 0) return;
    layer->setScaleY(scaleY - static_cast<float>(height) / Device_Resosultion_Height);
}

std::unique_ptr<GameApp>& applicationOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}

void runStartHook(const char* hookName) {
    engine::log(engine::LogPriority::debug, "main", hookName ? hookName : "");
    std::unique_ptr<GameApp> created(new (std::nothrow) GameApp);
    // The earlier object (a second load in the same process) goes only after
    // the new one is in place, so the owner is never empty in between.
    std::unique_ptr<GameApp> earlier = std::move(applicationOwner());
    applicationOwner() = std::move(created);
    earlier.reset();
}
