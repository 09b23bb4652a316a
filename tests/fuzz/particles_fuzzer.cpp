// A particle plist (XML or binary) from the asset folder: loaded through
// ParticleSystem::create, which reads a file, so the bytes go to a scratch
// asset folder first. A few frames then run the emitter on what was read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/file_utils.h"
#include "engine/core/particles.h"
#include "engine/core/texture_cache.h"

namespace {

constexpr const char* kPlistName = "fuzz.plist";

struct ScratchAssets {
    std::string dir;
    ScratchAssets() {
        char name[] = "/tmp/mosaico_fuzz_particles.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        engine::FileUtils::setAssetDir(dir);
    }
    ~ScratchAssets() {
        std::remove((dir + "/" + kPlistName).c_str());
        rmdir(dir.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchAssets assets;
    FILE* f = std::fopen((assets.dir + "/" + kPlistName).c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    {
        auto system = engine::ParticleSystem::create(kPlistName);
        for (int frame = 0; frame < 5; ++frame) system->update(1.0f / 60);
    }
    // An embedded texture is cached under the plist's name; each input must
    // decode its own.
    engine::TextureCache::getInstance()->removeAllTextures();
    return 0;
}
