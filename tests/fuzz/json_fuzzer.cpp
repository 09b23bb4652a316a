// Json::parse reads back trace lines and stored JSON, which may be any file;
// a value it accepts is written back out, as the trace writer would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = engine::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) (void)value->dump();
    return 0;
}
