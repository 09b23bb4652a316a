// Layer: a full-window node that game screens derive from.
//
// A layer's content size is the window (design) size and its position is its
// bottom-left corner; its anchor (default (0.5, 0.5), so a popup layer grows
// from its middle) is only the pivot of its scale and rotation.
// So a layer anchored at (0.5, 0) and scaled down in y keeps its bottom edge
// where it was.
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace engine {

/// A screen or a popup; game screens override init() and their handlers.
class Layer : public Node {
  public:
    static std::unique_ptr<Layer> create();

    Layer();
    /// Sets the content size to the current window size.
    bool init() override;
    std::string_view kind() const override { return "layer"; }
    std::string_view className() const override { return "Layer"; }
};

}  // namespace engine
