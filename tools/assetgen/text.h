// Text on generated images: a DejaVu face found through fontconfig and drawn
// with SDL_ttf. FreeType faces are not safe to share between threads, so
// every use goes through one lock; text is a small part of the pack's work.
#pragma once

#include <string>

#include "tools/assetgen/image.h"

namespace assetgen {

/// Finds the bold sans face once. Returns false with a one-line message when
/// no font can be found or SDL_ttf cannot start.
bool initText(std::string& error);

/// Closes the faces and lets SDL_ttf (when initText started it) and
/// fontconfig free what they hold; drawText draws nothing until the next
/// initText.
void closeText();

struct TextStyle {
    double size = 32;  ///< point size; shrunk to fit maxWidth
    Rgba fill{255, 255, 255, 255};
    Rgba outline{0, 0, 0, 0};  ///< alpha 0: no outline
    int outlineWidth = 0;
    double maxWidth = 0;  ///< 0: no limit
};

/// Draws one line of UTF-8 text centred on (cx, cy).
void drawText(Image& img, const std::string& text, double cx, double cy, const TextStyle& style);

}  // namespace assetgen
