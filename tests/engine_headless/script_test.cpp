/*
 * Runs ProbeApp under runHeadless with small scripts and checks the exit status, the error output
 * and the trace. Scripts and traces live in a scratch folder that the fixture makes for the test,
 * and a trace is read back as text once the run has returned. parseScript is also called directly,
 * to compare the parsed commands and the exact error messages. Status 0 stands for a good run, 1
 * for a run in which a command failed, and 2 for a script that could not be read or parsed. The
 * banner and screenshot hooks outlive a run, so the test that sets them clears them again.
 */
#include "engine/headless/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "engine/headless/run.h"
#include "probe_app.h"

namespace fs = std::filesystem;
using engine::headless::HeadlessOptions;
using engine::headless::parseScript;
using engine::headless::runHeadless;

namespace {

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate folders. Process ids are reused, so whatever an earlier run left under this
        // name is removed first.
        dir_ = fs::path(::testing::TempDir()) /
               ("headless_" + std::to_string(::getpid()) + "_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& text) {
        std::string p = (dir_ / name).string();
        // Binary mode brings \r\n, NUL and byte-order marks to the parser unchanged. The stream is
        // a temporary, so the file is flushed and closed at the end of this statement, before a
        // run opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Gives an empty string when the file cannot be opened, so a missing trace shows up as a
    // failed search or comparison in the caller.
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    HeadlessOptions options(const std::string& script, const std::string& trace,
                            uint32_t seed = 5) {
        HeadlessOptions o;
        o.dataDir = (dir_ / "data").string();
        o.assetDir = dir_.string();
        // Twice the probe's 768 x 1024 design size on both axes, so the scale is an even 2.
        o.frame = {1536, 2048};
        o.scriptPath = script;
        o.tracePath = trace;
        o.seed = seed;
        return o;
    }

    fs::path dir_;
};

TEST_F(HeadlessRun, SameScriptAndSeedGiveTheSameTrace) {
    std::string script = write("play.txt",
                               "# a short session\n"
                               "wait 0.2\n"
                               "tap 384 512\n"
                               "drag 10 10 700 1000 0.25   # a drag\n"
                               "key\n"
                               "background\n"
                               "wait 0.5\n"
                               "foreground\n"
                               "dump\n");
    std::vector<std::string> traces;
    for (int run = 0; run < 2; ++run) {
        // A new app for both runs, so no touches, keys or counters carry over. The traces get
        // different names and are compared whole, which makes a single differing byte fail the
        // test.
        ProbeApp app;
        std::string trace = (dir_ / ("trace" + std::to_string(run) + ".jsonl")).string();
        ASSERT_EQ(runHeadless(app, options(script, trace)), 0);
        traces.push_back(read(trace));
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(traces[0].find(R"("ev":"dump")"), std::string::npos);
    // The effect is due 0.1 s after launch, which falls inside the opening wait of 0.2 s; the
    // trace must show it at exactly that time.
    EXPECT_NE(traces[0].find(R"({"t":0.100,"ev":"sound")"), std::string::npos);

    // The seed is what makes the game's random choices repeat.
    std::set<std::string> sounds;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        ProbeApp app;
        std::string trace = (dir_ / "seeded.jsonl").string();
        ASSERT_EQ(runHeadless(app, options(script, trace, seed)), 0);
        std::string text = read(trace);
        size_t at = text.find(R"("ev":"sound","name":")");
        ASSERT_NE(at, std::string::npos);
        // The text searched for is 21 characters long, which leaves 19 of the 40 for the name. A
        // name such as praise_3.mp3 takes 12, so the digit that depends on the seed is included.
        sounds.insert(text.substr(at, 40));
    }
    // The effect has just seven names, so eight seeds must repeat at least one. The test asks for
    // no more than two different ones.
    EXPECT_GT(sounds.size(), 1u);
}

TEST_F(HeadlessRun, MalformedLinesStopTheRunBeforeItStarts) {
    struct Case {
        std::string script;
        std::string error;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"wait 1\njump 3\n", "script:2: unknown command \"jump\""},
        {"tap 10\n", "script:1: tap takes 2 arguments, got 1"},
        {"\n# comment\ndown 1 2 3 4\n", "script:3: down takes 2 or 3 arguments, got 4"},
        {"wait soon\n", "script:1: wait: \"soon\" is not a number"},
        {"wait -1\n", "script:1: wait: seconds must not be negative"},
        {"wait nan\n", "script:1: wait: \"nan\" is not a number"},
        {"wait 1e300\n", "script:1: wait: at most 86400 seconds"},
        {"frames 2.5\n", "script:1: frames: the count must be a whole number, 0 or more"},
        {"up 1 2 -1\n", "script:1: up: the touch id must be a whole number, 0 or more"},
        {"key back\n", "script:1: key: \"back\" is not a number"},
        {"banner 0x10\n", "script:1: banner: \"0x10\" is not a number"},
        {"screenshot\n", "script:1: screenshot takes 1 argument, got 0"},
        {"quit now\n", "script:1: quit takes 0 arguments, got 1"},
        {"dump\nwait 1\r\ntap 1 2 3\n", "script:3: tap takes 2 arguments, got 3"},
        // Points must stay finite as floats, and on a sane canvas.
        {"drag 193 141 1e39 1e39 0.1\n",
         "script:1: drag: \"1e39\" is outside -16384 .. 16384 design points"},
        {"tap 16384.5 10\n", "script:1: tap: \"16384.5\" is outside -16384 .. 16384 design points"},
        {"down 10 -2e4 3\n", "script:1: down: \"-2e4\" is outside -16384 .. 16384 design points"},
        {"move 1e38 0\n", "script:1: move: \"1e38\" is outside -16384 .. 16384 design points"},
        // Bytes that are not printable are shown escaped, a NUL included.
        {"wa\0it 1\n"s, "script:1: unknown command \"wa\\x00it\""},
        {"wait 1\x01\xff\n", "script:1: wait: \"1\\x01\\xFF\" is not a number"},
        {"key \"5\\\n", "script:1: key: \"\\x225\\x5C\" is not a number"},
        // A byte-order mark is not part of the first line.
        {"\xEF\xBB\xBFjump\n", "script:1: unknown command \"jump\""},
        {"\xEF\xBB\xBF\xEF\xBB\xBFwait 1\n", "script:1: unknown command \"\\xEF\\xBB\\xBFwait\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseScript(c.script, error).has_value()) << c.error;
        EXPECT_EQ(error, c.error);

        ProbeApp app;
        std::string trace = (dir_ / "bad.jsonl").string();
        // An earlier case's trace must not be there, or the check at the end of the loop could not
        // tell whether this run created one.
        fs::remove(trace);
        testing::internal::CaptureStderr();
        int status = runHeadless(app, options(write("bad.txt", c.script), trace));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.error;
        // An exact match: the parser's message and one newline, with nothing else on standard
        // error.
        EXPECT_EQ(err, c.error + "\n");
        EXPECT_EQ(app.screen, nullptr) << "the app was launched: " << c.error;
        EXPECT_FALSE(fs::exists(trace));
    }

    ProbeApp app;
    testing::internal::CaptureStderr();
    EXPECT_EQ(runHeadless(app, options((dir_ / "absent.txt").string(), "")), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script: cannot read"),
              std::string::npos);
}

TEST_F(HeadlessRun, CommandsParseToWhatTheyMean) {
    std::string error;
    auto script = parseScript(
        "wait 0.5\nframes 3\ndown 1 2\nmove 3 4 1\nup 5 6 1\ntap 7 8\ndrag 1 2 3 4\n"
        "drag 1 2 3 4 1.5\nkey\nkey 5\nbackground\nforeground\nbanner 150\ndump\n"
        "screenshot out/shot.png\nquit\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    using Op = engine::headless::ScriptCommand::Op;
    const std::vector<Op> ops = {Op::wait,   Op::frames, Op::down,       Op::move,
                                 Op::up,     Op::tap,    Op::drag,       Op::drag,
                                 Op::key,    Op::key,    Op::background, Op::foreground,
                                 Op::banner, Op::dump,   Op::screenshot, Op::quit};
    // Has to be an ASSERT, since the loop below indexes `commands` by the length of `ops`.
    ASSERT_EQ(script->commands.size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(script->commands[i].op, ops[i]) << i;
        // Lines count from 1, and this script has neither blank lines nor comments, so command i
        // stands on line i + 1.
        EXPECT_EQ(script->commands[i].line, static_cast<int>(i) + 1);
    }
    // Index 3 is the move with its optional touch id, and index 7 is the second drag, the one that
    // gives a duration. Optional arguments follow the required ones in the same list.
    EXPECT_EQ(script->commands[3].args, (std::vector<double>{3, 4, 1}));
    EXPECT_EQ(script->commands[7].args, (std::vector<double>{1, 2, 3, 4, 1.5}));
    EXPECT_EQ(script->commands[14].file, "out/shot.png");

    // A byte-order mark before the first line, and points on the edge of the
    // canvas, are accepted.
    script = parseScript("\xEF\xBB\xBFwait 1\ndrag -16384 16384 16384 -16384\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[0].op, Op::wait);
    EXPECT_EQ(script->commands[1].args, (std::vector<double>{-16384, 16384, 16384, -16384}));
}

TEST_F(HeadlessRun, QuitEndsTheRunAndHooksServeBannerAndScreenshot) {
    std::vector<int> banners;
    std::vector<std::string> shots;
    // The hooks are global and capture this test's local vectors by reference, so they must be
    // cleared before the test returns.
    engine::headless::setBannerHook([&](int h) { banners.push_back(h); });
    engine::headless::setScreenshotHook([&](const std::string& f) {
        shots.push_back(f);
        return true;
    });
    std::string trace = (dir_ / "t.jsonl").string();
    {
        ProbeApp app;
        std::string script = write("s.txt", "banner 150\nscreenshot a.png\nwait 1\nquit\nwait 5\n");
        EXPECT_EQ(runHeadless(app, options(script, trace)), 0);
    }
    EXPECT_EQ(banners, (std::vector<int>{150}));
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png"}));
    std::string text = read(trace);
    // Nothing after quit ran: the last event is before t = 1.1.
    std::string lastLine = text.substr(text.rfind("{\"t\":"));
    // Skipping the five characters of {"t": leaves the number in front, and stod stops at the
    // comma after it. Had the script gone on past quit, the wait of 5 would have carried events
    // well beyond 1.1.
    EXPECT_LT(std::stod(lastLine.substr(5)), 1.1) << lastLine;

    // Without a renderer a screenshot is an error line, the run goes on and
    // its status says it failed.
    engine::headless::setScreenshotHook(nullptr);
    engine::headless::setBannerHook(nullptr);
    ProbeApp app;
    testing::internal::CaptureStderr();
    int status =
        runHeadless(app, options(write("s2.txt", "wait 0.1\nscreenshot b.png\ndump\n"), trace));
    std::string err = testing::internal::GetCapturedStderr();
    // A command that fails while running gives 1, not the 2 of a script that never started. The
    // dump found below comes after the failed screenshot and so proves that the run went on.
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("script:2: screenshot: no renderer"), std::string::npos) << err;
    EXPECT_NE(read(trace).find(R"("ev":"dump")"), std::string::npos);
}

TEST_F(HeadlessRun, TheDirectorEndingStopsTheRun) {
    ProbeApp app;
    std::string trace = (dir_ / "end.jsonl").string();
    // KeyCode::ESCAPE (2) makes the probe end the director.
    EXPECT_EQ(runHeadless(app, options(write("e.txt", "key 2\nwait 10\ndump\n"), trace)), 0);
    std::string text = read(trace);
    EXPECT_NE(text.find(R"("op":"end")"), std::string::npos);
    EXPECT_EQ(text.find(R"("ev":"dump")"), std::string::npos);

    // Without a script the run lasts until the end, at most the given time.
    HeadlessOptions o = options("", trace);
    // Two seconds leave ample time for the effect at 0.1 s, which is the event looked for below.
    o.secondsWithoutScript = 2;
    ProbeApp idle;
    EXPECT_EQ(runHeadless(idle, o), 0);
    std::string idleText = read(trace);
    EXPECT_NE(idleText.find(R"("ev":"sound")"), std::string::npos);
}

}  // namespace
