// The `mosaico` executable: the game in a window, or headless on the virtual
// clock (with a script and a trace), on the desktop.
//
// Order of start-up: the command line and the asset folder are checked
// before anything else starts, so a bad call ends with a message and status
// 2 and nothing half-made. Without a display the run goes headless and says
// so. A script always runs on the virtual clock, even in a window, so a
// scripted run gives the same trace with or without a display.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/game_app.h"
#include "app/progress.h"
#include "content/game_files.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/font.h"
#include "engine/headless/dump.h"
#include "engine/headless/harness.h"
#include "engine/headless/run.h"
#include "engine/headless/trace_writer.h"
#include "engine/sdl/audio.h"
#include "engine/sdl/font_cache.h"
#include "engine/sdl/offscreen.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/window.h"
#include "engine/services/audio.h"
#include "engine/services/json.h"
#include "engine/services/random.h"
#include "engine/services/read_file.h"
#include "engine/services/settings.h"
#include "engine/services/trace.h"
#include "platform/desktop/asset_check.h"
#include "platform/desktop/banner_overlay.h"
#include "platform/desktop/frame_log.h"
#include "platform/desktop/options.h"
#include "platform/desktop/quiet_ad_side.h"
#include "platform/desktop/simulated_ad_sdk.h"

namespace {

/// The simulated top banner's height in a window, in frame pixels.
constexpr int kWindowBannerHeight = 80;

/// Why there is no display to open a window on, or "" when there is one.
std::string noDisplayReason() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("video does not start: ") + SDL_GetError();
    return {};
}

engine::headless::HeadlessOptions headlessOptions(const desktop::Options& options,
                                                  const std::string& assets) {
    engine::headless::HeadlessOptions h;
    h.assetDir = assets;
    h.dataDir = options.data;
    if (options.frame) h.frame = {float(options.frame->width), float(options.frame->height)};
    h.scriptPath = options.script;
    h.tracePath = options.trace;
    if (options.seed) h.seed = *options.seed;
    return h;
}

engine::WindowOptions windowOptions(const desktop::Options& options) {
    engine::WindowOptions w;
    if (!options.frameLog.empty()) w.onTick = desktop::frameLogWriter(options.frameLog);
    if (options.window) {
        w.width = options.window->width;
        w.height = options.window->height;
    }
    w.scripted = !options.script.empty();
    w.fullscreen = options.fullscreen;
    return w;
}

/// The game in a window on the real clock, until the director ends or the
/// window is closed.
int runWindowed(GameApp& app, const desktop::Options& options, const std::string& assets) {
    engine::FileUtils::setAssetDir(assets);
    if (!options.data.empty()) engine::UserDefault::setPath(options.data + "/settings.db");
    engine::Random::shared().setSeed(options.seed ? *options.seed
                                                  : static_cast<uint32_t>(std::time(nullptr)));

    engine::headless::TraceWriter trace;
    if (!options.trace.empty()) {
        if (!trace.open(options.trace)) return 1;
        engine::Trace::setClock([] { return engine::Director::getInstance()->getTotalTime(); });
        engine::Trace::setSink([&trace](const std::string& line) { trace.write(line); });
    }
    engine::AudioEngine::setInstance(engine::createDesktopAudio());

    engine::installWindowFactory(windowOptions(options));
    app.initGLContextAttrs();
    app.applicationDidFinishLaunching();
    engine::Director* director = engine::Director::getInstance();
    int status = 0;
    if (auto* window = dynamic_cast<engine::WindowView*>(director->getOpenGLView())) {
        status = engine::runWindowLoop(*window);
    } else {
        std::fprintf(stderr, "mosaico: no window could be opened; try --headless\n");
        status = 1;
    }
    // Scenes, sounds and the store go before the window and SDL do.
    director->reset();
    director->setOpenGLView(nullptr);
    engine::AudioEngine::setInstance(nullptr);
    engine::UserDefault::destroyInstance();
    engine::Trace::setSink(nullptr);
    engine::Trace::setClock(nullptr);
    if (!trace.close() && status == 0) status = 1;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = "mosaico";
    std::string error;
    std::optional<desktop::Options> parsed = desktop::parseOptions(
        std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), error.c_str(),
                     desktop::usageText(program).c_str());
        return 2;
    }
    const desktop::Options& options = *parsed;
    if (options.help) {
        std::fputs(desktop::usageText(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("mosaico %s\n", MOSAICO_VERSION);
        return 0;
    }
    if (options.listAssets) {
        // The same list the check below holds an asset folder to.
        for (const std::string& name : gameFileNames()) std::printf("%s\n", name.c_str());
        return 0;
    }

    const std::string assets =
        options.assets.empty() ? std::string(MOSAICO_DEFAULT_ASSETS) : options.assets;
    const std::vector<std::string> required = gameFileNames();
    const std::vector<std::string> missing = desktop::missingAssets(assets, required);
    if (!missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(),
                     desktop::describeMissingAssets(assets, missing, required.size()).c_str());
        return 2;
    }
    // A --data that is a file or a device would only be found when the
    // store cannot open there, with the progress then kept in memory.
    if (const std::string kind = engine::describeFileKind(options.data);
        !options.data.empty() && kind != "nothing" && kind != "a folder") {
        std::fprintf(stderr, "%s: --data \"%s\" is %s, not a folder\n", program.c_str(),
                     options.data.c_str(), kind.c_str());
        return 2;
    }

    bool headless = options.headless;
    if (!headless) {
        std::string reason = noDisplayReason();
        if (!reason.empty()) {
            std::fprintf(stderr, "%s: no display (%s); running headless\n", program.c_str(),
                         reason.c_str());
            headless = true;
        }
    }

    // Screenshots draw through the software renderer, window or not. An
    // image file's pixels are decoded only when a frame draws it, window or
    // not.
    engine::installSdlImageLoaders(false);
    engine::installSdlFontLoader();
#ifdef __GLIBC__
    // Decoded images and textures are large and go when their scene goes. A
    // fixed mmap threshold gives each back to the system as it is freed;
    // glibc's default threshold grows with the first one freed, after which
    // such blocks stay in the heap (one per decoding thread) and the
    // process keeps the most it ever held.
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
    engine::headless::setScreenshotHook(
        [](const std::string& file) { return engine::saveDirectorScreenshot(file); });
    // A dump lists every progress global by its name.
    engine::headless::setGlobalsProvider([] {
        engine::Json globals = engine::Json::object();
        describeProgressGlobals(globals);
        return globals;
    });
    if (options.ads == desktop::AdsSide::quiet) {
        registerQuietAdSide();
        std::fprintf(stderr, "%s: no ads on the desktop (--ads sim shows placeholder ads)\n",
                     program.c_str());
    } else if (options.ads == desktop::AdsSide::sim) {
        registerSimulatedAdSdk();
        // A player in a window sees a banner of a usual height from the
        // start; a script sets the height it wants with `banner H`.
        const bool interactive = !headless && options.script.empty();
        if (interactive) setSimulatedBannerHeight(kWindowBannerHeight);
        desktop::installBannerOverlay(interactive);
    }

    GameApp& app = *(applicationOwner() = std::make_unique<GameApp>());
    int status = 0;
    if (headless) {
        const engine::headless::HeadlessOptions h = headlessOptions(options, assets);
        status = engine::headless::runHeadless(app, h);
        if (options.script.empty() && status == 0)
            std::fprintf(stderr,
                         "%s: headless without a script: the game ran on its own for at most "
                         "%g s of virtual time, with no input, and stopped.\n"
                         "To see it, run with a display, or pass --script FILE with "
                         "`screenshot FILE` lines (see README.md).\n",
                         program.c_str(), h.secondsWithoutScript);
    } else if (!options.script.empty()) {
        engine::installWindowFactory(windowOptions(options));
        engine::headless::HeadlessOptions h = headlessOptions(options, assets);
        h.keepViewFactory = true;
        status = engine::headless::runHeadless(app, h);
        engine::Director::getInstance()->setOpenGLView(nullptr);
    } else {
        status = runWindowed(app, options, assets);
    }
    applicationOwner().reset();
    engine::releaseScreenshotCanvas();
    engine::closeFonts();
    SDL_Quit();
    return status;
}
