/*
 * Builds and takes down the world that each engine test runs in. SetUp fills a folder of the
 * test's own with PNG files, points the engine's file lookup at it, seeds the shared random
 * generator and hands the reset director singleton a new view. Tests then step the main loop
 * themselves through frames(), and TearDown resets the director, empties the texture cache and
 * deletes the folder.
 */
#include "tests/engine_core/engine_core_test_support.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/core/file_utils.h"
#include "engine/core/glview.h"
#include "engine/core/texture_cache.h"
#include "engine/services/random.h"

namespace enginetest {

void writePng(const std::string& path, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The same row of w * 4 bytes, each 200, is written h times, so alpha is 200 as well.
    std::vector<png_byte> row(static_cast<size_t>(w) * 4, 200);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void EngineTest::SetUp() {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite name and test name together keep tests that run side by side out of each
    // other's folders.
    fs::path dir =
        fs::temp_directory_path() / (std::string("engine_core_") + std::to_string(::getpid()) +
                                     "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    assets_ = dir.string();
    writePng(assets_ + "/a.png", 40, 20);
    writePng(assets_ + "/b.png", 10, 30);
    writePng(assets_ + "/frame1.png", 11, 11);
    writePng(assets_ + "/frame2.png", 12, 12);
    writePng(assets_ + "/frame3.png", 13, 13);
    engine::FileUtils::setAssetDir(assets_);
    engine::Random::shared().setSeed(7);
    director_ = engine::Director::getInstance();
    director_->reset();
    // The view is exactly twice the design size on both axes, so one design unit covers two view
    // units.
    auto view = std::make_unique<engine::GLView>("test", engine::Size{1536, 2048});
    view->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::EXACT_FIT);
    director_->setOpenGLView(std::move(view));
}

void EngineTest::TearDown() {
    director_->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    std::filesystem::remove_all(assets_);
}

void EngineTest::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) director_->mainLoop(dt);
}

engine::Layer* EngineTest::runLayerScene() {
    auto scene = engine::Scene::create();
    // The raw pointer outlives the move below because the scene, not this function, owns the
    // layer.
    auto* layer = scene->addChild(engine::Layer::create());
    director_->runWithScene(std::move(scene));
    return layer;
}

}  // namespace enginetest
