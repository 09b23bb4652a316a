/*
 * Runs an application once from a set of options, either following a script or just letting time
 * pass. The script is read and parsed and the trace path checked before the harness exists, so bad
 * input ends the run with 2 before the app is launched. A trace that cannot be opened or closed,
 * or a script that fails, gives 1.
 */
#include "engine/headless/run.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/headless/harness.h"
#include "engine/headless/script.h"
#include "engine/headless/trace_writer.h"
#include "engine/services/read_file.h"
#include "engine/services/settings.h"

namespace engine::headless {

namespace {
/// Why the trace cannot go to `tracePath`, or "". Opening it for writing
/// would empty the script it was run with, or fail on a folder.
std::string traceProblem(const std::string& tracePath, const std::string& scriptPath) {
    struct stat trace {
    }, script{};
    // A path that cannot be examined, such as a file not yet made, is no problem here; opening it
    // later decides.
    if (::stat(tracePath.c_str(), &trace) != 0) return {};
    if (S_ISDIR(trace.st_mode)) return tracePath + " is a folder, not a file";
    // Device and inode are compared, not names, so a link or another spelling of the script's path
    // is caught too. Only regular files count, since a device is not emptied by opening it.
    if (!scriptPath.empty() && ::stat(scriptPath.c_str(), &script) == 0 && S_ISREG(trace.st_mode) &&
        trace.st_dev == script.st_dev && trace.st_ino == script.st_ino)
        return tracePath + " is the script of this run; the trace needs a file of its own";
    return {};
}
}  // namespace

int runHeadless(Application& app, const HeadlessOptions& options) {
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        std::string text, error;
        if (!readWholeFile(options.scriptPath, kMaxTextFileBytes, text, error)) {
            std::fprintf(stderr, "script: %s\n", error.c_str());
            return 2;
        }
        script = parseScript(text, error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    if (!options.tracePath.empty() && options.tracePath != "-") {
        std::string why = traceProblem(options.tracePath, options.scriptPath);
        if (!why.empty()) {
            std::fprintf(stderr, "trace: %s\n", why.c_str());
            return 2;
        }
    }
    TraceWriter writer;
    if (!options.tracePath.empty() && !writer.open(options.tracePath)) return 1;

    HarnessOptions h;
    h.frame = options.frame;
    h.assetDir = options.assetDir;
    // An empty folder would make the harness use a temporary one and delete it afterwards, so the
    // default settings folder is named instead.
    h.dataDir = options.dataDir.empty()
                    ? std::filesystem::path(UserDefault::defaultPath()).parent_path().string()
                    : options.dataDir;
    h.seed = options.seed;
    h.captureTrace = false;
    h.keepViewFactory = options.keepViewFactory;
    if (writer.isOpen()) h.traceSink = [&writer](const std::string& line) { writer.write(line); };

    int status = 0;
    {
        // The harness must be gone before the writer closes, because its teardown can still send
        // trace lines through the reference held by the sink.
        Harness harness(app, std::move(h));
        harness.launch();
        if (script) {
            if (!runScript(harness, *script)) status = 1;
        } else {
            harness.wait(options.secondsWithoutScript);
        }
    }
    if (!writer.close()) status = 1;
    return status;
}

}  // namespace engine::headless
