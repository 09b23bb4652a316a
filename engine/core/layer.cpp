/*
 * Sizes a layer to the director's window size at construction and again in init(), with its
 * position independent of its centred anchor.
 */
#include "engine/core/layer.h"

#include "engine/core/director.h"

namespace engine {

std::unique_ptr<Layer> Layer::create() {
    auto l = std::make_unique<Layer>();
    l->init();
    return l;
}

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
