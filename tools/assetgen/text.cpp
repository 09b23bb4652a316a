/*
 * Finds a bold face through fontconfig, opens it with SDL_ttf at the sizes asked for, and blends
 * lines of text into images. initText has to succeed before drawText has any effect, and closeText
 * undoes it. A non-empty font path marks the ready state. The path and the cache of open fonts are
 * shared by all callers, so the three public functions hold one mutex while they use them; the
 * helpers rely on that and don't lock.
 */
#include "tools/assetgen/text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace assetgen {

namespace {

std::mutex textMutex;
std::string fontPath;
std::map<int, TTF_Font*> fonts;  // by point size and outline, under textMutex
bool startedTtf = false;         // SDL_ttf counts its users; end only our start

TTF_Font* fontFor(int size, int outline) {
    // Outline is a setting of the open font, so each width gets its own entry. Keys stay distinct
    // for outlines 0 to 63: size 32 gives 2048 plain and 2051 with outline 3, and size 33 starts
    // at 2112.
    const int key = size * 64 + outline;
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), size);
    if (font) {
        TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    fonts[key] = font;
    return font;
}

std::string findFont() {
    std::string path;
    if (!FcInit()) return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to the match pattern, so it is copied before that is destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// Composites the coverage of a rendered surface in one colour.
void composite(Image& img, SDL_Surface* surface, int left, int top, Rgba colour) {
    // RGBA32 fixes the byte order on every platform, which puts alpha at offset 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const uint8_t a = row[x * 4 + 3];
            if (a) img.blend(left + x, top + y, colour, a / 255.0);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
}

}  // namespace

bool initText(std::string& error) {
    std::lock_guard<std::mutex> lock(textMutex);
    if (!fontPath.empty()) return true;
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        startedTtf = true;
    }
    fontPath = findFont();
    if (fontPath.empty()) {
        error = "fontconfig: no font matches \"DejaVu Sans:bold\" (install fonts-dejavu-core)";
        return false;
    }
    if (!fontFor(32, 0)) {
        error = fontPath + ": " + TTF_GetError();
        fontPath.clear();
        return false;
    }
    return true;
}

void closeText() {
    std::lock_guard<std::mutex> lock(textMutex);
    // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& entry : fonts)
        if (entry.second) TTF_CloseFont(entry.second);
    fonts.clear();
    fontPath.clear();
    if (startedTtf) TTF_Quit();
    startedTtf = false;
    FcFini();
}

void drawText(Image& img, const std::string& text, double cx, double cy, const TextStyle& style) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(textMutex);
    if (fontPath.empty()) return;
    int size = std::max(6, static_cast<int>(std::lround(style.size)));
    // Shrink until the line (with its outline) fits the width it is given.
    for (;;) {
        TTF_Font* font = fontFor(size, 0);
        if (!font) return;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        if (style.maxWidth <= 0 || w + 2 * style.outlineWidth <= style.maxWidth || size <= 6) break;
        // Truncation makes every step smaller, so the loop ends at 6 at the latest: 40 goes to 36,
        // 33, 30, and 7 goes to 6.
        size = std::max(6, static_cast<int>(size * 0.92));
    }
    // Only the alpha of the rendered text is used; the style supplies the colour.
    const SDL_Color white{255, 255, 255, 255};
    // The outline goes down first so the fill covers its middle. Its surface is larger, and
    // centring both on the same point keeps them aligned.
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        if (TTF_Font* font = fontFor(size, style.outlineWidth)) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white)) {
                composite(img, s, static_cast<int>(std::lround(cx - s->w / 2.0)),
                          static_cast<int>(std::lround(cy - s->h / 2.0)), style.outline);
                SDL_FreeSurface(s);
            }
        }
    }
    if (TTF_Font* font = fontFor(size, 0)) {
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), white)) {
            composite(img, s, static_cast<int>(std::lround(cx - s->w / 2.0)),
                      static_cast<int>(std::lround(cy - s->h / 2.0)), style.fill);
            SDL_FreeSurface(s);
        }
    }
}

}  // namespace assetgen
