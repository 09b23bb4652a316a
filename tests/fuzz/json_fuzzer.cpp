// Json::parse reads back trace lines and stored JSON, which may be any file;
// a value it accepts is written back out, as the trace writer would. Where
// the nlohmann library reads the input too, ours must read the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/json.h"
#include "tests/engine_services/json_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = engine::Json::parse(text);
    if (value) (void)value->dump();
    if (auto reference = jsonref::parse(text)) {
        if (!value || !(*value == *reference)) std::abort();
    }
    return 0;
}
