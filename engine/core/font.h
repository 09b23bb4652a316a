// Fonts for labels: finding a font file by name and measuring text.
//
// A label names a font file ("Marker Felt.ttf"). The file is looked for in
// the asset folder first; when it is not there, the family named by the file
// (its stem) is resolved through fontconfig, and failing that a system sans
// font is used. Measuring needs no display, so headless runs lay labels out
// exactly as the window does.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct TextExtent {
    float width = 0;
    float height = 0;
};

/// The path of the font file that a label naming `fontFile` draws with;
/// empty when no font at all can be found (then labels measure 0 × 0).
std::string resolveFontPath(const std::string& assetDir, std::string_view fontFile);

/// Pixel size of `text` in the named font at `pointSize` (one line per '\n').
TextExtent measureText(const std::string& assetDir, std::string_view fontFile, float pointSize,
                       std::string_view text);

/// Closes every font opened for measuring and drawing, and lets SDL_ttf (when
/// this file started it) and fontconfig free what they hold, so that a leak
/// checker sees a clean exit. Call it at exit, after the last label is drawn;
/// a later measure opens what it needs again.
void closeFonts();

}  // namespace engine
