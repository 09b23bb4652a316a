#include "engine/sdl/audio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/services/log.h"

namespace engine {

namespace {

int mixerVolume(float volume) {
    // RecordingAudio already clamps; clamp again so the mixer never sees
    // more than full volume whoever calls.
    float v = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// ALSA prints every step of a failed device search to standard error on its
// own (eight lines on a machine without a sound card), before SDL reports
// the one failure that matters. While the device is opened, its messages go
// nowhere; ALSA is reached through the copy SDL loads, if any.
class QuietAlsa {
  public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library_)
            setHandler_ =
                reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&QuietAlsa::ignore);
    }
    ~QuietAlsa() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void ignore(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

void noDevice(const char* reason) {
    log(LogPriority::warn, "audio",
        std::string("no audio device, the game runs silent (") + reason + ")");
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open() {
    QuietAlsa quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noDevice(SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        noDevice(Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudio::backendPlayMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) return false;
    Mix_VolumeMusic(mixerVolume(getBackgroundMusicVolume()));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        return false;
    }
    return true;
}

void MixerAudio::backendStopMusic() {
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
}

void MixerAudio::backendPauseMusic() {
    Mix_PauseMusic();
}
void MixerAudio::backendResumeMusic() {
    Mix_ResumeMusic();
}
void MixerAudio::backendSetMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

bool MixerAudio::backendMusicActive() const {
    // A paused music still counts as playing for the mixer; RecordingAudio
    // keeps the paused state itself.
    return music_ && Mix_PlayingMusic() != 0;
}

bool MixerAudio::backendLoadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second != nullptr;
    // The file is opened and closed here rather than by Mix_LoadWAV: this
    // SDL_mixer (2.6) does not close it when it cannot tell the format.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? Mix_LoadWAV_RW(file, 0) : nullptr;
    if (file) SDL_RWclose(file);
    chunks_[path] = chunk;
    return chunk != nullptr;
}

void MixerAudio::backendPlayEffect(unsigned, const std::string& path) {
    if (!backendLoadEffect(path)) return;
    int channel = Mix_PlayChannel(-1, chunks_[path], 0);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    Mix_Volume(channel, effectsVolume_);
}

void MixerAudio::backendPauseAllEffects() {
    Mix_Pause(-1);
}
void MixerAudio::backendResumeAllEffects() {
    Mix_Resume(-1);
}
void MixerAudio::backendStopAllEffects() {
    Mix_HaltChannel(-1);
}

void MixerAudio::backendSetEffectsVolume(float volume) {
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);
}

std::unique_ptr<AudioEngine> createDesktopAudio() {
    if (auto mixer = MixerAudio::open()) return mixer;
    return std::make_unique<RecordingAudio>();
}

}  // namespace engine
