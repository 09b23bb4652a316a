// A small application for the headless tests: one screen that records every
// touch and key it receives, plays an effect chosen by the random source
// 0.1 s after launch, and describes its state for the dump.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"
#include "engine/services/audio.h"
#include "engine/services/json.h"
#include "engine/services/random.h"

// `at` holds what getLocation() returned when the event came, so the entry does not change as the
// touch moves on.
struct ProbeTouch {
    char phase;  // 'd', 'm', 'u'
    int id;
    engine::Vec2 at;
};

class ProbeLayer : public engine::Layer {
  public:
    std::string_view className() const override { return "ProbeLayer"; }
    // Reports how many touches and keys were logged, not their contents. A test that cares about
    // positions or codes has to read the vectors.
    void describeState(engine::Json& state) const override {
        state.set("touches", static_cast<int>(touches.size()));
        state.set("keys", static_cast<int>(keys.size()));
    }
    bool init() override {
        if (!Layer::init()) return false;
        auto touch = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch, so the moves and the end of the same touch come to the
        // two handlers below.
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            touches.push_back({'d', t->getId(), t->getLocation()});
            return true;
        };
        touch->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            touches.push_back({'m', t->getId(), t->getLocation()});
        };
        touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            touches.push_back({'u', t->getId(), t->getLocation()});
        };
        // The handlers must be set before this call, since the listener is moved away. They
        // capture `this` as a plain pointer and are tied to this layer as their node.
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(touch), this);
        auto keyboard = engine::EventListenerKeyboard::create();
        keyboard->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
            // The code is stored before the director is ended, so the ESCAPE that stops a run is
            // in `keys` too.
            keys.push_back(static_cast<int>(code));
            if (code == engine::KeyCode::ESCAPE) engine::Director::getInstance()->end();
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(keyboard), this);

        auto box = engine::Node::create();
        box->setName("box");
        box->setContentSize({100, 50});
        box->setPosition(300, 400);
        box->setTag(7);
        auto inner = engine::Node::create();
        inner->setName("inner");
        inner->setOpacity(253);
        // `inner` goes in while `box` is still owned here; after the addChild below, `box` is
        // empty.
        box->addChild(std::move(inner), 2);
        addChild(std::move(box), 1);

        scheduleOnce(
            [](float) {
                // The number is drawn when the timer fires, not in init(), so random draws made in
                // between would change the result. The remainder is 0 to 6: a draw of 15 plays
                // praise_1.mp3.
                uint32_t draw = engine::random().next();
                engine::AudioEngine::get()->playEffect("praise_" + std::to_string(draw % 7) +
                                                       ".mp3");
            },
            0.1f, "praise");
        return true;
    }
    std::vector<ProbeTouch> touches;
    std::vector<int> keys;
};

class ProbeApp : public engine::Application {
  public:
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        // A view that was installed before launch is kept along with its frame size; only the
        // design resolution is set on it.
        if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create("Probe"));
        director->getOpenGLView()->setDesignResolutionSize(768, 1024,
                                                           engine::ResolutionPolicy::EXACT_FIT);
        auto scene = engine::Scene::create();
        auto layer = std::make_unique<ProbeLayer>();
        layer->init();
        screen = scene->addChild(std::move(layer));
        director->runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        engine::Director::getInstance()->startAnimation();
    }
    // Borrowed from the scene, which owns the layer. It stays null until launch, which lets a test
    // tell that the app never started.
    ProbeLayer* screen = nullptr;
    int backgrounds = 0;
    int foregrounds = 0;
};
