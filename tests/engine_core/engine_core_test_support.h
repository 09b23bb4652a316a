// Shared fixture of the engine core tests: a fresh director with a 768 × 1024
// design view, an asset folder of small PNG files written by the test, and a
// frame pump on the 1/60 s virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/scene.h"

namespace enginetest {

inline constexpr float kFrame = 1.0f / 60.0f;

/// Writes a w × h RGBA PNG (one colour) to `path`.
void writePng(const std::string& path, int w, int h);

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs `n` frames of `dt` each.
    void frames(int n, float dt = kFrame);
    /// A running scene holding one layer; returns the layer.
    engine::Layer* runLayerScene();

    std::string assets_;
    engine::Director* director_ = nullptr;
};

}  // namespace enginetest
