// MixerAudio against SDL's dummy audio driver (set by CTest), which accepts
// and discards sound, so the mixer's own state can be checked.
#include "engine/sdl/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/services/log.h"
#include "tests/engine_sdl/test_images.h"

using namespace engine;

namespace {

/// A mono 16-bit WAV of a tone.
void writeTone(const std::string& path, float seconds) {
    const int rate = 22050;
    const int samples = static_cast<int>(rate * seconds);
    std::vector<int16_t> data(samples);
    // The peak of 8000 is well inside the 16-bit range. A step of 0.05 radians at 22050 samples a
    // second makes a tone of about 175 Hz.
    for (int i = 0; i < samples; ++i) data[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE returns from the enclosing function, so it needs one that returns void, and it
    // ends this helper alone, not the caller.
    ASSERT_NE(f, nullptr);
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, plus 2 bytes a sample. Two seconds are 44100 samples, so
    // 88236 is written.
    u32(36 + samples * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The format chunk is 16 bytes: PCM, one channel, the sample rate, bytes per second, bytes per
    // frame and bits per sample. The rate, the frame size and the bits must agree with the int16_t
    // data.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(samples * 2);
    std::fwrite(data.data(), 2, samples, f);
    std::fclose(f);
}

class MixerAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeTone(dir.path + "/music.wav", 5);
        writeTone(dir.path + "/click.wav", 2);
        // The files are named relative to the asset folder in the tests, so it has to be set
        // before the first sound is played. A skip from here still runs TearDown, where resetting
        // an empty pointer does nothing.
        FileUtils::setAssetDir(dir.path);
        audio = MixerAudio::open();
        if (!audio) GTEST_SKIP() << "no audio device even with the dummy driver";
    }
    void TearDown() override { audio.reset(); }

    TestImageDir dir;
    std::unique_ptr<MixerAudio> audio;
};

TEST_F(MixerAudioTest, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("music.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // SDL_mixer counts paused music as playing, so the pause below is checked with Mix_PausedMusic
    // instead.
    EXPECT_TRUE(Mix_PlayingMusic());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(Mix_PausedMusic());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(Mix_PausedMusic());
    audio->setBackgroundMusicVolume(0.5f);
    // An argument of -1 reads the volume without changing it. The mixer's scale ends at 128, so
    // 0.5 becomes 64, and 1.2 is held at the maximum.
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    audio->setBackgroundMusicVolume(1.2f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerAudioTest, EffectsPlayPauseResumeStopAndClampTheirVolume) {
    audio->preloadEffect("click.wav");
    EXPECT_TRUE(audio->isEffectLoaded("click.wav"));
    audio->setEffectsVolume(1.2f);
    EXPECT_NE(audio->playEffect("click.wav"), 0u);
    EXPECT_NE(audio->playEffect("click.wav"), 0u);
    // Two plays of one effect take two channels, and the 2 s clip is long enough for both to be
    // still sounding here.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    audio->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->setEffectsVolume(0.25f);
    // The new volume also reaches a channel that is already in use: 0.25 of 128 is 32.
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerAudioTest, MissingFilesAreSilentAndLoggedOnce) {
    LogCapture capture;
    audio->playBackgroundMusic("nothere.mp3", true);
    audio->playBackgroundMusic("nothere.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("gone.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("gone.mp3"), 0u);
    EXPECT_EQ(capture.count("nothere.mp3"), 1u);
    EXPECT_EQ(capture.count("gone.mp3"), 1u);
    // A file that is there but is no sound is just as silent.
    std::FILE* f = std::fopen((dir.path + "/broken.mp3").c_str(), "wb");
    // This file can be found and opened, so the failure comes from decoding it and not from the
    // lookup.
    std::fputs("not a sound", f);
    std::fclose(f);
    EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
    EXPECT_EQ(capture.count("broken.mp3"), 1u);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

/// Sets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* before = std::getenv(name);
        // The value is copied, because setenv may invalidate what getenv returned. An empty
        // optional means that the variable was not set, which differs from set but empty; the
        // destructor then unsets it.
        if (before) saved_ = before;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Kept as a pointer, so the name must outlive the object; a string literal does.
    const char* name_;
    std::optional<std::string> saved_;
};

/// What is written to file descriptor 2 (libraries' own messages too)
/// while `body` runs.
std::string standardErrorOf(const std::function<void()>& body) {
    // Text buffered earlier must go to the real standard error, so it is flushed before the
    // switch. Swapping the descriptor rather than the stream also catches libraries that write to
    // it directly.
    std::fflush(stderr);
    FILE* sink = std::tmpfile();
    const int saved = dup(2);
    dup2(fileno(sink), 2);
    body();
    // Flushed while descriptor 2 still leads to the file, or buffered output of `body` would miss
    // the capture.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    std::rewind(sink);
    // `c` is an int so that a byte of 0xFF is not taken for EOF.
    for (int c; (c = std::fgetc(sink)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(sink);
    return text;
}

TEST(DesktopAudio, WithoutADeviceFallsBackToSilenceWithOneLine) {
    // An unknown driver, and ALSA asked for a device that does not exist
    // (where ALSA itself would print its search).
    const struct {
        const char* driver;
        const char* device;
    } cases[] = {{"no-such-driver", nullptr}, {"alsa", "mosaico_no_such_pcm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        ScopedEnv device("AUDIODEV", c.device);
        LogCapture capture;
        std::unique_ptr<AudioEngine> audio;
        const std::string err = standardErrorOf([&] { audio = createDesktopAudio(); });
        ASSERT_NE(audio, nullptr);
        // Tells the fallback from the real mixer: the pointer must be set, yet not be a
        // MixerAudio.
        EXPECT_EQ(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
        EXPECT_EQ(capture.count("the game runs silent"), 1u);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::unique_ptr<AudioEngine> audio = createDesktopAudio();
    // The silent engine still keeps the state the game reads.
    audio->playBackgroundMusic("anything.mp3", true);
    audio->setEffectsVolume(1.2f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
}

}  // namespace
