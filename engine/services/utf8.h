// UTF-8 writing shared by the two places that turn UTF-16 into text: Java
// strings in the bridge and \u escapes in the JSON reader. Kept rather than
// iconv, which stops at a lone surrogate (or drops it) where these write
// U+FFFD and carry on.
#pragma once

#include <cstdint>
#include <string>

namespace engine::utf8 {

inline bool isHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
/// The code point of a high and a low surrogate.
inline uint32_t combineSurrogates(uint32_t high, uint32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

/// Appends the UTF-8 bytes of `codePoint`. A lone surrogate, which has no
/// UTF-8 form, is written as U+FFFD so the text stays valid.
void append(std::string& out, uint32_t codePoint);

}  // namespace engine::utf8
