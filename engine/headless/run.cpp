#include "engine/headless/run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/headless/harness.h"
#include "engine/headless/script.h"
#include "engine/headless/trace_writer.h"
#include "engine/services/settings.h"

namespace engine::headless {

int runHeadless(Application& app, const HeadlessOptions& options) {
    std::optional<Script> script;
    if (!options.scriptPath.empty()) {
        std::ifstream in(options.scriptPath, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "script: cannot read %s\n", options.scriptPath.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        script = parseScript(text.str(), error);
        if (!script) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }

    TraceWriter writer;
    if (!options.tracePath.empty() && !writer.open(options.tracePath)) return 1;

    HarnessOptions h;
    h.frame = options.frame;
    h.assetDir = options.assetDir;
    h.dataDir = options.dataDir.empty()
                    ? std::filesystem::path(UserDefault::defaultPath()).parent_path().string()
                    : options.dataDir;
    h.seed = options.seed;
    h.captureTrace = false;
    h.keepViewFactory = options.keepViewFactory;
    if (writer.isOpen()) h.traceSink = [&writer](const std::string& line) { writer.write(line); };

    int status = 0;
    {
        Harness harness(app, std::move(h));
        harness.launch();
        if (script) {
            if (!runScript(harness, *script)) status = 1;
        } else {
            harness.wait(options.secondsWithoutScript);
        }
    }
    writer.close();
    return status;
}

}  // namespace engine::headless
