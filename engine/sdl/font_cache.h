// The fonts that label measuring opened (engine/core/font.cpp), shared with
// the renderer so that text is drawn with exactly the font it was measured
// with.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

/// SDL_ttf opens whole point sizes; this is the rounding both sides use.
int fontPixelSize(float pointSize);
/// The opened font for `path` at `pointSize`, or nullptr (logged once).
TTF_Font* openCachedFont(const std::string& path, float pointSize);

}  // namespace engine
