// The size readers see every image in the asset folder and every texture a
// particle plist embeds: the same bytes go through the in-memory reader and,
// from a scratch file, through the file reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/texture_cache.h"

namespace {

struct ScratchFile {
    std::string path;
    ScratchFile() {
        char name[] = "/tmp/mosaico_fuzz_image.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    ~ScratchFile() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    engine::Texture fromMemory;
    engine::TextureCache::readImageSizeFromMemory(bytes, fromMemory);

    static ScratchFile scratch;
    FILE* f = std::fopen(scratch.path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    engine::Texture fromFile;
    engine::TextureCache::readImageSize(scratch.path, fromFile);
    return 0;
}
