// The pack's manifest.json is read back by the tools and the tests; a pack
// folder can hold any file under that name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/assetgen/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    assetgen::Manifest manifest;
    std::string error;
    assetgen::parseManifest(std::string(reinterpret_cast<const char*>(data), size), manifest,
                            error);
    return 0;
}
