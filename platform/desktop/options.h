// The command line of the `mosaico` executable.
//
// Every value is checked here, before anything starts: sizes must be two
// whole numbers within a sane range, the seed a 32-bit unsigned number, the
// ads side one of the two known names. A bad command line gets the usage
// text and exit status 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

/// quiet: the program's own side, no ads and no errors; none: no advertising
/// class at all (every lookup fails and is logged); sim: placeholder ads.
enum class AdsSide { quiet, none, sim };

struct Options {
    std::string assets;               ///< asset folder (default: the pack in the build tree)
    std::string data;                 ///< folder of settings.db ("" : the store's XDG default)
    std::optional<PixelSize> window;  ///< window size; unset: fit the display
    std::optional<PixelSize> frame;   ///< headless device frame; unset: 768 x 1024
    AdsSide ads = AdsSide::quiet;
    bool headless = false;
    bool fullscreen = false;  ///< start the window in a letterboxed full screen
    std::string script;       ///< "" : none
    std::string trace;        ///< "" : none, "-" : standard output
    std::string frameLog;     ///< "" : none; else one line a window tick
    std::optional<uint32_t> seed;
    bool help = false;
    bool version = false;
    bool listAssets = false;  ///< print the file names the game loads, then end
};

/// Parses `args` (without the program name). On failure returns nullopt and
/// sets `error` to one line saying what is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

/// "WxH" with 1 <= W, H <= 16384; nullopt otherwise.
std::optional<PixelSize> parsePixelSize(const std::string& text);

/// The usage text (several lines, ending with a newline).
std::string usageText(const std::string& program);

}  // namespace desktop
