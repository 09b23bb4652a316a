// The cost of drawing through the scene graph against drawing the same
// sprites with SDL calls written by hand, on the software renderer into a
// 768 x 1024 surface (no display needed).
//
// Both sides clear the canvas and draw N identical 32 x 32 translucent
// sprites at the same places with the same texture; the scene-graph side
// also walks the tree, orders it by z and computes each node's transform.
// After the runs the program prints the ratio of the two frame times for
// each N, measured with the two kinds of frame in turns (steadier on a busy
// machine than two separate runs); the goal is at most 1.15.
//
//     build-sdl/bench/renderer/bench_renderer --benchmark_repetitions=5
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/glview.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/texture_cache.h"
#include "engine/sdl/offscreen.h"
#include "engine/sdl/renderer.h"
#include "engine/services/random.h"

using namespace engine;

namespace {

struct Fixture {
    std::string dir;
    std::unique_ptr<OffscreenCanvas> canvas;
    std::unique_ptr<Scene> scene;
    std::vector<SDL_FRect> rects;
    SDL_Texture* texture = nullptr;

    explicit Fixture(int n) {
        char pattern[] = "/tmp/mosaico-bench-XXXXXX";
        dir = mkdtemp(pattern);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 200));
        IMG_SavePNG(s, (dir + "/piece.png").c_str());
        SDL_FreeSurface(s);

        Director::getInstance()->reset();
        auto view = std::make_unique<GLView>("bench", Size{768, 1024});
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(std::move(view));
        FileUtils::setAssetDir(dir);
        installSdlImageLoaders();
        canvas = std::make_unique<OffscreenCanvas>(768, 1024);
        canvas->renderer().setDesignSize({768, 1024});

        Random random(7);
        scene = Scene::create();
        for (int i = 0; i < n; ++i) {
            float x = 16 + random.nextUnit() * (768 - 32);
            float y = 16 + random.nextUnit() * (1024 - 32);
            Sprite* sprite = scene->addChild(Sprite::create("piece.png"));
            sprite->setPosition(x, y);
            // The same rectangle by hand: centre anchor, y flipped.
            rects.push_back({x - 16, 1024 - y - 16, 32, 32});
        }
        texture = canvas->renderer().textureFor(
            TextureCache::getInstance()->getTextureForKey("piece.png"));
    }
    ~Fixture() {
        scene.reset();
        canvas.reset();
        Director::getInstance()->reset();
        TextureCache::getInstance()->removeAllTextures();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

void sceneGraphFrame(Fixture& f) {
    f.canvas->draw(f.scene.get(), nullptr);
    benchmark::DoNotOptimize(f.canvas->pixel(0, 0));
}

void directFrame(Fixture& f) {
    SDL_Renderer* r = f.canvas->sdl();
    SDL_SetTextureColorMod(f.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(f.texture, 255);
    SDL_SetTextureBlendMode(f.texture, SDL_BLENDMODE_BLEND);
    const SDL_Rect src{0, 0, 32, 32};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const SDL_FRect& dst : f.rects) SDL_RenderCopyF(r, f.texture, &src, &dst);
    benchmark::DoNotOptimize(f.canvas->pixel(0, 0));
}

void BM_SceneGraph(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) sceneGraphFrame(f);
}

void BM_DirectSdl(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) directFrame(f);
}

/// The ratio measured with the two kinds of frame taken in turns, so that a
/// change in machine load hits both alike: median frame time of each side.
double interleavedRatio(int n, int rounds) {
    Fixture f(n);
    sceneGraphFrame(f);
    directFrame(f);
    std::vector<double> graph, direct;
    auto timed = [](auto&& fn) {
        auto start = std::chrono::steady_clock::now();
        fn();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < rounds; ++i) {
        graph.push_back(timed([&] { sceneGraphFrame(f); }));
        direct.push_back(timed([&] { directFrame(f); }));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    double best = *std::min_element(graph.begin(), graph.end()) /
                  *std::min_element(direct.begin(), direct.end());
    std::printf("N = %d: fastest frames: scene graph / direct SDL = %.3f\n", n, best);
    return median(graph) / median(direct);
}

BENCHMARK(BM_SceneGraph)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSdl)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int n : {500, 2000})
        std::printf("N = %d: scene graph / direct SDL frame time = %.3f (goal <= 1.15)\n", n,
                    interleavedRatio(n, n == 500 ? 400 : 150));
    benchmark::Shutdown();
    return 0;
}
