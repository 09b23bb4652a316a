#include "engine/services/audio.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/services/log.h"
#include "engine/services/trace.h"

namespace fs = std::filesystem;
using engine::RecordingAudio;

namespace {

class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test process: ctest runs the cases of this suite at once.
        dir_ = fs::path(::testing::TempDir()) /
               ("audio_assets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder and its files must be there before a test plays a name. Their content is
        // plain text, as these tests need files that exist, not ones that decode.
        fs::create_directories(dir_);
        for (const char* name : {"backgroundfinal.mp3", "add.mp3", "great.mp3", "other.mp3"})
            std::ofstream(dir_ / name) << "sound";
        engine::FileUtils::setAssetDir(dir_.string());
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        engine::Trace::setSink([this](const std::string& l) { trace_.push_back(l); });
    }
    void TearDown() override {
        engine::Trace::setSink(nullptr);
        engine::FileUtils::setAssetDir("");
        fs::remove_all(dir_);
    }
    // The trace lines with their "t" and "ev" prefix cut down to the event.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        // Every trace line must contain "ev". Without it find returns npos and substr throws,
        // which fails the test.
        for (const auto& l : trace_) out.push_back(l.substr(l.find("\"ev\"")));
        return out;
    }

    fs::path dir_;
    std::vector<std::string> trace_;
};

// Runs one engine through a chain of calls in which each step starts from the state the last one
// left, so the order of the table matters.
TEST_F(Audio, MusicStateFollowsEachCall) {
    RecordingAudio audio;
    struct Step {
        const char* call;
        std::function<void()> run;
        bool playing;
        bool paused;
        const char* music;
    };
    // A missing file leaves its name as the current music although nothing plays. Stop, by
    // contrast, clears the name, and so a later resume has nothing to start.
    const std::vector<Step> steps = {
        {"start", [] {}, false, false, ""},
        {"pause with nothing playing", [&] { audio.pauseBackgroundMusic(); }, false, false, ""},
        {"resume with nothing paused", [&] { audio.resumeBackgroundMusic(); }, false, false, ""},
        {"play", [&] { audio.playBackgroundMusic("backgroundfinal.mp3", true); }, true, false,
         "backgroundfinal.mp3"},
        {"pause", [&] { audio.pauseBackgroundMusic(); }, false, true, "backgroundfinal.mp3"},
        {"pause again", [&] { audio.pauseBackgroundMusic(); }, false, true, "backgroundfinal.mp3"},
        {"resume", [&] { audio.resumeBackgroundMusic(); }, true, false, "backgroundfinal.mp3"},
        {"pause, then play from the start",
         [&] {
             audio.pauseBackgroundMusic();
             audio.playBackgroundMusic("other.mp3", false);
         },
         true, false, "other.mp3"},
        {"stop", [&] { audio.stopBackgroundMusic(); }, false, false, ""},
        {"resume after stop", [&] { audio.resumeBackgroundMusic(); }, false, false, ""},
        {"play a missing file", [&] { audio.playBackgroundMusic("nope.mp3", true); }, false, false,
         "nope.mp3"},
    };
    for (const Step& s : steps) {
        s.run();
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.playing) << s.call;
        EXPECT_EQ(audio.isMusicPaused(), s.paused) << s.call;
        EXPECT_EQ(audio.currentMusic(), s.music) << s.call;
    }
    // Entries 0 and 1 come from the pause and the resume that had no effect: calls are traced even
    // when they change nothing.
    EXPECT_EQ(events()[2], R"("ev":"music","op":"play","name":"backgroundfinal.mp3","loop":true})");
    EXPECT_EQ(events()[3], R"("ev":"music","op":"pause"})");
}

// The getters return values held to 0 to 1, so 1.2 reads back as 1 and -2 as 0, while the trace
// keeps the number the caller passed.
TEST_F(Audio, VolumesAreClampedButTracedAsAsked) {
    RecordingAudio audio;
    audio.setBackgroundMusicVolume(0.3f);
    audio.setEffectsVolume(1.2f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setEffectsVolume(-2.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.0f);
    EXPECT_EQ(events(), (std::vector<std::string>{R"("ev":"music","op":"volume","value":0.3})",
                                                  R"("ev":"effects","op":"volume","value":1.2})",
                                                  R"("ev":"effects","op":"volume","value":-2})"}));
}

TEST_F(Audio, EffectsLoadOnceAndMissingFilesAreLoggedOnce) {
    RecordingAudio audio;
    engine::LogCapture log;
    audio.preloadEffect("add.mp3");
    EXPECT_TRUE(audio.isEffectLoaded("add.mp3"));
    EXPECT_FALSE(audio.isEffectLoaded("great.mp3"));
    // A play returns a non-zero id, different for each sound here; 0 means that nothing was
    // started.
    unsigned first = audio.playEffect("great.mp3");  // loads on first play
    unsigned second = audio.playEffect("add.mp3");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(audio.isEffectLoaded("great.mp3"));

    audio.preloadEffect("missing.mp3");
    EXPECT_EQ(audio.playEffect("missing.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("missing.mp3"), 0u);
    audio.playBackgroundMusic("missing.mp3");
    // One preload, two plays and one music call all asked for the same missing file, and together
    // they log a single line.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("W/audio: missing sound file \"missing.mp3\""), 1u);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.areEffectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.areEffectsPaused());
    audio.stopAllEffects();
    const auto ev = events();
    EXPECT_EQ(ev[0], R"("ev":"effects","op":"preload","name":"add.mp3"})");
    // Loading on first play leaves no "preload" event: the entry right after the explicit preload
    // is already the sound.
    EXPECT_EQ(ev[1], R"("ev":"sound","name":"great.mp3"})");
    // Counted from the end, so the check does not depend on what the calls for the missing file
    // traced.
    EXPECT_EQ(ev[ev.size() - 3], R"("ev":"effects","op":"pause_all"})");
    EXPECT_EQ(ev[ev.size() - 2], R"("ev":"effects","op":"resume_all"})");
    EXPECT_EQ(ev[ev.size() - 1], R"("ev":"effects","op":"stop_all"})");
}

// A file that is no sound to read is refused before the backend opens it,
// with one line, and the game goes on without it.
TEST_F(Audio, SoundFilesThatAreNotFilesOrTooLargeStaySilent) {
    fs::create_directory(dir_ / "folder.mp3");
    // Opening a FIFO for reading waits until someone writes to it, so a backend that opened this
    // one would hang.
    ASSERT_EQ(mkfifo((dir_ / "pipe.mp3").c_str(), 0600), 0);
    std::ofstream(dir_ / "huge.mp3") << "ID3";
    // One byte over 64 MiB (67108864). The file is grown by resizing, which avoids writing all
    // that data.
    fs::resize_file(dir_ / "huge.mp3", (64u << 20) + 1);
    std::ofstream(dir_ / "edge.mp3") << "ID3";
    // Exactly at the limit, which must still be accepted.
    fs::resize_file(dir_ / "edge.mp3", 64u << 20);
    // Accepts everything and notes each path, so an empty list proves that the file was refused
    // before the hooks.
    struct Backend : RecordingAudio {
        std::vector<std::string> opened;
        bool backendPlayMusic(const std::string& path, bool) override {
            opened.push_back(path);
            return true;
        }
        bool backendLoadEffect(const std::string& path) override {
            opened.push_back(path);
            return true;
        }
    };
    const struct {
        const char* file;
        const char* reason;
    } cases[] = {
        {"folder.mp3", "folder.mp3 is a folder, not a file"},
        {"pipe.mp3", "pipe.mp3 is a FIFO, not a file"},
        {"huge.mp3", "huge.mp3 has 64.0 MiB, more than the 64 MiB limit"},
    };
    // A new backend and log for each file: the effect and the music call together must leave
    // exactly one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Backend backend;
        engine::LogCapture log;
        EXPECT_EQ(backend.playEffect(c.file), 0u);
        backend.playBackgroundMusic(c.file);
        EXPECT_FALSE(backend.isBackgroundMusicPlaying());
        EXPECT_TRUE(backend.opened.empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.reason), std::string::npos) << log.lines()[0];
    }
    Backend backend;
    EXPECT_NE(backend.playEffect("edge.mp3"), 0u);
    EXPECT_EQ(backend.opened.size(), 1u);
}

// A backend sees the resolved paths, after the state has changed.
TEST_F(Audio, BackendHooksReceiveResolvedPaths) {
    struct Backend : RecordingAudio {
        std::vector<std::string> calls;
        // While set, both loading hooks report failure, as a backend does that cannot read the
        // file.
        bool refuse = false;
        bool backendPlayMusic(const std::string& path, bool loop) override {
            calls.push_back("music " + path + (loop ? " loop" : ""));
            return !refuse;
        }
        void backendPauseMusic() override { calls.push_back("pause"); }
        bool backendLoadEffect(const std::string& path) override {
            calls.push_back("load " + path);
            return !refuse;
        }
        void backendPlayEffect(unsigned, const std::string& path) override {
            calls.push_back("play " + path);
        }
    } backend;
    backend.playBackgroundMusic("backgroundfinal.mp3", true);
    backend.pauseBackgroundMusic();
    backend.pauseBackgroundMusic();  // already paused: the backend is not told twice
    // Played twice but loaded once: the expected calls show one "load" followed by two "play".
    backend.playEffect("add.mp3");
    backend.playEffect("add.mp3");
    const std::string d = dir_.string() + "/";
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music " + d + "backgroundfinal.mp3 loop", "pause",
                                        "load " + d + "add.mp3", "play " + d + "add.mp3",
                                        "play " + d + "add.mp3"}));

    engine::LogCapture log;
    // Set only now, after add.mp3 has loaded. The files below exist, so a failure can come only
    // from the backend.
    backend.refuse = true;
    backend.playBackgroundMusic("other.mp3");
    EXPECT_FALSE(backend.isBackgroundMusicPlaying());
    EXPECT_EQ(backend.playEffect("great.mp3"), 0u);
    EXPECT_EQ(backend.playEffect("great.mp3"), 0u);
    // One line for the music and one for the effect. The second play of great.mp3 fails without
    // logging again.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(Audio, ProcessWideInstanceDefaultsToRecording) {
    // Drops whatever instance was set before, so get() has to supply the default one.
    engine::AudioEngine::setInstance(nullptr);
    auto* audio = engine::AudioEngine::get();
    ASSERT_NE(dynamic_cast<RecordingAudio*>(audio), nullptr);
    EXPECT_EQ(audio, engine::AudioEngine::get());
    auto own = std::make_unique<RecordingAudio>();
    // Taken before the move, since own is empty afterwards; it serves to recognise the same
    // object.
    auto* raw = own.get();
    engine::AudioEngine::setInstance(std::move(own));
    EXPECT_EQ(engine::AudioEngine::get(), raw);
    // Returns to the default, so later tests in this process do not receive this one's engine.
    engine::AudioEngine::setInstance(nullptr);
}

}  // namespace
