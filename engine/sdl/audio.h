// Sound on SDL_mixer: the state, trace and missing-file handling come from
// RecordingAudio; this class only makes the sound.
//
// If no audio device can be opened (a build machine, a container), there is
// nothing to hear but the game must run the same: createDesktopAudio() then
// hands back a plain RecordingAudio and says so in one log line.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "engine/services/audio.h"

namespace engine {

class MixerAudio : public RecordingAudio {
  public:
    /// Opens the audio device; nullptr (with one log line) when none opens.
    static std::unique_ptr<MixerAudio> open();
    ~MixerAudio() override;

  protected:
    bool backendPlayMusic(const std::string& path, bool loop) override;
    void backendStopMusic() override;
    void backendPauseMusic() override;
    void backendResumeMusic() override;
    void backendSetMusicVolume(float volume) override;
    bool backendMusicActive() const override;
    bool backendLoadEffect(const std::string& path) override;
    void backendPlayEffect(unsigned id, const std::string& path) override;
    void backendPauseAllEffects() override;
    void backendResumeAllEffects() override;
    void backendStopAllEffects() override;
    void backendSetEffectsVolume(float volume) override;

  private:
    MixerAudio() = default;

    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;
    int effectsVolume_ = MIX_MAX_VOLUME;
};

/// A MixerAudio when a device opens, else a silent RecordingAudio.
std::unique_ptr<AudioEngine> createDesktopAudio();

}  // namespace engine
