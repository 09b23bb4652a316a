// One frame's update (input, actions, schedules, particles; no drawing) of a
// busy screen: 150 sprites each pulsing and rocking for ever, and three
// particle systems of 200 live particles. Goal: median under 50 µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/glview.h"
#include "engine/core/layer.h"
#include "engine/core/particles.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/services/random.h"

namespace {

using namespace engine;

void BM_EngineFrame(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    auto view = std::make_unique<GLView>("bench", Size{768, 1024});
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    d->setOpenGLView(std::move(view));
    Random::shared().setSeed(1);

    auto scene = Scene::create();
    auto* layer = scene->addChild(Layer::create());
    for (int i = 0; i < 150; ++i) {
        // No image file: the update cost does not depend on the picture.
        auto* s = layer->addChild(Sprite::create());
        s->setPosition(static_cast<float>(i % 15) * 50, static_cast<float>(i / 15) * 100);
        s->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.8f + 0.001f * static_cast<float>(i), 1.3f),
                             RotateTo::create(0.2f, i % 2 ? 5.0f : -5.0f))));
    }
    EmitterConfig c;
    c.maxParticles = 200;
    c.life = 1.0f;
    c.lifeVariance = 0.2f;
    c.speed = 120;
    c.speedVariance = 40;
    c.angle = 90;
    c.angleVariance = 180;
    c.startSize = 20;
    c.finishSize = 4;
    c.gravity = {0, -150};
    c.finishColor = {1, 1, 1, 0};
    for (int i = 0; i < 3; ++i) {
        auto* p = layer->addChild(ParticleSystem::createWithConfig(c));
        p->setPosition(200.0f + 150.0f * static_cast<float>(i), 500);
        p->setDuration(-1);
    }
    d->runWithScene(std::move(scene));
    for (int i = 0; i < 180; ++i) d->mainLoop(1.0f / 60.0f);  // particles reach their cap

    for (auto _ : state) {
        d->mainLoop(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    d->reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
