/*
 * Opens the log once, up front, and returns a closure that shares ownership of the stream, so the
 * file is closed when the last copy of that closure goes.
 */
#include "platform/desktop/frame_log.h"

#include <cstdio>
#include <memory>

namespace desktop {

std::function<void(double, double, bool)> frameLogWriter(const std::string& path) {
    std::shared_ptr<FILE> file(std::fopen(path.c_str(), "w"), [](FILE* f) {
        // shared_ptr runs its deleter for a null pointer too, so a failed fopen also comes through
        // here.
        if (f) std::fclose(f);
    });
    if (!file) {
        std::fprintf(stderr, "mosaico: cannot write the frame log %s\n", path.c_str());
        return [](double, double, bool) {};
    }
    // Line by line: the observer may live until the process ends.
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    return [file](double seconds, double workMs, bool presented) {
        std::fprintf(file.get(), "%.3f %.1f %d\n", seconds, workMs, presented ? 1 : 0);
    };
}

}  // namespace desktop
