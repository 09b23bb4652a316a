/*
 * Implements the shared audio engine and the bookkeeping in front of a sound backend. Each
 * playback request is traced before it is carried out, so requests that then fail appear in the
 * trace too. File names pass through one check that yields a usable path or an empty string, and
 * an empty path ends the request before a backend hook sees it.
 */
#include "engine/services/audio.h"

#include "engine/services/asset_folder.h"
#include "engine/services/log.h"
#include "engine/services/read_file.h"
#include "engine/services/trace.h"

namespace engine {

namespace {
std::unique_ptr<AudioEngine>& sharedAudio() {
    static std::unique_ptr<AudioEngine> audio;
    return audio;
}

float clampVolume(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // NaN too
    return v > 1.0f ? 1.0f : v;
}
}  // namespace

AudioEngine* AudioEngine::get() {
    auto& audio = sharedAudio();
    if (!audio) audio = std::make_unique<RecordingAudio>();
    return audio.get();
}

// Destroys the engine held until now, so a pointer obtained from get() earlier must not be used
// after this call.
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    sharedAudio() = std::move(engine);
}

void RecordingAudio::reportOnce(const std::string& file, const std::string& text) {
    // The key is the file name, not the text: once a file has been reported missing, a later
    // decoding failure of the same file is not logged.
    if (reported_.insert(file).second) log(LogPriority::warn, "audio", text);
}

std::string RecordingAudio::resolve(const std::string& file) {
    std::string path = asset_folder::fullPath(file);
    if (describeFileKind(path) == "nothing") {
        reportOnce(file, "missing sound file \"" + file + "\" (" + path + "); it stays silent");
        return {};
    }
    // Checked before the backend sees it: a decoder would read a device or
    // a huge file to its end before saying it is no sound.
    std::string why = checkReadableFile(path, kMaxSoundFileBytes);
    if (!why.empty()) {
        reportOnce(file, "cannot use sound file \"" + file + "\": " + why + "; it stays silent");
        return {};
    }
    return path;
}

bool RecordingAudio::backendPlayMusic(const std::string&, bool) {
    return true;
}
bool RecordingAudio::backendLoadEffect(const std::string&) {
    return true;
}
void RecordingAudio::backendPlayEffect(unsigned, const std::string&) {}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Trace::emit("music", Json::object({{"op", "play"}, {"name", file}, {"loop", loop}}));
    // The old music stops before the new file is checked, so a missing file leaves silence, not
    // the previous track. The name is stored even when starting fails, while musicPlaying_ turns
    // true only once the backend has accepted the file.
    if (musicPlaying_) backendStopMusic();
    music_ = file;
    loop_ = loop;
    musicPaused_ = false;
    musicPlaying_ = false;
    std::string path = resolve(file);
    if (path.empty()) return;
    if (!backendPlayMusic(path, loop)) {
        reportOnce(file, "cannot play music \"" + file + "\" (" + path + ")");
        return;
    }
    musicPlaying_ = true;
}

void RecordingAudio::stopBackgroundMusic() {
    Trace::emit("music", Json::object({{"op", "stop"}}));
    // The flag stays true during a pause, so paused music is stopped in the backend as well.
    if (musicPlaying_) backendStopMusic();
    music_.clear();
    loop_ = false;
    musicPlaying_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    Trace::emit("music", Json::object({{"op", "pause"}}));
    if (!musicPlaying_ || musicPaused_) return;
    musicPaused_ = true;
    backendPauseMusic();
}

void RecordingAudio::resumeBackgroundMusic() {
    Trace::emit("music", Json::object({{"op", "resume"}}));
    if (!musicPlaying_ || !musicPaused_) return;
    musicPaused_ = false;
    backendResumeMusic();
}

bool RecordingAudio::isBackgroundMusicPlaying() const {
    // musicPlaying_ is not reset when a track runs out by itself; the backend's answer covers that
    // case.
    return musicPlaying_ && !musicPaused_ && backendMusicActive();
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    Trace::emit("music", Json::object({{"op", "volume"}, {"value", volume}}));
    musicVolume_ = clampVolume(volume);
    backendSetMusicVolume(musicVolume_);
}

bool RecordingAudio::loadEffect(const std::string& file) {
    // Only successes are remembered. A file that failed is tried again at the next request, and
    // works if it has appeared since.
    if (loaded_.count(file)) return true;
    std::string path = resolve(file);
    if (path.empty()) return false;
    if (!backendLoadEffect(path)) {
        reportOnce(file, "cannot load sound \"" + file + "\" (" + path + "); it stays silent");
        return false;
    }
    loaded_.insert(file);
    return true;
}

void RecordingAudio::preloadEffect(const std::string& file) {
    Trace::emit("effects", Json::object({{"op", "preload"}, {"name", file}}));
    loadEffect(file);
}

unsigned RecordingAudio::playEffect(const std::string& file) {
    Trace::emit("sound", Json::object({{"name", file}}));
    if (!loadEffect(file)) return 0;
    unsigned id = nextEffectId_++;
    // 0 means failure to the caller, so when the counter wraps past the largest unsigned value it
    // continues at 1.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    backendPlayEffect(id, asset_folder::fullPath(file));
    return id;
}

void RecordingAudio::pauseAllEffects() {
    Trace::emit("effects", Json::object({{"op", "pause_all"}}));
    effectsPaused_ = true;
    backendPauseAllEffects();
}

void RecordingAudio::resumeAllEffects() {
    Trace::emit("effects", Json::object({{"op", "resume_all"}}));
    effectsPaused_ = false;
    backendResumeAllEffects();
}

void RecordingAudio::stopAllEffects() {
    Trace::emit("effects", Json::object({{"op", "stop_all"}}));
    // Stopping also ends the paused state, so a later resume is not needed.
    effectsPaused_ = false;
    backendStopAllEffects();
}

void RecordingAudio::setEffectsVolume(float volume) {
    Trace::emit("effects", Json::object({{"op", "volume"}, {"value", volume}}));
    effectsVolume_ = clampVolume(volume);
    backendSetEffectsVolume(effectsVolume_);
}

}  // namespace engine
