// A launched game on the headless harness (no advertising SDK), on the
// generated asset pack, with a puzzle scene opened directly. Targets, piece
// sizes and deal orders come from the pack's manifest.json, not from the
// level tables, so the tests check the scene against the pack it plays.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/progress.h"
#include "engine/core/director.h"
#include "engine/core/label.h"
#include "engine/core/layer.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/headless/harness.h"
#include "engine/sdl/font_cache.h"
#include "engine/services/json.h"
#include "engine/services/settings.h"
#include "puzzle/category_style.h"
#include "puzzle/puzzle_scene.h"

/// One level as the pack's manifest describes it.
struct PackLevel {
    int pieceCount = 0;
    std::vector<int> dealOrder;
    /// Indexed by piece number 1 ... N (entry 0 unused).
    std::vector<engine::Vec2> target;
    std::vector<engine::Size> size;
    std::vector<double> nearest;
};

inline const engine::Json& packManifest() {
    static const engine::Json manifest = [] {
        std::ifstream in(std::string(MOSAICO_DEFAULT_ASSETS) + "/manifest.json");
        std::stringstream text;
        text << in.rdbuf();
        return engine::Json::parse(text.str()).value_or(engine::Json());
    }();
    return manifest;
}

/// The level's record in the manifest; pieceCount 0 when its table is absent.
inline PackLevel packLevel(int category, int level) {
    PackLevel out;
    const engine::Json& c = packManifest()["categories"][static_cast<size_t>(category - 1)];
    const engine::Json& l = c["levels"][static_cast<size_t>(level - 1)];
    out.pieceCount = static_cast<int>(l["pieceCount"].asInt(0));
    for (size_t i = 0; i < l["dealOrder"].size(); ++i) {
        out.dealOrder.push_back(static_cast<int>(l["dealOrder"][i].asInt()));
    }
    out.target.resize(out.pieceCount + 1);
    out.size.resize(out.pieceCount + 1);
    out.nearest.resize(out.pieceCount + 1);
    for (size_t i = 0; i < l["pieces"].size(); ++i) {
        const engine::Json& p = l["pieces"][i];
        const int k = static_cast<int>(p["piece"].asInt());
        if (k < 1 || k > out.pieceCount) continue;
        out.target[k] = {static_cast<float>(p["target"][0].asDouble()),
                         static_cast<float>(p["target"][1].asDouble())};
        out.size[k] = {static_cast<float>(p["width"].asDouble()),
                       static_cast<float>(p["height"].asDouble())};
        out.nearest[k] = p["nearest"].asDouble();
    }
    return out;
}

/// Pixel size of an image of the pack (0 x 0 when it is not listed).
inline engine::Size packImageSize(const std::string& name) {
    const engine::Json& files = packManifest()["files"];
    for (size_t i = 0; i < files.size(); ++i) {
        if (files[i]["name"].asString() == name) {
            return {static_cast<float>(files[i]["width"].asDouble()),
                    static_cast<float>(files[i]["height"].asDouble())};
        }
    }
    return {};
}

inline const engine::Vec2 kSlot[4] = {{0, 0}, {193, 141}, {370, 141}, {597, 141}};

class PuzzleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(packManifest().isObject()) << "no manifest.json in " MOSAICO_DEFAULT_ASSETS;
        engine::installSdlFontLoader();  // labels measure as in the program
        h = std::make_unique<engine::headless::Harness>(app);
        resetProgressGlobals();
        ASSERT_TRUE(h->launch());
    }
    void TearDown() override {
        h.reset();
        resetProgressGlobals();
    }

    /// Opens level `level` of `category` with `coins` in the balance; the
    /// scene has just entered, and sceneTime() counts from there.
    void openLevel(int category, int level, int coins = 201) {
        *levelGlobal(category) = level;
        RuntimeAddCoinValue = coins;
        style = categoryStyle(category);
        pack = packLevel(category, level);
        h->clearTrace();
        engine::Director::getInstance()->replaceScene(puzzleSceneFactory(category)());
        h->frame();
        ASSERT_EQ(h->sceneName(), style->className);
        start = h->events("scene").back()["t"].asDouble();
    }
    /// Scene time passed so far: the frame in which the scene entered ran
    /// none of its actions, and an event's `t` minus `start` is the scene
    /// time at which it happened.
    double sceneTime() const { return h->time() - start - 1.0 / 60.0; }
    /// Runs frames until `seconds` of scene time have passed.
    void waitUntil(double seconds) {
        const double left = seconds - sceneTime();
        if (left > 1e-9) h->wait(left);
    }

    engine::Node* node(const std::string& name) const {
        engine::Node* n = h->findNode(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    engine::Node* tray(int k) const { return node("trayPiece[" + std::to_string(k) + "]"); }
    engine::Node* board(int k) const { return node("boardPiece[" + std::to_string(k) + "]"); }
    engine::Node* mark(int k) const { return node("targetMark[" + std::to_string(k) + "]"); }
    std::string text(const std::string& label) const {
        return h->find<engine::Label>(label)->getString();
    }
    int stateOf(const char* member) const {
        return static_cast<int>(h->state()[member].asInt(-99));
    }
    engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

    /// Drags tray piece k from where it stands so that the drop probe ends
    /// at `probe` (the finger rides dragLift below it).
    void dragProbeTo(int k, engine::Vec2 probe, double seconds = 0.3) {
        const engine::Vec2 from = tray(k)->getPosition();
        h->drag(from.x, from.y, probe.x, probe.y - style->dragLift, seconds);
    }
    /// A correct drop of piece k onto its target.
    void place(int k) { dragProbeTo(k, pack.target[k]); }
    /// A wrong drop on the board: the probe lands on the pre-placed piece's
    /// target, whose mark is parked, so it meets no mark but the board.
    void missOnBoard(int k) { dragProbeTo(k, pack.target[pack.dealOrder[0]]); }

    /// The effects played, in order, with their scene times.
    std::vector<std::pair<double, std::string>> sounds() const {
        std::vector<std::pair<double, std::string>> out;
        for (const engine::Json& e : h->events("sound")) {
            out.push_back({e["t"].asDouble() - start, e["name"].asString()});
        }
        return out;
    }
    bool played(const std::string& sound) const {
        for (const auto& s : sounds()) {
            if (s.second == sound) return true;
        }
        return false;
    }
    /// Scene time at which `sound` was first played after scene time `after`
    /// (-1 when it was not).
    double playedAt(const std::string& sound, double after = -1) const {
        for (const auto& s : sounds()) {
            if (s.second == sound && s.first > after + 1e-6) return s.first;
        }
        return -1;
    }
    int storeWritesOf(const std::string& key) const {
        int n = 0;
        for (const engine::Json& e : h->events("store")) n += e["key"].asString() == key;
        return n;
    }
    /// The leave-the-puzzle popup on the puzzle layer, or nullptr.
    engine::Node* leavePopup() const {
        for (engine::Node* child : h->screen()->getChildren()) {
            if (child->className() == "Exit_PopUp_Ad_View") return child;
        }
        return nullptr;
    }

    GameApp app;
    std::unique_ptr<engine::headless::Harness> h;
    const CategoryStyle* style = nullptr;
    PackLevel pack;
    double start = 0;
};
