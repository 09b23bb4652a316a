// --frame-log FILE: one line a frame-loop tick of a window run,
// `seconds work_ms presented` (e.g. `12.350 3.1 1`), for finding stalls and
// wasted frames without a profiler.
#pragma once

#include <functional>
#include <string>

namespace desktop {

/// A tick observer that appends to `path` (created or emptied now); an
/// observer that writes nothing, with a message, when it cannot be opened.
std::function<void(double seconds, double workMs, bool presented)> frameLogWriter(
    const std::string& path);

}  // namespace desktop
