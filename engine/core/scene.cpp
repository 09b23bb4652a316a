/*
 * Builds a window-sized root node and finds the screen's layer among its direct children.
 */
#include "engine/core/scene.h"

#include "engine/core/director.h"
#include "engine/core/layer.h"

namespace engine {

std::unique_ptr<Scene> Scene::create() {
    auto s = std::make_unique<Scene>();
    s->init();
    return s;
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

// Replaces the size taken in the constructor with the window size at this moment.
bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// The cast also accepts classes derived from Layer.
Layer* Scene::getScreenLayer() const {
    for (size_t i = 0; i < getChildrenCount(); ++i)
        if (auto* l = dynamic_cast<Layer*>(getChildAt(i))) return l;
    return nullptr;
}

}  // namespace engine
