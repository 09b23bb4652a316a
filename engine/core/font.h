// Fonts for labels: finding a font file by name and measuring text.
//
// A label names a font file ("Marker Felt.ttf") and is laid out at the size
// its text measures. The core does not read font files itself: a font loader
// installed by the platform does (engine/sdl/font_cache.h has the SDL_ttf
// one), as texture loaders decode images. Measuring needs no display, so
// headless runs that install the same loader lay labels out exactly as the
// window does. Without a loader every label measures 0 × 0.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

struct TextExtent {
    float width = 0;
    float height = 0;
};

/// What the core asks of a font library.
struct FontLoader {
    /// The path of the font file that a label naming `fontFile` draws with;
    /// empty when no font at all can be found.
    std::function<std::string(const std::string& assetDir, std::string_view fontFile)> resolve;
    /// Pixel size of `text` in the font at `path` and `pointSize` (one line
    /// per '\n'); 0 × 0 when the font cannot be opened.
    std::function<TextExtent(const std::string& path, float pointSize, std::string_view text)>
        measure;
    /// Closes every font opened and lets the library free what it holds.
    std::function<void()> close;
};

/// Installs the font loader; an empty one (or a missing member) makes every
/// label measure 0 × 0 and name no font file.
void setFontLoader(FontLoader loader);

/// The path of the font file that a label naming `fontFile` draws with;
/// empty when no font at all can be found (then labels measure 0 × 0).
std::string resolveFontPath(const std::string& assetDir, std::string_view fontFile);

/// Pixel size of `text` in the named font at `pointSize` (one line per '\n').
TextExtent measureText(const std::string& assetDir, std::string_view fontFile, float pointSize,
                       std::string_view text);

/// Closes every font opened for measuring and drawing, so that a leak
/// checker sees a clean exit. Call it at exit, after the last label is
/// drawn; a later measure opens what it needs again.
void closeFonts();

}  // namespace engine
