// A user's headless script (`--script FILE`) is parsed whole before the run
// starts; running it needs a launched game, so only the parser is fuzzed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    engine::headless::parseScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                  error);
    return 0;
}
