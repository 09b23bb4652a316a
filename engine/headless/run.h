// The headless run of the executable: launch the app on the virtual clock,
// play the script, write the trace.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/geometry.h"

namespace engine {
class Application;
}

namespace engine::headless {

struct HeadlessOptions {
    std::string assetDir;  ///< "" : the pack generated in the build tree
    std::string dataDir;   ///< folder of settings.db; "" : the user's default
    Size frame{768, 1024};
    std::string scriptPath;  ///< "" : no script
    std::string tracePath;   ///< "" : no trace; "-" : standard output
    uint32_t seed = 1;
    /// Without a script the run lasts until the game ends it, at most this
    /// much virtual time.
    double secondsWithoutScript = 60;
    /// Leave the GLView factory alone (a renderer for screenshots installed
    /// its own).
    bool keepViewFactory = false;
};

/// Runs `app` headless. The whole script is read and parsed first: an
/// unreadable script (missing, not a regular file, over 16 MiB) or a
/// malformed line writes "script:..." to standard error and gives 2 before
/// anything runs; so does a trace path that is a folder or the script
/// itself. The run stops at `quit`, at the end of the script, or when the
/// director ends. Returns 0, or 1 when the trace could not be written (all of
/// it, to the end) or a script command failed at run time.
int runHeadless(Application& app, const HeadlessOptions& options);

}  // namespace engine::headless
