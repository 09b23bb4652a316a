// The audio engine the game talks to: one background music and fire-and-
// forget sound effects, all named by file relative to the asset folder.
//
// AudioEngine is the interface. RecordingAudio implements all of it: it keeps
// the music state faithfully, writes the `music`, `effects` and `sound` trace
// events, and deals with missing files (silent, logged once per file name).
// It plays nothing itself; a backend that makes sound (engine/sdl) derives
// from it and overrides the protected `backend...` hooks, which run after the
// state has changed and receive resolved paths. A plain RecordingAudio is the
// headless default.
//
// "Is playing" is false while the music is paused. Volumes are clamped to
// 0..1, so asking for 1.2 gives full volume; the trace keeps the value asked
// for.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    /// The process-wide audio engine; a RecordingAudio until one is set.
    static AudioEngine* get();
    /// Replaces the process-wide engine (nullptr: back to a RecordingAudio).
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    /// Starts `file` from its beginning, replacing any music playing.
    virtual void playBackgroundMusic(const std::string& file, bool loop = false) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// True while music plays; false while paused or stopped.
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    /// Loads an effect ahead of its first play.
    virtual void preloadEffect(const std::string& file) = 0;
    /// Plays an effect once (loading it first if it was not preloaded);
    /// returns its id, 0 when the file is missing.
    virtual unsigned playEffect(const std::string& file) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

/// The state-and-trace audio engine (see the top of this file).
class RecordingAudio : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string& file, bool loop = false) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    /// The music last started and not stopped ("" when none).
    const std::string& currentMusic() const { return music_; }
    bool musicLoops() const { return loop_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool areEffectsPaused() const { return effectsPaused_; }
    bool isEffectLoaded(const std::string& file) const { return loaded_.count(file) != 0; }

  protected:
    // Backend hooks. The load and play hooks return false when the file
    // cannot be used; that is logged once per file name.
    virtual bool backendPlayMusic(const std::string& path, bool loop);
    virtual void backendStopMusic() {}
    virtual void backendPauseMusic() {}
    virtual void backendResumeMusic() {}
    virtual void backendSetMusicVolume(float) {}
    /// False once a non-looping music has played to its end.
    virtual bool backendMusicActive() const { return true; }
    virtual bool backendLoadEffect(const std::string& path);
    virtual void backendPlayEffect(unsigned id, const std::string& path);
    virtual void backendPauseAllEffects() {}
    virtual void backendResumeAllEffects() {}
    virtual void backendStopAllEffects() {}
    virtual void backendSetEffectsVolume(float) {}

  private:
    /// The resolved path of `file`, or "" (logged once) when it is missing.
    std::string resolve(const std::string& file);
    bool loadEffect(const std::string& file);
    void reportOnce(const std::string& file, const std::string& text);

    std::string music_;
    bool loop_ = false;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    std::set<std::string> loaded_;
    std::set<std::string> reported_;
};

}  // namespace engine
