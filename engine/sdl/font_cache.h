// The SDL_ttf font loader: fonts found by file name in the asset folder,
// then by family through fontconfig, then a system sans font; text measured
// with SDL_ttf. The renderer draws label text with the very fonts opened
// here, so a label's drawn size is the size it was measured with.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

/// Installs this loader as the core's font loader (engine/core/font.h).
/// Needs no display; a headless run installs it too, so that labels are laid
/// out as in the window.
void installSdlFontLoader();

/// SDL_ttf opens whole point sizes; this is the rounding both sides use.
int fontPixelSize(float pointSize);
/// The opened font for `path` at `pointSize`, or nullptr (logged once).
TTF_Font* openCachedFont(const std::string& path, float pointSize);

}  // namespace engine
