/*
 * Keeps one process-wide font loader and routes path lookup, measuring and closing through it,
 * with an empty result for whichever callback is missing.
 */
#include "engine/core/font.h"

#include <utility>

namespace engine {

namespace {
FontLoader& installed() {
    // Built on first use, so a loader can be installed even during static initialisation.
    static FontLoader loader;
    return loader;
}
}  // namespace

void setFontLoader(FontLoader loader) {
    installed() = std::move(loader);
}

std::string resolveFontPath(const std::string& assetDir, std::string_view fontFile) {
    const FontLoader& loader = installed();
    return loader.resolve ? loader.resolve(assetDir, fontFile) : std::string();
}

TextExtent measureText(const std::string& assetDir, std::string_view fontFile, float pointSize,
                       std::string_view text) {
    const FontLoader& loader = installed();
    if (!loader.measure) return {};
    return loader.measure(resolveFontPath(assetDir, fontFile), pointSize, text);
}

void closeFonts() {
    if (installed().close) installed().close();
}

}  // namespace engine
