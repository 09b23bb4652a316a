// Font lookup and measuring through fontconfig and SDL_ttf.
//
// The fallback font is a fixed family rather than whatever fontconfig's
// default happens to be on the machine: layout (and so the dump of a headless
// run) then depends only on which fonts are installed, not on local fontconfig
// preferences.
#include "engine/sdl/font_cache.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/font.h"
#include "engine/services/log.h"
#include "engine/services/read_file.h"

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fileStem(std::string_view file) {
    size_t slash = file.find_last_of('/');
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    size_t dot = file.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

void logFontProblem(const std::string& text) {
    // Once per distinct message: a label that is re-measured every frame
    // must not flood the log.
    static std::set<std::string> said;
    if (said.insert(text).second) log(LogPriority::warn, "font", text);
}

/// The file of `family` as fontconfig knows it, only when the best match
/// really is that family (fontconfig always answers something).
std::string fontconfigFamilyFile(const std::string& family) {
    if (family.empty() || !FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return {};
    std::string path;
    bool sameFamily = false;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) {
            sameFamily = true;
            break;
        }
    }
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
        path = reinterpret_cast<const char*>(value);
    FcPatternDestroy(match);
    return isRegularFile(path) ? path : std::string();
}

std::string systemSansFile() {
    static const std::string found = [] {
        for (const char* family : {"DejaVu Sans", "Liberation Sans", "FreeSans"}) {
            std::string path = fontconfigFamilyFile(family);
            if (!path.empty()) return path;
        }
        for (const char* path :
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
            if (isRegularFile(path)) return std::string(path);
        }
        return std::string();
    }();
    return found;
}

enum class TtfState { unknown, ready, failed };
TtfState ttfState = TtfState::unknown;
// SDL_ttf counts its users; only a start made here is ended by closeSdlFonts.
bool startedTtf = false;

bool ensureTtf() {
    if (ttfState == TtfState::unknown) {
        if (TTF_WasInit()) {
            ttfState = TtfState::ready;
        } else if (TTF_Init() == 0) {
            ttfState = TtfState::ready;
            startedTtf = true;
        } else {
            log(LogPriority::error, "font",
                std::string("SDL_ttf could not start: ") + TTF_GetError());
            ttfState = TtfState::failed;
        }
    }
    return ttfState == TtfState::ready;
}

// By path and pixel size; a file that cannot be opened is kept as nullptr so
// that it is tried (and logged) once.
std::map<std::pair<std::string, int>, TTF_Font*>& openFonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    return fonts;
}

}  // namespace

/// Whole point sizes only: SDL_ttf opens fonts at integer sizes, and the
/// measuring and drawing sides must agree on the rounding.
int fontPixelSize(float pointSize) {
    if (!(pointSize >= 1)) return 1;
    if (pointSize > 2048) return 2048;
    return static_cast<int>(std::lround(pointSize));
}

/// The opened font for `path` at `pointSize`, shared by measuring and
/// drawing; nullptr when it cannot be opened (logged once per file).
TTF_Font* openCachedFont(const std::string& path, float pointSize) {
    if (path.empty() || !ensureTtf()) return nullptr;
    auto& fonts = openFonts();
    auto key = std::make_pair(path, fontPixelSize(pointSize));
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string why = checkReadableFile(path, kMaxFontFileBytes);
    TTF_Font* font = why.empty() ? TTF_OpenFont(path.c_str(), key.second) : nullptr;
    if (!font)
        logFontProblem("cannot open font " + (why.empty() ? path + ": " + TTF_GetError() : why));
    fonts.emplace(key, font);
    return font;
}

namespace {

std::string resolveSdlFontPath(const std::string& assetDir, std::string_view fontFile) {
    static std::map<std::pair<std::string, std::string>, std::string> resolved;
    auto key = std::make_pair(assetDir, std::string(fontFile));
    auto it = resolved.find(key);
    if (it != resolved.end()) return it->second;

    std::string path;
    if (!fontFile.empty()) {
        std::string name(fontFile);
        if (name.front() == '/')
            path = isRegularFile(name) ? name : std::string();
        else if (!assetDir.empty() && isRegularFile(assetDir + "/" + name))
            path = assetDir + "/" + name;
        if (path.empty()) path = fontconfigFamilyFile(fileStem(name));
    }
    if (path.empty()) path = systemSansFile();
    if (path.empty())
        logFontProblem("no font found for \"" + std::string(fontFile) + "\" nor any sans font");
    resolved.emplace(std::move(key), path);
    return path;
}

TextExtent measureSdlText(const std::string& path, float pointSize, std::string_view text) {
    TTF_Font* font = openCachedFont(path, pointSize);
    if (!font) return {};
    TextExtent extent;
    int lines = 0;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string line(text.substr(start, end == std::string_view::npos ? end : end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            extent.width = std::max(extent.width, static_cast<float>(w));
        ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Every line takes the line skip except the last, which takes the font
    // height; the renderer stacks lines the same way.
    extent.height = static_cast<float>((lines - 1) * TTF_FontLineSkip(font) + TTF_FontHeight(font));
    return extent;
}

void closeSdlFonts() {
    for (auto& entry : openFonts())
        if (entry.second) TTF_CloseFont(entry.second);
    openFonts().clear();
    if (startedTtf) TTF_Quit();
    startedTtf = false;
    ttfState = TtfState::unknown;
    FcFini();
}

}  // namespace

void installSdlFontLoader() {
    setFontLoader({resolveSdlFontPath, measureSdlText, closeSdlFonts});
}

}  // namespace engine
