// Synthesized sound effects and music, encoded as MP3 with libmp3lame (or
// written as 16-bit PCM WAV where the file name says .wav). Spoken praise
// comes from espeak-ng when it is on PATH, and is otherwise a short sung
// motif of its own.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/catalog.h"

namespace assetgen {

inline constexpr int kSampleRate = 44100;

/// Mono samples in -1 ... 1.
struct Clip {
    int sampleRate = kSampleRate;
    std::vector<float> samples;
};

/// Makes the sound of a recipe. Speech runs espeak-ng in `scratchDir`.
/// Returns false with a one-line message when a step fails.
bool synthesize(const SoundRecipe& recipe, const std::string& scratchDir, Clip& clip,
                std::string& error);

bool encodeMp3(const Clip& clip, std::vector<unsigned char>& out, std::string& error);
void encodeWav(const Clip& clip, std::vector<unsigned char>& out);

/// Whether espeak-ng can be run (looked up once).
bool haveEspeak();

}  // namespace assetgen
