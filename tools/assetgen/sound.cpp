/*
 * Turns a sound recipe into a mono clip of float samples and packs clips as MP3 or WAV bytes.
 * synthesize() chooses the route: a built-in music loop, a short effect by style, or speech, which
 * comes from espeak-ng when it is on the PATH and is otherwise a sung motif. Built-in sounds are
 * mixed in a Synth, whose voices add into one buffer before finish() levels it into a Clip. Spoken
 * words take a detour through a temporary WAV file that readWav() loads. The encoders need only a
 * finished Clip, so they work the same for each route.
 */
#include "tools/assetgen/sound.h"

#include <lame/lame.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "tools/assetgen/image.h"

// POSIX leaves this declaration to the program; speak() passes it on so that the child process
// inherits the environment.
extern char** environ;

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A mixing buffer: tone() and noise() add to what is there, so voices may overlap and be laid down
// in any order. finish() comes last, since it sets the level from the complete mix.
struct Synth {
    std::vector<float> buf;
    // A loop's notes that ring past its end sound on over its start, so that
    // the join is as full as any other beat.
    bool wraps = false;
    explicit Synth(double seconds, bool loop = false)
        : buf(static_cast<size_t>(seconds * kSampleRate), 0.0f), wraps(loop) {}
    // The sample at offset i from s0, or null past the end of a one-shot.
    float* at(size_t s0, size_t i) {
        // In a loop of 100 samples, offset 15 from s0 = 90 gives 105 and lands on sample 5. In a
        // one-shot the same call returns null, which ends the voice's loop.
        const size_t k = s0 + i;
        if (k < buf.size()) return &buf[k];
        return wraps && !buf.empty() ? &buf[k % buf.size()] : nullptr;
    }

    // A tone whose frequency glides from f0 to f1, with an attack/decay envelope.
    void tone(double start, double length, double f0, double f1, double gain, double decay = 6,
              int harmonics = 1, double attack = 0.005) {
        const size_t s0 = static_cast<size_t>(start * kSampleRate);
        const size_t n = static_cast<size_t>(length * kSampleRate);
        // The phase is summed sample by sample because the frequency changes on the way; computing
        // it as frequency times time would bend the glide.
        double phase = 0;
        for (size_t i = 0; i < n && at(s0, i); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double u = t / length;
            // The glide is geometric, so equal times cover equal musical intervals: from 500 to
            // 1400 Hz the midpoint is about 837 Hz, not 950. Both frequencies must be above zero.
            const double f = f0 * std::pow(f1 / f0, u);
            phase += 2 * kPi * f / kSampleRate;
            double v = 0;
            // Overtones weigh 1, 1/4, 1/9 and so on, so three harmonics can peak at up to 1.36
            // times the gain.
            for (int k = 1; k <= harmonics; ++k) v += std::sin(phase * k) / (k * k);
            // The attack is a linear rise, and decay is a rate per second, not per note: 60 over
            // 0.05 s falls to exp(-3), about 5 %. The cubic factor reaches zero at the note's end,
            // so that a slowly decaying note doesn't stop with a click.
            const double env = std::min(1.0, t / attack) * std::exp(-decay * t) * (1 - u * u * u);
            *at(s0, i) += static_cast<float>(gain * env * v);
        }
    }

    // Filtered noise with a decaying envelope (dust, swooshes).
    void noise(double start, double length, double gain, double smooth, double decay, uint64_t seed,
               double sweep = 0) {
        Rng rng(seed);
        const size_t s0 = static_cast<size_t>(start * kSampleRate);
        const size_t n = static_cast<size_t>(length * kSampleRate);
        double lp = 0;
        for (size_t i = 0; i < n && at(s0, i); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double u = t / length;
            // The coefficient of a one-pole low-pass: near 1 the noise passes almost unchanged,
            // near 0 it is dull. A positive sweep brightens it along the way; smooth 0.05 with
            // sweep 0.6 runs from 0.05 to 0.65. The clamp keeps the filter moving and stable.
            const double a = std::clamp(smooth + sweep * u, 0.01, 1.0);
            lp += a * (rng.uniform(-1, 1) - lp);
            const double env = std::min(1.0, t / 0.01) * std::exp(-decay * t) * (1 - u);
            *at(s0, i) += static_cast<float>(gain * env * lp);
        }
    }

    // Only turns the mix down, never up: a peak of 1.8 is halved to 0.9, while a quiet sound stays
    // quiet. The clip keeps its default sample rate, which has to agree with the kSampleRate that
    // timed the buffer.
    Clip finish() {
        float peak = 0;
        for (float v : buf) peak = std::max(peak, std::abs(v));
        const float k = peak > 0.9f ? 0.9f / peak : 1.0f;
        Clip clip;
        clip.samples.resize(buf.size());
        // A one-shot fades out over its last samples; a loop goes on.
        const size_t fade = wraps ? 0 : std::min<size_t>(buf.size(), 200);
        for (size_t i = 0; i < buf.size(); ++i) {
            float v = buf[i] * k;
            // With 1000 samples the factor is 200/200 at index 800 and 1/200 at index 999.
            if (fade > 0 && i + fade >= buf.size()) v *= static_cast<float>(buf.size() - i) / fade;
            clip.samples[i] = v;
        }
        return clip;
    }
};

// Twelve semitones double the frequency: note(3) is about 523 Hz (C5) and note(-9) about 262 Hz
// (C4).
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

Clip music() {
    // An eight-bar loop at 120 bpm whose end leads back into its start.
    const double beat = 0.5;
    // 32 beats of half a second, 16 s, which must match the eight bars, 32 melody notes and 64
    // ticks below.
    Synth s(16 * beat * 2, true);
    // Semitones from A4: C, F, D and G major, gone through twice. The chords sound an octave lower
    // than written and the bass two octaves lower, on the root c[0].
    const int chords[4][3] = {{-9, -5, -2}, {-4, 0, 3}, {-7, -3, 0}, {-2, 2, 5}};
    const int melody[32] = {3, 7, 10, 7,  3,  5, 7, 5, 8, 7, 5, 3, 5, 3, 0, 3,
                            3, 7, 10, 12, 10, 7, 8, 7, 5, 3, 5, 7, 3, 2, 0, -2};
    for (int bar = 0; bar < 8; ++bar) {
        const int* c = chords[bar % 4];
        const double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k)
            // Each chord rings a little into the next, the last into the first.
            s.tone(t0, 4.5 * beat, note(c[k] - 12), note(c[k] - 12), 0.08, 0.6, 2, 0.05);
        for (int b = 0; b < 4; ++b)
            s.tone(t0 + b * beat, beat * 1.05, note(c[0] - 24), note(c[0] - 24), 0.18, 4, 3);
    }
    // One note per beat, each overlapping the next by a tenth of a beat. The last starts at 15.5 s
    // and ends at 16.05 s, so its final 0.05 s wraps to the start.
    for (int i = 0; i < 32; ++i)
        s.tone(i * beat, beat * 1.1, note(melody[i]), note(melody[i]), 0.13, 3, 4, 0.01);
    // A noise tick every quarter second, twice as loud on the beat as between beats.
    for (int i = 0; i < 64; ++i)
        s.noise(i * beat / 2, 0.05, (i % 2) ? 0.04 : 0.08, 0.9, 60, 9000 + i);
    return s.finish();
}

// The fallback for speech: a sung motif, one note per syllable-ish group.
Clip singWords(const std::string& words, uint32_t seed) {
    // One note per three characters, within 2 to 8: "hello world" has 11 characters and gets 3
    // notes. Empty text still gets 2.
    const int notes = std::clamp(static_cast<int>(words.size()) / 3, 2, 8);
    Synth s(0.18 * notes + 0.3);
    // The text takes part in the seed, so phrases that share a recipe seed need not share a tune.
    Rng rng(seed ^ hashName(words));
    int pitch = rng.range(0, 7);
    for (int i = 0; i < notes; ++i) {
        s.tone(i * 0.18, 0.3, note(pitch), note(pitch) * 1.01, 0.35, 5, 5, 0.02);
        pitch += rng.range(-3, 5);
    }
    return s.finish();
}

// Each style builds its own Synth and returns it finished. Pitches are multiplied by v, while
// noise gets the raw seed. The first draw from rng sets v and sparkle goes on drawing from the
// same generator, so an added draw would alter its sound.
Clip effect(SoundStyle style, uint32_t seed) {
    Rng rng(seed);
    const double v = rng.uniform(0.92, 1.08);  // distinct pitch per file of one style
    switch (style) {
        case SoundStyle::click: {
            Synth s(0.08);
            s.tone(0, 0.05, 1800 * v, 900 * v, 0.6, 60, 2, 0.001);
            s.noise(0, 0.02, 0.3, 0.8, 200, seed);
            return s.finish();
        }
        case SoundStyle::tap: {
            Synth s(0.1);
            s.tone(0, 0.08, 1200 * v, 1500 * v, 0.6, 40, 1, 0.001);
            return s.finish();
        }
        case SoundStyle::drop: {
            Synth s(0.25);
            s.tone(0, 0.2, 300 * v, 90 * v, 0.8, 18, 3, 0.002);
            s.noise(0, 0.08, 0.3, 0.3, 50, seed);
            return s.finish();
        }
        case SoundStyle::blipUp: {
            Synth s(0.2);
            s.tone(0, 0.16, 500 * v, 1400 * v, 0.5, 10, 2);
            return s.finish();
        }
        case SoundStyle::blipDown: {
            Synth s(0.2);
            s.tone(0, 0.16, 1300 * v, 450 * v, 0.5, 10, 2);
            return s.finish();
        }
        case SoundStyle::swoosh: {
            Synth s(0.4);
            // The filter opens as the noise fades, which gives the rushing rise.
            s.noise(0, 0.38, 0.7, 0.05, 4, seed, 0.6);
            return s.finish();
        }
        case SoundStyle::shimmer: {
            Synth s(0.6);
            // Whole-tone steps from 880 Hz up to about 1975 Hz, before v. The last note would ring
            // until 0.65 s; it is cut at the buffer's 0.6 s, under the fade of finish().
            for (int i = 0; i < 8; ++i)
                s.tone(i * 0.05, 0.3, note(12 + 2 * i) * v, note(12 + 2 * i) * v, 0.25, 10);
            return s.finish();
        }
        case SoundStyle::bell: {
            Synth s(0.8);
            s.tone(0, 0.8, 880 * v, 880 * v, 0.4, 5, 1);
            // About 2.5 times the base tone, so not a harmonic of it, and quicker to die away:
            // this gives the metallic strike.
            s.tone(0, 0.6, 2210 * v, 2210 * v, 0.15, 8, 1);
            return s.finish();
        }
        case SoundStyle::thunk: {
            Synth s(0.2);
            s.tone(0, 0.15, 220 * v, 140 * v, 0.8, 25, 4, 0.002);
            return s.finish();
        }
        case SoundStyle::magic: {
            Synth s(0.7);
            // A major arpeggio over two octaves, counted from C5 by the + 3 below.
            const int arp[6] = {0, 4, 7, 12, 16, 19};
            for (int i = 0; i < 6; ++i)
                s.tone(i * 0.06, 0.35, note(arp[i] + 3) * v, note(arp[i] + 3) * v, 0.3, 8, 2);
            s.tone(0.4, 0.25, 180 * v, 120 * v, 0.5, 15, 3);
            return s.finish();
        }
        case SoundStyle::pop: {
            Synth s(0.15);
            s.tone(0, 0.12, 400 * v, 1000 * v, 0.7, 25, 1, 0.001);
            return s.finish();
        }
        case SoundStyle::sweepUp: {
            Synth s(0.6);
            s.tone(0, 0.55, 300 * v, 1200 * v, 0.4, 2, 3, 0.03);
            return s.finish();
        }
        case SoundStyle::prize: {
            Synth s(0.8);
            const int arp[4] = {3, 7, 10, 15};
            for (int i = 0; i < 4; ++i)
                s.tone(i * 0.09, 0.45, note(arp[i]) * v, note(arp[i]) * v, 0.35, 6, 3);
            return s.finish();
        }
        case SoundStyle::sparkle: {
            Synth s(0.6);
            for (int i = 0; i < 10; ++i) {
                // Drawn in its own statement: two draws inside one argument list would run in an
                // unspecified order, and the sound could depend on the compiler.
                const double f = rng.uniform(2000, 5000);
                s.tone(rng.uniform(0, 0.35), 0.2, f, f, 0.2, 20);
            }
            return s.finish();
        }
        case SoundStyle::fanfare: {
            Synth s(2.4);
            const int mel[7] = {3, 3, 3, 7, 3, 7, 10};
            const double at[7] = {0, 0.15, 0.3, 0.45, 0.8, 0.95, 1.1};
            for (int i = 0; i < 7; ++i)
                s.tone(at[i], i == 6 ? 1.2 : 0.3, note(mel[i]) * v, note(mel[i]) * v, 0.35, 2, 5,
                       0.01);
            // A low C enters together with the long last note of the melody and carries the
            // ending.
            s.tone(1.1, 1.2, note(-9) * v, note(-9) * v, 0.25, 1.5, 3);
            return s.finish();
        }
        case SoundStyle::whoosh: {
            Synth s(0.7);
            s.noise(0, 0.5, 0.6, 0.03, 4, seed, 0.4);
            for (int i = 0; i < 4; ++i)
                s.tone(0.3 + i * 0.07, 0.25, note(19 + 3 * i) * v, note(19 + 3 * i) * v, 0.2, 12);
            return s.finish();
        }
        case SoundStyle::buzzer: {
            Synth s(0.5);
            s.tone(0, 0.22, 160 * v, 150 * v, 0.5, 2, 6);
            s.tone(0.25, 0.22, 130 * v, 120 * v, 0.5, 2, 6);
            return s.finish();
        }
        case SoundStyle::chord: {
            Synth s(0.9);
            // A major triad on A4, all three notes struck together.
            for (int k : {0, 4, 7}) s.tone(0, 0.85, note(k) * v, note(k) * v, 0.25, 3, 2, 0.02);
            return s.finish();
        }
        case SoundStyle::chime: {
            Synth s(0.4);
            s.tone(0, 0.35, 1568 * v, 1568 * v, 0.4, 9);
            s.tone(0.05, 0.3, 2093 * v, 2093 * v, 0.25, 10);
            return s.finish();
        }
        case SoundStyle::coins: {
            Synth s(0.9);
            for (int i = 0; i < 5; ++i) {
                s.tone(i * 0.12, 0.25, 1975 * v, 1975 * v, 0.3, 14);
                s.tone(i * 0.12 + 0.05, 0.25, 2637 * v, 2637 * v, 0.25, 14);
            }
            return s.finish();
        }
        case SoundStyle::pluck: {
            Synth s(0.3);
            s.tone(0, 0.28, 660 * v, 640 * v, 0.6, 16, 5, 0.001);
            return s.finish();
        }
        case SoundStyle::dust: {
            Synth s(0.5);
            s.noise(0, 0.45, 0.6, 0.15, 7, seed);
            return s.finish();
        }
        // synthesize() handles these two itself before it calls effect(); here they would end in
        // the 0.1 s of silence below.
        case SoundStyle::speech:
        case SoundStyle::music:
            break;
    }
    return Synth(0.1).finish();
}

// Walks the RIFF chunks until the samples are found. The format chunk has to come before the data,
// or the defaults of mono and 16 bits apply. Samples are appended, so clip should arrive empty.
bool readWav(const std::string& path, Clip& clip, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    // 44 bytes is the plain header: 12 for RIFF, 24 for the format chunk, 8 for the data chunk's
    // head. A file that can't be opened reads as empty and ends here too.
    if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) != 0) {
        error = path + ": not a WAV file";
        return false;
    }
    auto u32 = [&](size_t at) {
        return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
    };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(d[at] | d[at + 1] << 8); };
    size_t at = 12;
    int channels = 1, bits = 16;
    while (at + 8 <= d.size()) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(&d[at], "fmt ", 4) == 0) {
            channels = u16(at + 10);
            clip.sampleRate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            if (bits != 16 || channels < 1) break;
            // The stated size may exceed what the file holds, so the end is capped at the file's.
            const size_t end = std::min(d.size(), at + 8 + static_cast<size_t>(size));
            // Steps by whole frames and reads only the first channel: stereo advances 4 bytes and
            // uses 2.
            for (size_t p = at + 8; p + 2 * channels <= end; p += 2 * channels) {
                clip.samples.push_back(static_cast<int16_t>(u16(p)) / 32768.0f);
            }
            if (!clip.samples.empty()) return true;
            error = path + ": no samples";
            return false;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    error = path + ": no 16-bit PCM data";
    return false;
}

std::string findEspeak() {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string all(path);
    size_t start = 0;
    // For "/a:/b" the entries end at 2 and 5; start then becomes 6, past the size of 5, and the
    // loop stops. Empty entries are skipped, and the first match wins.
    while (start <= all.size()) {
        const size_t end = std::min(all.find(':', start), all.size());
        const std::string candidate = all.substr(start, end - start) + "/espeak-ng";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// The search runs once, on first use; later changes to PATH have no effect.
const std::string& espeakPath() {
    static const std::string path = findEspeak();
    return path;
}

// Needs a non-empty espeakPath(), which synthesize() checks first.
bool speak(const std::string& words, const std::string& scratchDir, Clip& clip,
           std::string& error) {
    static std::atomic<int> counter{0};
    // The process id and the counter keep names apart when several processes or threads share a
    // scratch directory.
    const std::string wav = scratchDir + "/speech-" + std::to_string(getpid()) + "-" +
                            std::to_string(counter++) + ".wav";
    // No shell is involved, so spaces and quotes in the words need no escaping.
    std::vector<std::string> args = {espeakPath(), "-v", "en-us", "-s", "150",
                                     "-p",         "60", "-w",    wav,  words};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list has to end in null.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        error = espeakPath() + ": cannot be started";
        return false;
    }
    int status = 0;
    // The WAV is complete only once the child has exited.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = espeakPath() + ": failed to speak \"" + words + "\"";
        std::remove(wav.c_str());
        return false;
    }
    const bool ok = readWav(wav, clip, error);
    std::remove(wav.c_str());
    return ok;
}

}  // namespace

bool haveEspeak() {
    return !espeakPath().empty();
}

bool synthesize(const SoundRecipe& recipe, const std::string& scratchDir, Clip& clip,
                std::string& error) {
    if (recipe.style == SoundStyle::music) {
        clip = music();
        return true;
    }
    if (recipe.style == SoundStyle::speech) {
        // Singing replaces speech only when espeak-ng is absent; if it is present and fails, the
        // error goes to the caller.
        if (haveEspeak()) return speak(recipe.words, scratchDir, clip, error);
        clip = singWords(recipe.words, recipe.seed);
        return true;
    }
    clip = effect(recipe.style, recipe.seed);
    return true;
}

bool encodeMp3(const Clip& clip, std::vector<unsigned char>& out, std::string& error) {
    lame_t lame = lame_init();
    if (!lame) {
        error = "libmp3lame: cannot start an encoder";
        return false;
    }
    lame_set_in_samplerate(lame, clip.sampleRate);
    // Setting the output rate too keeps LAME from picking one of its own and resampling.
    lame_set_out_samplerate(lame, clip.sampleRate);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 5);
    // The info frame tells gapless decoders how many samples of encoder delay
    // and padding to drop: without it the music would wrap through about
    // 50 ms of silence.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        error = "libmp3lame: bad encoder parameters";
        return false;
    }
    std::vector<short> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Clamping first keeps the product within 16 bits; -1.0 becomes -32767.
        pcm[i] = static_cast<short>(std::lround(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767));
    }
    // LAME's documented worst case for a buffer is 1.25 times the samples plus 7200 bytes; the
    // second 7200 leaves room for the flush. 10000 samples reserve 26900 bytes.
    out.assign(static_cast<size_t>(1.25 * pcm.size() + 7200 + 7200), 0);
    const int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()),
                                     out.data(), static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(lame);
        error = "libmp3lame: encoding failed";
        return false;
    }
    // Writes out the samples LAME still holds, right behind the first n bytes.
    const int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (tail < 0) {
        lame_close(lame);
        error = "libmp3lame: flushing failed";
        return false;
    }
    out.resize(static_cast<size_t>(n + tail));
    unsigned char info[2048];
    // The info frame is final only after the flush, and must be fetched before the encoder is
    // closed.
    const size_t infoSize = lame_get_lametag_frame(lame, info, sizeof info);
    lame_close(lame);
    if (infoSize == 0 || infoSize > out.size()) {
        error = "libmp3lame: no info frame";
        return false;
    }
    // LAME reserved the stream's first frame for this, so it is overwritten in place and no audio
    // is lost.
    std::memcpy(out.data(), info, infoSize);
    return true;
}

void encodeWav(const Clip& clip, std::vector<unsigned char>& out) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    out.clear();
    out.reserve(44 + dataBytes);
    // Shifts write little-endian bytes, as WAV requires, whatever the host's byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<unsigned char>(v)),
            out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(t[i]));
    };
    // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, a size
    // field of 2036 and a file of 2044. Then come a 16-byte format body, PCM and one channel.
    tag("RIFF"), put32(36 + dataBytes), tag("WAVE"), tag("fmt "), put32(16), put16(1), put16(1);
    put32(static_cast<uint32_t>(clip.sampleRate)),
        put32(static_cast<uint32_t>(clip.sampleRate) * 2);
    put16(2), put16(16), tag("data"), put32(dataBytes);
    // The cast to unsigned keeps the bit pattern: -1.0 becomes -32767 and is stored as 0x8001.
    for (float s : clip.samples)
        put16(static_cast<uint16_t>(
            static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
}

}  // namespace assetgen
