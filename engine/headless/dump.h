// The node dump: the running scene's tree, the game's globals and the
// screen's state, as one JSON object (the trace's `dump` event).
//
// A node is written with name, kind, image (sprites, buttons, particles,
// progress bars) or text (labels), x, y, sx, sy, rot, opacity, visible, z,
// gz, tag, ax, ay, w, h and children (in child order). `globals` comes from
// the provider the game installs; `state` from the screen layer's
// describeState().
#pragma once

#include <functional>

#include "engine/services/json.h"

namespace engine {
class Node;
}

namespace engine::headless {

/// The game installs what `globals` holds (nullptr: an empty object).
void setGlobalsProvider(std::function<Json()> provider);

/// One node and everything under it.
Json describeNode(const Node& node);
/// {"nodes": [running scene], "globals": {...}, "state": {...}}; the nodes
/// list is empty when no scene runs.
Json dumpRunningScene();
/// Writes dumpRunningScene() to the trace as a `dump` event.
void writeDump();

}  // namespace engine::headless
