/*
 * Turns the argument list into an Options value in one pass from left to right, and builds the
 * usage text. Each argument is split into a name and perhaps an inline value, then matched against
 * the known names; numbers and sizes go through a digits-only parser before they are stored. The
 * first argument that fails ends the pass with its message in `error`, so a partly filled Options
 * is not returned. An option given twice keeps its last value.
 */
#include "platform/desktop/options.h"

namespace desktop {

namespace {

constexpr int kMaxPixels = 16384;

// Takes decimal digits only, so a sign, a space or an empty text fails, while leading zeros pass
// ("007" gives 7). `out` is written only on success.
bool parseWhole(const std::string& text, long long max, long long& out) {
    // At most 18 digits keep the value below 10^18, which fits a long long, so the sum below
    // cannot overflow before it is compared with `max`.
    if (text.empty() || text.size() > 18) return false;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > max) return false;
    out = value;
    return true;
}

}  // namespace

std::optional<PixelSize> parsePixelSize(const std::string& text) {
    // The first x is the separator. In "800x600x2" the height text is "600x2", which fails on its
    // own x; "800x" fails on an empty height.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    long long w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), kMaxPixels, w) ||
        !parseWhole(text.substr(x + 1), kMaxPixels, h))
        return std::nullopt;
    // parseWhole checks only the upper bound, so a zero side gets as far as this line.
    if (w < 1 || h < 1) return std::nullopt;
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names with two dashes are split, at the first equals sign: "--data=a=b" gives the
        // name "--data" and the value "a=b". "-h=1" stays whole and ends as an unknown option.
        if (name.rfind("--", 0) == 0) {
            size_t eq = name.find('=');
            if (eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        }
        // An inline value counts even when it is empty, so "--headless=" is refused just like
        // "--headless=1".
        auto flag = [&]() {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            return true;
        };
        // The inline value wins over the next argument. The next argument is taken whatever it
        // looks like, which lets "--trace -" name standard output.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Moves the loop's own index, so the value is not read again as an option.
                out = args[++i];
            } else {
                error = name + " needs a value";
                return false;
            }
            // Covers both "--data=" and an empty next argument. An empty string in Options
            // therefore means that the option was not given.
            if (out.empty()) {
                error = name + " needs a non-empty value";
                return false;
            }
            return true;
        };
        std::string v;
        if (name == "--help" || name == "-h") {
            if (!flag()) return std::nullopt;
            options.help = true;
        } else if (name == "--version") {
            if (!flag()) return std::nullopt;
            options.version = true;
        } else if (name == "--list-assets") {
            if (!flag()) return std::nullopt;
            options.listAssets = true;
        } else if (name == "--headless") {
            if (!flag()) return std::nullopt;
            options.headless = true;
        } else if (name == "--fullscreen") {
            if (!flag()) return std::nullopt;
            options.fullscreen = true;
        } else if (name == "--assets") {
            if (!value(options.assets)) return std::nullopt;
        } else if (name == "--data") {
            if (!value(options.data)) return std::nullopt;
        } else if (name == "--script") {
            if (!value(options.script)) return std::nullopt;
        } else if (name == "--trace") {
            if (!value(options.trace)) return std::nullopt;
        } else if (name == "--frame-log") {
            if (!value(options.frameLog)) return std::nullopt;
        } else if (name == "--window" || name == "--frame") {
            if (!value(v)) return std::nullopt;
            std::optional<PixelSize> size = parsePixelSize(v);
            if (!size) {
                // `v` still holds the text as typed, for the message; `size` is empty here.
                error = name + " wants WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxPixels) +
                        ", not \"" + v + "\"";
                return std::nullopt;
            }
            (name == "--window" ? options.window : options.frame) = size;
        } else if (name == "--ads") {
            if (!value(v)) return std::nullopt;
            if (v == "quiet") {
                options.ads = AdsSide::quiet;
            } else if (v == "none") {
                options.ads = AdsSide::none;
            } else if (v == "sim") {
                options.ads = AdsSide::sim;
            } else {
                error = "--ads wants quiet, none or sim, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (name == "--seed") {
            if (!value(v)) return std::nullopt;
            long long seed = 0;
            // The bound is the largest 32-bit unsigned number, so the cast below loses nothing:
            // 4294967295 passes and 4294967296 is refused.
            if (!parseWhole(v, 0xFFFFFFFFll, seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, not \"" + v + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<uint32_t>(seed);
        } else if (name.rfind("-", 0) == 0) {
            // Any inline value has been cut off by now, so "--foo=1" is reported as "--foo". A
            // lone "-" ends here too.
            error = "unknown option " + name;
            return std::nullopt;
        } else {
            error = "unexpected argument \"" + name + "\"";
            return std::nullopt;
        }
    }
    return options;
}

std::string usageText(const std::string& program) {
    return "usage: " + program +
           " [options]\n"
           "Mosaico, a portrait jigsaw puzzle game.\n"
           "\n"
           "  --assets DIR      asset folder (default: the generated pack of the build)\n"
           "  --data DIR        folder of settings.db (default: $XDG_DATA_HOME/mosaico)\n"
           "  --window WxH      window size in screen points (default: fit the display at 3:4)\n"
           "  --fullscreen      start in full screen (F11 or Alt+Enter toggle it)\n"
           "  --frame WxH       device frame of a headless run in pixels (default: 768x1024)\n"
           "  --ads quiet|none|sim  advertising side: quiet (default: no ads, nothing\n"
           "                    logged), none (no advertising class: every call fails\n"
           "                    and is logged) or sim (placeholder ads drawn)\n"
           "  --headless        run without a window (also chosen when there is no display)\n"
           "  --script FILE     drive the run with a script (one command a line)\n"
           "  --trace FILE      write the trace as JSON Lines to FILE (- : standard output)\n"
           "  --seed N          seed of the random source (0 to 4294967295)\n"
           "  --frame-log FILE  in a window, one line a tick: seconds work_ms presented\n"
           "  --list-assets     print every file name the game loads, one a line\n"
           "  --help            show this text\n"
           "  --version         show the version\n"
           "\n"
           "In a window: click or drag; Escape or Backspace is the game's back key;\n"
           "F11 or Alt+Enter toggles full screen.\n"
           "A headless run without a script runs until the game ends it, at most 60\n"
           "seconds of virtual time. Every script command is listed in README.md\n"
           "(\"Headless runs and scripts\").\n";
}

}  // namespace desktop
