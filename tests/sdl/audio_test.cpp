// MixerAudio against SDL's dummy audio driver (set by CTest), which accepts
// and discards sound, so the mixer's own state can be checked.
#include "engine/sdl/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/services/log.h"
#include "tests/sdl/test_images.h"

using namespace engine;

namespace {

/// A mono 16-bit WAV of a tone.
void writeTone(const std::string& path, float seconds) {
    const int rate = 22050;
    // The count follows from the length: 5 seconds gives 110250 samples, 2 seconds gives 44100.
    const int samples = static_cast<int>(rate * seconds);
    std::vector<int16_t> data(samples);
    // A peak of 8000 stays well inside the 16-bit range of 32767, so the cast cannot overflow.
    for (int i = 0; i < samples; ++i) data[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE returns from this helper only, so SetUp carries on after a failure here.
    ASSERT_NE(f, nullptr);
    auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus 2
    // bytes a sample. The 5-second file gives 36 + 220500 = 220536.
    u32(36 + samples * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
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
        FileUtils::setAssetDir(dir.path);
        audio = MixerAudio::open();
        // Skipping in SetUp keeps the test body from running with a null audio. TearDown still
        // runs, and resetting an empty pointer does nothing.
        if (!audio) GTEST_SKIP() << "no audio device even with the dummy driver";
    }
    // The engine goes before the fixture's members are destroyed, and so before dir, whose files
    // it plays.
    void TearDown() override { audio.reset(); }

    TestImageDir dir;
    std::unique_ptr<MixerAudio> audio;
};

TEST_F(MixerAudioTest, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("music.wav", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Mix_PlayingMusic stays true while music is paused, so the pause has to be read from
    // Mix_PausedMusic.
    EXPECT_TRUE(Mix_PausedMusic());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(Mix_PausedMusic());
    audio->setBackgroundMusicVolume(0.5f);
    // Passing -1 reads the volume without changing it. Half of MIX_MAX_VOLUME, 128, is 64.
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
    // Channel -1 counts over all channels; playing one effect twice must take two of them, not
    // restart the first.
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    audio->pauseAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->setEffectsVolume(0.25f);
    // The new volume has to reach a channel that is already playing: 0.25 x 128 = 32.
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    audio->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerAudioTest, MissingFilesAreSilentAndLoggedOnce) {
    LogCapture capture;
    audio->playBackgroundMusic("nothere.mp3", true);
    // Each bad name is tried twice, so that a count of 1 below shows the repeat adds no second
    // line.
    audio->playBackgroundMusic("nothere.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("gone.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("gone.mp3"), 0u);
    EXPECT_EQ(capture.count("nothere.mp3"), 1u);
    EXPECT_EQ(capture.count("gone.mp3"), 1u);
    // A file that is there but is no sound is just as silent.
    std::FILE* f = std::fopen((dir.path + "/broken.mp3").c_str(), "wb");
    // The file exists, so looking it up succeeds and the failure comes from reading it as sound.
    std::fputs("not a sound", f);
    std::fclose(f);
    EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
    EXPECT_EQ(capture.count("broken.mp3"), 1u);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(DesktopAudio, WithoutADeviceFallsBackToSilenceWithOneLine) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer getenv returned.
    std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture capture;
    std::unique_ptr<AudioEngine> audio = createDesktopAudio();
    // The environment is put back before the first ASSERT, which could otherwise leave the test
    // early and pass the bad driver on to later tests. A variable that was unset is removed, not
    // set to an empty string.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(dynamic_cast<MixerAudio*>(audio.get()), nullptr);
    EXPECT_EQ(capture.count("sound is off"), 1u);
    // The silent engine still keeps the state the game reads.
    audio->playBackgroundMusic("anything.mp3", true);
    audio->setEffectsVolume(1.2f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
}

}  // namespace
