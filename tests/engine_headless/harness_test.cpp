/*
 * Drives a small probe game through the headless harness and checks that time, input, node lookup
 * and dumps behave as scripted tests expect. Each test builds a ProbeApp and a Harness on it,
 * launches, then steps frames or sends input, and reads the result from the app's screen, the
 * harness's trace or the director. The app is declared before the harness, so the harness, which
 * refers to it, is destroyed first. Nearly all expected numbers follow from 60 frames a second and
 * a 768 by 1024 design area.
 */
#include "engine/headless/harness.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/director.h"
#include "engine/headless/dump.h"
#include "engine/services/settings.h"
#include "probe_app.h"

using engine::headless::Harness;
using engine::headless::HarnessOptions;

namespace {

TEST(Harness, VirtualTimeAdvancesOneIntervalPerFrame) {
    ProbeApp app;
    Harness h(app);
    ASSERT_TRUE(h.launch());
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    EXPECT_EQ(h.time(), 0.0);

    EXPECT_EQ(h.frames(6), 6);
    EXPECT_DOUBLE_EQ(h.time(), 6 * interval);
    // Scheduled 0.1 s after launch: frame 1 has dt 0, so 0.1 s has passed in
    // frame 7, which runs at t = 6 intervals.
    EXPECT_EQ(h.count("sound"), 0u);
    h.frame();
    ASSERT_EQ(h.count("sound"), 1u);
    EXPECT_NE(h.traceLines().back().find("\"t\":0.100"), std::string::npos)
        << h.traceLines().back();

    // framesFor() converts without running anything, as the frame count below shows. Part of a
    // frame counts as a whole one: 0.01 s is 0.6 of a frame and gives 1, while 0 gives 0.
    EXPECT_EQ(h.framesFor(1.0), 60);
    EXPECT_EQ(h.framesFor(0.1), 6);
    EXPECT_EQ(h.framesFor(0.01), 1);
    EXPECT_EQ(h.framesFor(0), 0);
    EXPECT_EQ(h.wait(1.0), 60);
    // 6 + 1 + 60 frames.
    EXPECT_EQ(h.frameCount(), 67u);
    EXPECT_DOUBLE_EQ(h.time(), 67 * interval);
    // One interval less than h.time(), because the first frame has a dt of 0.
    EXPECT_NEAR(engine::Director::getInstance()->getTotalTime(), 66 * interval, 1e-6);
}

TEST(Harness, TapLandsOnTheDesignPointWhateverTheFrame) {
    // Different shapes as well as sizes, so x and y get different scales: at 1000 x 700 they are
    // about 1.30 and 0.68 pixels per design unit.
    const engine::Size frames[] = {{1536, 2048}, {600, 800}, {720, 1280}, {1000, 700}, {768, 1024}};
    const engine::Vec2 points[] = {{0, 0}, {384, 512}, {767, 1023}, {100.5f, 900.25f}};
    for (engine::Size frame : frames) {
        ProbeApp app;
        Harness h(app, frame);
        ASSERT_TRUE(h.launch());
        for (engine::Vec2 p : points) {
            // The screen keeps adding to this list, so it is emptied to leave just the down and up
            // of the next tap.
            app.screen->touches.clear();
            h.tap(p.x, p.y);
            ASSERT_EQ(app.screen->touches.size(), 2u);
            for (const ProbeTouch& t : app.screen->touches) {
                EXPECT_NEAR(t.at.x, p.x, 1e-3) << frame.width << "x" << frame.height;
                EXPECT_NEAR(t.at.y, p.y, 1e-3) << frame.width << "x" << frame.height;
            }
            EXPECT_EQ(app.screen->touches[0].phase, 'd');
            EXPECT_EQ(app.screen->touches[1].phase, 'u');
        }
        // The view point really is in device pixels, origin top left.
        engine::Vec2 v = h.designToView({0, 1024});
        EXPECT_NEAR(v.x, 0, 1e-3);
        EXPECT_NEAR(v.y, 0, 1e-3);
        // The design corner opposite the view origin lands on the far corner of the frame, so the
        // design area fills the frame on both axes with no borders.
        v = h.designToView({768, 0});
        EXPECT_NEAR(v.x, frame.width, 1e-2);
        EXPECT_NEAR(v.y, frame.height, 1e-2);
    }
}

TEST(Harness, DragMovesEvenlyOverItsTimeAndEndsOnTheEndPoint) {
    ProbeApp app;
    Harness h(app);
    h.launch();
    uint64_t before = h.frameCount();
    // 0.1 s gives 6 moves, and with the down and the up that makes 8 events, one per frame.
    h.drag(100, 100, 400, 700, 0.1);
    const auto& t = app.screen->touches;
    ASSERT_EQ(t.size(), 8u);  // down, 6 moves, up
    EXPECT_EQ(h.frameCount() - before, 8u);
    EXPECT_EQ(t.front().phase, 'd');
    EXPECT_EQ(t.back().phase, 'u');
    for (size_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(t[i].phase, 'm');
        // Move 3 of 6 is at 100 + 300 * 3 / 6 = 250. Move 6 is already on the end point, and the
        // up repeats it.
        EXPECT_NEAR(t[i].at.x, 100 + 300 * i / 6.0, 1e-3);
        EXPECT_NEAR(t[i].at.y, 100 + 600 * i / 6.0, 1e-3);
    }
    EXPECT_NEAR(t.back().at.x, 400, 1e-3);
    EXPECT_NEAR(t.back().at.y, 700, 1e-3);

    // Separate fingers keep their ids.
    app.screen->touches.clear();
    h.down(10, 10, 3);
    h.up(10, 10, 3);
    // t is a reference to the screen's list, so it sees the clear and the two new touches.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].id, 3);
}

TEST(Harness, KeysAndLifecycleReachTheGame) {
    ProbeApp app;
    Harness h(app);
    h.launch();
    // Without an argument the key is BACK.
    h.key();
    h.key(engine::KeyCode::MENU);
    EXPECT_EQ(app.screen->keys, (std::vector<int>{static_cast<int>(engine::KeyCode::BACK),
                                                  static_cast<int>(engine::KeyCode::MENU)}));
    h.background();
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    // Time goes on while the game is in the background; the game's does not.
    h.wait(1.0);
    // The sound is due 0.1 s after launch, so it would have played during this second had the
    // game's time gone on.
    EXPECT_EQ(h.count("sound"), 0u);
    h.foreground();
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(h.events("director").back()["op"].asString(), "start_animation");

    h.key(engine::KeyCode::ESCAPE);  // the probe ends the director
    EXPECT_TRUE(h.ended());
    uint64_t frames = h.frameCount();
    // Once the director has ended, frame() returns false, frames() reports 0 and the frame count
    // stays put.
    EXPECT_FALSE(h.frame());
    EXPECT_EQ(h.frames(10), 0);
    EXPECT_EQ(h.frameCount(), frames);
}

TEST(Harness, FindsNodesAndDumpsTheTree) {
    ProbeApp app;
    Harness h(app, engine::Size{600, 800});
    engine::headless::setGlobalsProvider([] {
        return engine::Json::object({{"CoinScore", 201}, {"open_check", 0}});
    });
    h.launch();
    h.frame();
    EXPECT_EQ(h.sceneName(), "ProbeLayer");
    engine::Node* box = h.findNode("box");
    ASSERT_NE(box, nullptr);
    // Two failed lookups would also compare equal, so the next check makes sure that the node
    // exists.
    EXPECT_EQ(h.findNode("box/inner"), h.findNode("inner"));
    EXPECT_NE(h.findNode("inner"), nullptr);
    // A path runs from parent to child, so the reverse order finds nothing.
    EXPECT_EQ(h.findNode("inner/box"), nullptr);
    EXPECT_EQ(h.findNode("missing"), nullptr);
    EXPECT_EQ(h.findAll("box").size(), 1u);

    engine::Vec2 c = Harness::centreOf(box);
    // Agrees with the dump below: x 300 plus half of the width 100.
    EXPECT_NEAR(c.x, 350, 1e-3);
    EXPECT_NEAR(c.y, 425, 1e-3);
    h.tap(box);
    ASSERT_EQ(app.screen->touches.size(), 2u);
    EXPECT_NEAR(app.screen->touches[0].at.x, 350, 1e-3);

    engine::Json dump = h.dump();
    const engine::Json& scene = dump["nodes"][0];
    EXPECT_EQ(dump["nodes"].size(), 1u);
    EXPECT_EQ(scene["kind"].asString(), "scene");
    const engine::Json& layer = scene["children"][0];
    EXPECT_EQ(layer["kind"].asString(), "layer");
    EXPECT_EQ(layer["w"].asDouble(), 768);
    EXPECT_EQ(layer["h"].asDouble(), 1024);
    const engine::Json& boxJson = layer["children"][0];
    const char* fields[] = {"name", "kind", "x",   "y",  "sx", "sy", "rot", "opacity", "visible",
                            "z",    "gz",   "tag", "ax", "ay", "w",  "h",   "children"};
    // Tests that each key is present, whatever its value, so a field holding 0 or false still has
    // to be written.
    for (const char* f : fields) EXPECT_NE(boxJson.find(f), nullptr) << f;
    EXPECT_EQ(boxJson["name"].asString(), "box");
    EXPECT_EQ(boxJson["x"].asDouble(), 300);
    EXPECT_EQ(boxJson["tag"].asInt(), 7);
    EXPECT_EQ(boxJson["z"].asInt(), 1);
    EXPECT_EQ(boxJson["w"].asDouble(), 100);
    EXPECT_EQ(boxJson["children"][0]["opacity"].asInt(), 253);
    EXPECT_EQ(boxJson["children"][0]["z"].asInt(), 2);
    EXPECT_EQ(dump["globals"]["CoinScore"].asInt(), 201);
    // The down and up of the tap on the box.
    EXPECT_EQ(dump["state"]["touches"].asInt(), 2);

    engine::headless::writeDump();
    auto last = h.lastEvent("dump");
    ASSERT_TRUE(last.has_value());
    // No frame has run since h.dump(), so the traced tree must equal the one read directly.
    EXPECT_EQ((*last)["nodes"], dump["nodes"]);
    // The provider is set outside h, so it is removed here by hand.
    engine::headless::setGlobalsProvider(nullptr);
}

TEST(Harness, EachHarnessStartsFromACleanEngine) {
    // Declared outside the block to keep the first directory's name after its harness is gone.
    std::string firstDir;
    {
        ProbeApp app;
        Harness h(app);
        h.launch();
        firstDir = h.dataDir();
        engine::UserDefault::getInstance()->setIntegerForKey("CoinScore", 5);
        h.wait(1);
        EXPECT_GT(h.traceLines().size(), 0u);
    }
    // The closing brace above destroyed the harness, and the running scene must have gone with it.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    ProbeApp app;
    Harness h(app);
    EXPECT_NE(h.dataDir(), firstDir);
    // The 5 stored under the first harness must not be found, so the default of -1 comes back.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("CoinScore", -1), -1);
    EXPECT_TRUE(h.traceLines().empty());
    // There is no scene because this harness has not been launched.
    EXPECT_EQ(h.scene(), nullptr);
}

}  // namespace
