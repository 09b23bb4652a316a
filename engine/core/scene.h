// Scene: the root of what the director runs. A screen's factory makes a
// scene and adds the screen's layer as its only child.
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace engine {

class Layer;

/// The root node of a screen; window-sized, positioned at its bottom-left.
class Scene : public Node {
  public:
    static std::unique_ptr<Scene> create();

    Scene();
    bool init() override;
    std::string_view kind() const override { return "scene"; }
    std::string_view className() const override { return "Scene"; }
    /// The first child that is a Layer (the screen), or nullptr.
    Layer* getScreenLayer() const;
};

}  // namespace engine
