// A launched game on the headless harness with the simulated advertising
// SDK, on the generated asset pack. Each test starts from a fresh process
// state: progress globals at their load values, an empty settings store.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/progress.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/headless/harness.h"
#include "engine/sdl/font_cache.h"
#include "engine/services/java_bridge.h"
#include "engine/services/json.h"
#include "engine/services/settings.h"
#include "platform/desktop/simulated_ad_sdk.h"

class ScreenTest : public ::testing::Test {
  public:
    /// enter(), for helpers outside the fixture.
    void enterScene(std::unique_ptr<engine::Scene> scene) { enter(std::move(scene)); }

  protected:
    void SetUp() override {
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
        registerSimulatedAdSdk();
        engine::installSdlFontLoader();  // labels measure as in the program
        h = std::make_unique<engine::headless::Harness>(app);
        resetProgressGlobals();
    }
    void TearDown() override {
        h.reset();
        engine::JniHelper::simulated().clear();
        simulatedAdState() = SimulatedAdState{};
        resetProgressGlobals();
    }

    engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

    /// Marks category 1 as opened before, so the first-run rule stays out of
    /// the way, with `coins` in the store.
    void seasonedPlayer(int coins) {
        store().setBoolForKey("LevelNumber1", true);
        store().setIntegerForKey("CoinScore", coins);
    }

    /// Launch and tap play: category selection has just been built.
    void openCategories() {
        ASSERT_TRUE(h->launch());
        h->tap(node("playButton"));
        ASSERT_EQ(h->sceneName(), "LevelScr");
    }

    /// From category selection: wait for the tiles, open category k and
    /// wait for level selection.
    void openLevels(int k) {
        h->wait(3.3);
        h->tap(node("categoryTile[" + std::to_string(k) + "]"));
        h->wait(1.0);
        ASSERT_EQ(h->sceneName(), "SubLvlscr");
    }

    /// Replaces the running scene by `scene` and runs the frame in which the
    /// replacement takes effect.
    void enter(std::unique_ptr<engine::Scene> scene) {
        engine::Director::getInstance()->replaceScene(std::move(scene));
        h->frame();
    }

    engine::Node* node(const std::string& name) const {
        engine::Node* n = h->findNode(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    int stateOf(const char* member) const {
        return static_cast<int>(h->state()[member].asInt(-99));
    }

    /// Every `store` write of `key`, in order (values as JSON).
    std::vector<engine::Json> storeWrites(const std::string& key) const {
        std::vector<engine::Json> out;
        for (const engine::Json& e : h->events("store")) {
            if (e["key"].asString() == key) out.push_back(e["value"]);
        }
        return out;
    }
    /// The names of the effects played, in order.
    std::vector<std::string> sounds() const {
        std::vector<std::string> out;
        for (const engine::Json& e : h->events("sound")) out.push_back(e["name"].asString());
        return out;
    }
    /// The Java methods called (found), in order.
    std::vector<std::string> javaCalls() const {
        std::vector<std::string> out;
        for (const engine::Json& e : h->events("java")) {
            if (e["found"].asBool() && e["method"].asString() != "bannerHeight") {
                out.push_back(e["method"].asString());
            }
        }
        return out;
    }
    bool played(const std::string& sound) const {
        for (const std::string& s : sounds()) {
            if (s == sound) return true;
        }
        return false;
    }

    GameApp app;
    std::unique_ptr<engine::headless::Harness> h;
};
